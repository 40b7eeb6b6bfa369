/*
 * Checks which texts are taken as a place to read a calendar from, and that a chosen place
 * survives being written to text and read back. A text is sorted into a subscription address or a
 * file path, or refused, and an accepted place keeps the text as entered. Reading a remembered
 * choice back applies such limits again, so a stored relative path or a plain http address of
 * another machine is no choice.
 */
#include "core/calendar/calendar_place.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using pemi::core::CalendarPlace;
using Kind = pemi::core::CalendarPlace::Kind;

// Plain http is taken only for a loopback host, so where the host ends decides the case: a #
// closes it, which leaves a loopback address after the # without effect.
TEST(CalendarPlace, AddressesAreHttpsOrLoopbackAndPathsAreAbsolute) {
    const struct {
        std::string text;
        std::optional<Kind> kind;  // nothing: refused
    } cases[] = {
        {"https://calendar.example/private-token/basic.ics", Kind::subscription},
        {"HTTPS://calendar.example/a.ics", Kind::subscription},
        {"http://127.0.0.1:8080/a.ics", Kind::subscription},
        {"http://[::1]:8080/a.ics", Kind::subscription},
        {"http://localhost/a.ics", Kind::subscription},
        // This machine as the fetch itself has it: all of 127.0.0.0/8.
        {"http://127.1.2.3/a.ics", Kind::subscription},
        {"http://LocalHost:8080/a.ics", Kind::subscription},
        {"http://[::2]/a.ics", std::nullopt},
        {"http://calendar.example/a.ics", std::nullopt},
        // The host is what follows the user information, not what precedes it.
        {"http://127.0.0.1@calendar.example/a.ics", std::nullopt},
        {"http://calendar.example#@127.0.0.1/", std::nullopt},
        {"http://127.0.0.1.calendar.example/", std::nullopt},
        {"ftp://calendar.example/a.ics", std::nullopt},
        {"file:///home/u/a.ics", std::nullopt},
        {"https:///a.ics", std::nullopt},
        {"/home/u/.calendars/work", Kind::path},
        {"work.ics", std::nullopt},
        {"~/work.ics", std::nullopt},
        {"/home/u/a\n.ics", std::nullopt},
        {"", std::nullopt},
        {"/" + std::string(5000, 'a'), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto place = pemi::core::calendar_place(c.text);
        EXPECT_EQ(place.ok(), c.kind.has_value()) << c.text;
        // Both sides must hold a value before either is read; when they disagree, the expectation
        // above has already recorded the failure.
        if (place && c.kind) {
            EXPECT_EQ(place->kind, *c.kind) << c.text;
            EXPECT_EQ(place->where, c.text);
        }
    }
}

TEST(CalendarPlace, TheRememberedChoiceReadsBackAndAnythingElseIsNoChoice) {
    // The path holds double quotes, which must be escaped in the stored JSON to come back
    // unchanged.
    for (const CalendarPlace& place :
         {CalendarPlace{Kind::path, "/home/u/cal \"work\".ics"},
          CalendarPlace{Kind::subscription, "https://calendar.example/a.ics?token=x"}})
        EXPECT_EQ(pemi::core::remembered_place(pemi::core::remembered_place_text(place)), place);
    for (const char* text : {"", "{}", "[]", R"({"ics": 3})", R"({"ics": "relative.ics"})",
                             R"({"ics": "http://calendar.example/a.ics"})", "{\"ics\": "})
        EXPECT_EQ(pemi::core::remembered_place(text), std::nullopt) << text;
}

}  // namespace
