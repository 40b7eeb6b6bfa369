/*
 * Checks the rules for single values, which decide what may enter a request: UTF-8, numbers, JSON
 * documents, texts, feed records and calendars. Each check gives either the value, cut down to its
 * known members, or an error whose message starts with the name the caller passed or the member at
 * fault. The messages are compared word for word, so changing one means changing it here too.
 */
#include "main/door_values.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;
using pemi_pet::Empty;

TEST(DoorValues, Utf8IsCheckedStrictly) {
    // Worked out from the bits: C0 AF is an overlong form of the slash, 2F, which fits in one
    // byte. ED A0 80 gives U+D800, the first surrogate, and F4 90 80 80 gives 110000 in
    // hexadecimal, one above the highest code point.
    const struct {
        std::string text;
        bool valid;
    } cases[] = {
        {"", true},
        {"plain", true},
        {"Pemi — \u2028 🌿", true},
        {"\xC3", false},              // cut short
        {"\xC0\xAF", false},          // overlong
        {"\xE0\x80\xAF", false},      // overlong
        {"\xED\xA0\x80", false},      // a surrogate
        {"\xF4\x90\x80\x80", false},  // above U+10FFFF
        {"\x80", false},              // a lone continuation byte
        {"a\xFF", false},
    };
    for (const auto& c : cases) EXPECT_EQ(pemi_pet::valid_utf8(c.text), c.valid) << c.text;
}

TEST(DoorValues, ACommandLineNumberIsOneFiniteJsonNumber) {
    for (const auto* text : {"90", "-3", "55.5", "1e3", "0"})
        EXPECT_TRUE(pemi_pet::parse_number(text, "--hrv").ok()) << text;
    // Equality is by value, so the exponent form must come out as 1000.
    EXPECT_EQ(*pemi_pet::parse_number("1e3", "x"), 1000);
    // The whole text must be one JSON number: "90abc" has something left over, and hexadecimal,
    // inf and NaN are not JSON. "1e999" is well formed but too large for a double, and "[1]" is
    // JSON of another type.
    for (const auto* text : {"", "abc", "90abc", "0x10", "inf", "NaN", "1e999", "[1]", "\"1\""}) {
        const auto number = pemi_pet::parse_number(text, "--hrv");
        ASSERT_FALSE(number.ok()) << text;
        EXPECT_EQ(number.error().message, "--hrv must be a number");
    }
}

TEST(DoorValues, ADocumentIsRefusedWhenTooLargeOrBroken) {
    EXPECT_TRUE(pemi_pet::parse_document("  {\"a\": [1, 2]} ", "f.json").ok());
    // Two quotes and the limit less two letters make a document of exactly the largest size.
    const std::string fits = "\"" + std::string(pemi_pet::MAX_INPUT_BYTES - 2, 'x') + "\"";
    EXPECT_TRUE(pemi_pet::parse_document(fits, "f.json").ok());
    // One space more is refused although it means nothing in JSON, because the limit counts the
    // bytes of the text as they stand.
    EXPECT_EQ(pemi_pet::parse_document(fits + " ", "f.json").error().message,
              "f.json is larger than 1 MiB");
    // The text has 15 bytes and breaks off there. Positions count from 1, so the error is at byte
    // 16, just past the end.
    EXPECT_EQ(pemi_pet::parse_document("{\"recovery\": 90", "f.json").error().message,
              "f.json is not valid JSON (at byte 16)");
    EXPECT_FALSE(pemi_pet::parse_document("", "f.json").ok());
    EXPECT_FALSE(pemi_pet::parse_document("\"\xC3\"", "f.json").ok());
    // Deep nesting is read without recursion.
    const std::string deep = std::string(10000, '[') + std::string(10000, ']');
    // 10000 levels pass here, while a request is refused for 20 nested lists inside its record.
    EXPECT_TRUE(pemi_pet::parse_document(deep, "f.json").ok());
}

TEST(DoorValues, TextsAreUtf8WithoutNulAndWithinTheLimit) {
    // Quotes, backslashes and tags pass unchanged; the check neither escapes nor strips anything.
    EXPECT_TRUE(pemi_pet::check_text("a \"q\" \\ </script> <b>x</b>", "t", Empty::refused).ok());
    EXPECT_TRUE(pemi_pet::check_text("", "t", Empty::allowed).ok());
    // The NUL case gives its length, 3, because a plain literal would end at the NUL and arrive as
    // "a". A JSON value can be built in memory from bytes that are not UTF-8, so check_text has to
    // look for them itself.
    const struct {
        json value;
        const char* error;
    } refused[] = {
        {"", "t must not be empty"},
        {1, "t must be a text"},
        {nullptr, "t must be a text"},
        {std::string("a\0b", 3), "t must not hold a NUL character"},
        {"\xC3", "t is not valid UTF-8"},
        {std::string(pemi_pet::MAX_INPUT_BYTES + 1, 'x'), "t is larger than 1 MiB"},
    };
    for (const auto& c : refused) {
        const auto checked = pemi_pet::check_text(c.value, "t", Empty::refused);
        ASSERT_FALSE(checked.ok()) << c.error;
        // A failure prints the expected error and not the value, since writing out a JSON value
        // with invalid UTF-8 throws.
        EXPECT_EQ(checked.error().message, c.error);
    }
}

TEST(DoorValues, AFeedRecordKeepsItsKnownMembersInTheirTypes) {
    // mood and extra are dropped whatever their type, and an empty record is valid. A known member
    // of the wrong type refuses the whole record instead of being left out.
    const auto record = pemi_pet::feed_record(
        json{{"recovery", 90}, {"source", "Oura"}, {"hrv", 55}, {"mood", "great"}, {"extra", {1}}});
    ASSERT_TRUE(record.ok());
    EXPECT_EQ(*record, (json{{"recovery", 90}, {"source", "Oura"}, {"hrv", 55}}));
    EXPECT_EQ(*pemi_pet::feed_record(json::object()), json::object());
    // Zero is within the range of recovery. rhr may be negative and steps may be large, as no
    // range is checked for them.
    EXPECT_EQ(*pemi_pet::feed_record(json{{"recovery", 0}, {"rhr", -3.5}, {"steps", 1e6}}),
              (json{{"recovery", 0}, {"rhr", -3.5}, {"steps", 1e6}}));

    // Null does not count as absent: readiness set to null is refused. For recovery a wrong type
    // and a value out of range give the same message, so "90" and 100.5 read alike.
    const struct {
        json value;
        const char* error;
    } refused[] = {
        {json::array(), "a feed record must be a JSON object"},
        {"recovery 90", "a feed record must be a JSON object"},
        {nullptr, "a feed record must be a JSON object"},
        {{{"hrv", "55"}}, "hrv must be a number"},
        {{{"readiness", nullptr}}, "readiness must be a number"},
        {{{"recovery", "90"}}, "recovery must be a number from 0 to 100"},
        {{{"recovery", 100.5}}, "recovery must be a number from 0 to 100"},
        {{{"recovery", -1}}, "recovery must be a number from 0 to 100"},
        {{{"source", ""}}, "source must not be empty"},
        {{{"source", 7}}, "source must be a text"},
    };
    for (const auto& c : refused) {
        const auto checked = pemi_pet::feed_record(c.value);
        ASSERT_FALSE(checked.ok()) << c.value;
        EXPECT_EQ(checked.error().message, c.error) << c.value;
    }
}

TEST(DoorValues, ACalendarIsAListOfEventsWithATitleAStartAndWhetherAllDay) {
    // Each member may be missing, and a title or start may be empty, so even {} stays as an event
    // in its place. Unknown members such as room go, and a numeric start stays a number.
    const auto events = pemi_pet::calendar_events(json::parse(R"([
        {"title": "Stand-up", "start": "2030-01-01T09:00:00Z", "room": "4"},
        {"title": "Holiday", "start": "2030-01-02", "allDay": true},
        {"title": "", "start": 1893488400000},
        {"start": ""},
        {}
    ])"));
    ASSERT_TRUE(events.ok());
    EXPECT_EQ(*events, json::parse(R"([
        {"title": "Stand-up", "start": "2030-01-01T09:00:00Z"},
        {"title": "Holiday", "start": "2030-01-02", "allDay": true},
        {"title": "", "start": 1893488400000},
        {"start": ""},
        {}
    ])"));
    EXPECT_EQ(*pemi_pet::calendar_events(json::array()), json::array());
    // 1000 events are the most allowed; 1001 are refused below.
    EXPECT_TRUE(pemi_pet::calendar_events(json(std::vector<json>(1000, json::object()))).ok());

    // One bad event refuses the whole list, and events are counted from 1, so the 3 in [{}, 3] is
    // event 2. Nothing is converted: allDay must be a boolean, and 1 or "yes" will not do.
    const struct {
        json value;
        const char* error;
    } refused[] = {
        {json::object(), "a calendar must be a JSON list of events"},
        {json(std::vector<json>(1001, json::object())), "a calendar may hold at most 1000 events"},
        {json::parse(R"([{}, 3])"), "event 2 is not a JSON object"},
        {json::parse(R"([{"title": 3}])"), "event 1's title must be a text"},
        {json::parse(R"([{"start": true}])"), "event 1's start must be a date text or a number"},
        {json::parse(R"([{"start": null}])"), "event 1's start must be a date text or a number"},
        {json::parse(R"([{"allDay": "yes"}])"), "event 1's allDay must be true or false"},
        {json::parse(R"([{"allDay": 1}])"), "event 1's allDay must be true or false"},
    };
    for (const auto& c : refused) {
        const auto checked = pemi_pet::calendar_events(c.value);
        ASSERT_FALSE(checked.ok()) << c.error;
        EXPECT_EQ(checked.error().message, c.error);
    }
}

}  // namespace
