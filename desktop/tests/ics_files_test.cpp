/*
 * Runs read_ics_place over real files in a temporary folder, with the program's own file reader
 * passed in. The fixture makes a fresh folder for each test, fixes the zone to Berlin and removes
 * the folder afterwards. The tests check the merged events, the lines written to the error stream
 * and, when a folder is read twice with the same KeptReadings, which files were parsed again.
 */
#include "core/calendar/ics_files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "in_time_zone.hpp"
#include "main/input_files.hpp"

namespace {

namespace fs = std::filesystem;

// 2030-03-01 09:00 UTC, read in Berlin.
constexpr std::int64_t MORNING = 1898553600 + 9 * 3600;

class IcsFiles : public testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep runs side by side out of each other's files.
        m_folder = fs::temp_directory_path() /
                   ("pemi-ics-" + std::to_string(::getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    // Binary mode writes the text byte for byte, and an existing file of that name is replaced,
    // which the second-read test relies on.
    void write(const std::string& name, const std::string& text) {
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }

    fs::path m_folder;

private:
    InTimeZone m_zone{"Europe/Berlin"};
};

// The smallest calendar with a single event, in CRLF lines. `start` is inserted as given, so its
// form decides the zone; the callers pass UTC times.
std::string one_event(const std::string& uid, const std::string& title, const std::string& start) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:" + uid + "\r\nSUMMARY:" + title +
           "\r\nDTSTART:" + start + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
}

// The later event is in the file written first, so the order must come from the start times. The
// upper-case .ICS counts as a calendar file, while notes.txt holds a valid calendar and is still
// left out for its extension. The broken file costs a line in the errors but does not fail the
// folder.
TEST_F(IcsFiles, AFolderGivesTheEventsOfAllItsCalendarFilesSoonestFirst) {
    write("b.ics", one_event("b", "Marker-Title-Later", "20300301T150000Z"));
    write("a.ICS", one_event("a", "Marker-Title-Sooner", "20300301T100000Z"));
    write(
        "c.ics",
        "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:Marker-Title-Broken\nEND:VEVENT\nEND:VCALENDAR\n");
    write("notes.txt", one_event("n", "Not a calendar file", "20300301T120000Z"));
    std::ostringstream errors;
    const auto events = pemi::core::read_ics_place(m_folder.string(), pemi_pet::read_input_file,
                                                   pemi::core::today_and_tomorrow(MORNING), errors);
    ASSERT_TRUE(events.ok());
    EXPECT_EQ(pemi::core::calendar_records(*events), nlohmann::json::parse(R"([
        {"title": "Marker-Title-Sooner", "start": 1898589600000, "allDay": false},
        {"title": "Marker-Title-Later", "start": 1898607600000, "allDay": false}
    ])"));
    EXPECT_EQ(errors.str(), "pemi-pet: " + (m_folder / "c.ics").string() +
                                ": an event without a readable start was skipped\n");
    // Titles are private, so a skip message may name the file and the reason but nothing from
    // inside the event. The marker is in no file name, so finding it would mean a title had
    // leaked.
    EXPECT_EQ(errors.str().find("Marker-Title"), std::string::npos);
}

TEST_F(IcsFiles, AFileIsReadAloneAndOneThatCannotBeReadFails) {
    write("one.ics", one_event("a", "Stand-up", "20300302T080000Z"));
    std::ostringstream errors;
    const auto span = pemi::core::today_and_tomorrow(MORNING);
    const auto events = pemi::core::read_ics_place((m_folder / "one.ics").string(),
                                                   pemi_pet::read_input_file, span, errors);
    ASSERT_TRUE(events.ok());
    EXPECT_EQ(events->size(), 1u);
    EXPECT_EQ(errors.str(), "");
    // A missing file named directly is a failure, not an empty list, so the caller can tell it
    // from a calendar with nothing on.
    EXPECT_FALSE(pemi::core::read_ics_place((m_folder / "gone.ics").string(),
                                            pemi_pet::read_input_file, span, errors)
                     .ok());
}

// A kept folder's second read parses only the changed files: an unchanged
// file's skipped parts are not told again, a changed one's are, and a gone
// file's events go.
TEST_F(IcsFiles, AFolderReadAgainParsesOnlyTheFilesThatChanged) {
    // An event without a DTSTART gives no event but one message each time it is parsed, which
    // makes the parsing of c.ics and d.ics visible in the errors.
    const std::string broken =
        "BEGIN:VCALENDAR\nBEGIN:VEVENT\nSUMMARY:x\nEND:VEVENT\nEND:VCALENDAR\n";
    write("a.ics", one_event("a", "A", "20300301T100000Z"));
    write("b.ics", one_event("b", "B", "20300301T110000Z"));
    write("c.ics", broken);
    write("d.ics", broken);
    const auto span = pemi::core::today_and_tomorrow(MORNING);
    // Passed to both reads; it carries what the first one parsed over to the second.
    pemi::core::KeptReadings kept;
    std::ostringstream first;
    ASSERT_TRUE(
        pemi::core::read_ics_place(m_folder.string(), pemi_pet::read_input_file, span, first, &kept)
            .ok());

    // Both rewritten files change in length as well as content, b.ics by six bytes and d.ics by
    // one. c.ics is left alone.
    write("b.ics", one_event("b", "B moved", "20300301T120000Z"));
    write("d.ics", broken + "\n");
    fs::remove(m_folder / "a.ics");
    std::ostringstream second;
    const auto events = pemi::core::read_ics_place(m_folder.string(), pemi_pet::read_input_file,
                                                   span, second, &kept);
    ASSERT_TRUE(events.ok());
    EXPECT_EQ(pemi::core::calendar_records(*events), nlohmann::json::parse(R"([
        {"title": "B moved", "start": 1898596800000, "allDay": false}
    ])"));
    // Only d.ics speaks up again. A line for c.ics would mean that an unchanged file had been
    // parsed anew.
    EXPECT_EQ(second.str(), "pemi-pet: " + (m_folder / "d.ics").string() +
                                ": an event without a readable start was skipped\n");
    // b, c and d remain. The entry of the deleted a.ics has to go, or its event would come back
    // and the map would keep growing.
    EXPECT_EQ(kept.size(), 3u);
}

}  // namespace
