/*
 * Checks the values that requests carry and reads numbers and documents from text. The functions
 * that take a JSON value refuse a wrong one with a message meant for the user, and feed_record and
 * calendar_events build a new value from the known members instead of passing the input through.
 * They rest on two shared tests, is_finite_number for numbers and check_text for texts. Nothing is
 * kept between calls, so the sender and the running pet can run the same check on the same value.
 */
#include "main/door_values.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/calendar/calendar_place.hpp"
#include "core/wearable/wearable_services.hpp"

namespace pemi_pet {

using nlohmann::json;
namespace core = pemi::core;

namespace {

// The type is tested first because get<double>() throws on a value that is not a number.
bool is_finite_number(const json& value) {
    return value.is_number() && std::isfinite(value.get<double>());
}

core::Status check_number(const json& value, std::string_view what) {
    if (!is_finite_number(value)) return core::fail(std::string(what) + " must be a number");
    return core::done();
}

}  // namespace

// Parsing as JSON sets what counts as a number: "1e3" gives 1000, while "+5", "0x10" and "12 min"
// are refused. With exceptions off, bad text gives a discarded value, which is not a number and so
// fails the same test.
core::Result<double> parse_number(std::string_view text, std::string_view what) {
    const auto value = json::parse(text, nullptr, false);
    if (!is_finite_number(value)) return core::fail(std::string(what) + " must be a number");
    return value.get<double>();
}

core::Result<json> parse_document(std::string_view text, std::string_view what) {
    // Exactly 1 MiB is still accepted; the size is tested before any parsing work is done.
    if (text.size() > MAX_INPUT_BYTES)
        return core::fail(std::string(what) + " is larger than 1 MiB");
    try {
        return json::parse(text);
    } catch (const json::parse_error& error) {
        return core::fail(std::string(what) + " is not valid JSON (at byte " +
                          std::to_string(error.byte) + ")");
    } catch (const json::out_of_range&) {
        // A number too large for a double, such as 1e999, is refused as such.
        return core::fail(std::string(what) + " holds a number out of range");
    }
}

core::Status check_text(const json& value, std::string_view what, Empty empty) {
    // get_ptr gives null for any other JSON type and otherwise points into the value, so a long
    // text is not copied just to be checked.
    const auto* text = value.get_ptr<const json::string_t*>();
    if (!text) return core::fail(std::string(what) + " must be a text");
    if (empty == Empty::refused && text->empty())
        return core::fail(std::string(what) + " must not be empty");
    // The limit counts bytes, not characters.
    if (text->size() > MAX_INPUT_BYTES)
        return core::fail(std::string(what) + " is larger than 1 MiB");
    if (!valid_utf8(*text)) return core::fail(std::string(what) + " is not valid UTF-8");
    if (text->find('\0') != std::string::npos)
        return core::fail(std::string(what) + " must not hold a NUL character");
    return core::done();
}

// Every member may be missing, so {} is a valid record. {"recovery": 55, "hrv": 40, "mood": 1}
// comes back as {"recovery": 55, "hrv": 40}. One wrong known member refuses the whole record.
core::Result<json> feed_record(const json& value) {
    if (!value.is_object()) return core::fail("a feed record must be a JSON object");
    json record = json::object();
    if (const auto recovery = value.find("recovery"); recovery != value.end()) {
        if (!is_finite_number(*recovery) || *recovery < 0 || *recovery > 100)
            return core::fail("recovery must be a number from 0 to 100");
        record["recovery"] = *recovery;
    }
    // The metrics have no range, unlike recovery: any finite number passes, negative ones
    // included.
    for (const auto name : FEED_METRICS) {
        const auto metric = value.find(name);
        if (metric == value.end()) continue;
        PEMI_TRY(check_number(*metric, name));
        record[std::string(name)] = *metric;
    }
    if (const auto source = value.find("source"); source != value.end()) {
        PEMI_TRY(check_text(*source, "source", Empty::refused));
        record["source"] = *source;
    }
    return record;
}

core::Result<json> calendar_events(const json& value) {
    // Only an object with this single member is a place; with a second member it falls through and
    // is refused as not being a list.
    if (value.is_object() && value.size() == 1 && value.contains("ics")) {
        if (!value["ics"].is_string()) return core::fail("a calendar's place must be a text");
        PEMI_TRY(place, core::calendar_place(value["ics"].get<std::string>()));
        // The place goes on in the form calendar_place returned, not as it was written.
        return json{{"ics", place.where}};
    }
    if (!value.is_array()) return core::fail("a calendar must be a JSON list of events");
    if (value.size() > MAX_CALENDAR_EVENTS)
        return core::fail("a calendar may hold at most 1000 events");
    json events = json::array();
    // One bad event refuses the whole calendar, and the message counts from 1: a fault in value[0]
    // is told as "event 1". An empty list passes and gives an empty list.
    for (std::size_t i = 0; i < value.size(); ++i) {
        const auto& entry = value[i];
        const auto where = "event " + std::to_string(i + 1);
        if (!entry.is_object()) return core::fail(where + " is not a JSON object");
        json event = json::object();
        if (const auto title = entry.find("title"); title != entry.end()) {
            PEMI_TRY(check_text(*title, where + "'s title", Empty::allowed));
            event["title"] = *title;
        }
        if (const auto start = entry.find("start"); start != entry.end()) {
            const bool number = is_finite_number(*start);
            // A text is not read as a date here, so "soon" passes. A text that check_text refuses
            // gets the message below instead of its own.
            if (!number && !check_text(*start, where + "'s start", Empty::allowed))
                return core::fail(where + "'s start must be a date text or a number");
            event["start"] = *start;
        }
        if (const auto all_day = entry.find("allDay"); all_day != entry.end()) {
            if (!all_day->is_boolean())
                return core::fail(where + "'s allDay must be true or false");
            event["allDay"] = *all_day;
        }
        events.push_back(std::move(event));
    }
    return events;
}

// The message spells the names out by hand; it has to change together with GESTURES.
core::Result<json> gesture_name(const json& value) {
    if (value.is_string() &&
        std::ranges::find(GESTURES, value.get<std::string>()) != std::end(GESTURES))
        return value;
    return core::fail("the gesture must be wave, thumbsup or peace");
}

core::Result<json> wearable_name(const json& value) {
    // find_wearable decides which names are known, and the message repeats them by hand.
    if (value.is_string() && core::find_wearable(value.get<std::string>())) return value;
    return core::fail("the wearable must be oura, whoop or gadgetbridge");
}

core::Result<json> spoken_text(const json& value) {
    if (auto checked = check_text(value, "the text", Empty::refused); !checked)
        return checked.error();
    return value;
}

// Zero and negative numbers pass; hide_minutes is the one that sets a range.
core::Result<json> pause_minutes(const json& value) {
    if (!is_finite_number(value)) return core::fail("the minutes must be a number");
    return value;
}

core::Result<json> hide_minutes(const json& value) {
    // 0 is refused, while 0.5 and 10080 pass. The finite test comes first so that get<double>()
    // only ever sees a number.
    if (!is_finite_number(value) || value.get<double>() <= 0 ||
        value.get<double>() > MAX_HIDE_MINUTES)
        return core::fail("the minutes must be a number above 0, at most 10080 (a week)");
    return value;
}

}  // namespace pemi_pet
