/*
 * Reads calendar events from one file, from standard input or from the .ics files of a folder, and
 * merges them into one list sorted by start. Each text goes through read_ics unless a kept reading
 * of the same text and span can be reused. Problems with single files of a folder are written to
 * `errors` and the others are still read. The kept readings are replaced at the end by those of
 * this run.
 */
#include "core/calendar/ics_files.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace pemi::core {

namespace fs = std::filesystem;

namespace {

bool is_ics(const fs::path& file) {
    auto extension = file.extension().string();
    // The parameter is an unsigned char because tolower is undefined for the negative values a
    // plain char can hold.
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".ics";
}

// The folder's .ics files, sorted, at most MAX_ICS_FILES.
std::vector<std::string> ics_files(const fs::path& folder, std::ostream& errors) {
    std::vector<std::string> files;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        // An error from is_regular_file is overwritten by the increment that follows, so such an
        // entry is just passed over. A failed increment ends the loop and keeps the files found so
        // far.
        if (entry->is_regular_file(error) && is_ics(entry->path()))
            files.push_back(entry->path().string());
    }
    if (error) errors << "pemi-pet: " << folder.string() << ": " << error.message() << '\n';
    // Directory order is unspecified, so sorting before the cut makes the choice of files the same
    // on each run.
    std::ranges::sort(files);
    if (files.size() > MAX_ICS_FILES) {
        errors << "pemi-pet: " << folder.string() << ": only the first " << MAX_ICS_FILES
               << " calendar files were read\n";
        files.resize(MAX_ICS_FILES);
    }
    return files;
}

}  // namespace

Result<std::vector<CalendarEvent>> read_ics_place(std::string_view path,
                                                  const ReadCalendarFile& read_file,
                                                  CalendarSpan span, std::ostream& errors,
                                                  KeptReadings* kept) {
    std::vector<CalendarEvent> events;
    KeptReadings now_kept;
    auto take = [&](std::string_view name, const std::string& text) {
        const auto digest = std::hash<std::string_view>{}(text);
        const KeptReading* before = nullptr;
        if (kept) {
            const auto found = kept->find(name);
            // The span is compared too: the same text read for another day gives other events.
            if (found != kept->end() && found->second.size == text.size() &&
                found->second.digest == digest && found->second.span.from == span.from &&
                found->second.span.to == span.to)
                before = &found->second;
        }
        auto reading = before ? before->reading : read_ics(text, span);
        // Reasons are written when a text is newly read, so an unchanged file does not repeat them
        // on each call.
        if (!before) {
            for (const auto reason : reading.skipped)
                errors << "pemi-pet: " << name << ": " << reason << '\n';
        }
        std::ranges::copy(reading.events, std::back_inserter(events));
        if (kept)
            now_kept.insert_or_assign(std::string(name),
                                      KeptReading{text.size(), digest, span, std::move(reading)});
    };

    std::error_code error;
    if (path != "-" && fs::is_directory(fs::path(path), error)) {
        for (const auto& file : ics_files(fs::path(path), errors)) {
            auto text = read_file(file);
            if (!text) {
                errors << "pemi-pet: " << text.error().message << '\n';
                continue;
            }
            take(file, *text);
        }
    } else {
        PEMI_TRY(text, read_file(path));
        take(path == "-" ? "standard input" : path, text);
    }

    // Replacing the map instead of adding to it drops the readings of files that are gone.
    if (kept) *kept = std::move(now_kept);
    std::ranges::stable_sort(events, {}, &CalendarEvent::start);
    // Each reading is capped by itself, but several together can exceed the limit; cutting after
    // the sort keeps the earliest.
    if (events.size() > MAX_ICS_EVENTS) {
        errors << "pemi-pet: events beyond the first " << MAX_ICS_EVENTS << " were skipped\n";
        events.resize(MAX_ICS_EVENTS);
    }
    return events;
}

}  // namespace pemi::core
