/*
 * Plays short sequences of calendar lists into one feed and checks what every step hands on to the
 * page. A list enters either as given by command or as reported by the readers, and comes back
 * only when the page needs it; otherwise the result is empty. The feed lives through a whole
 * sequence, so a step's answer depends on the steps before it.
 */
#include "core/calendar/calendar_feed.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using nlohmann::json;

// The inner braces make an object and the array wraps it, so records("a") is [{"title": "a"}].
json records(const std::string& title) { return json::array({{{"title", title}}}); }

// Each step is a report from the readers or a list through the door, and what
// the page is then fed (null: nothing).
struct Step {
    bool given;
    json records;
    json fed;
};

TEST(CalendarFeed, ThePageHasTheLatestNewsOfEitherRoad) {
    // Null and an empty array differ here: null means the page is sent nothing, while an empty
    // array is itself a feed, one that clears the page.
    const json nothing = nullptr;
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"readers that have nothing yet feed nothing", {{false, json::array(), nothing}}},
        {"the readers' events are fed once",
         {{false, records("a"), records("a")}, {false, records("a"), nothing}}},
        {"a list through the door stays while the readers' events stay as they were",
         {{false, records("a"), records("a")},
          {true, records("door"), records("door")},
          {false, records("a"), nothing}}},
        {"a door list before anything was read outlives the readers' first empty report",
         {{true, records("door"), records("door")}, {false, json::array(), nothing}}},
        {"the readers' change replaces a door list",
         {{true, records("door"), records("door")}, {false, records("b"), records("b")}}},
        {"readers emptied empty the page",
         {{false, records("a"), records("a")}, {false, json::array(), json::array()}}},
        {"a door list the page already has is not fed again",
         {{true, records("door"), records("door")}, {true, records("door"), nothing}}},
        {"readers changing back to what the door gave feed nothing new",
         {{true, records("b"), records("b")}, {false, records("b"), nothing}}},
    };
    for (const auto& c : cases) {
        pemi::core::CalendarFeed feed;
        // Starts as null so that a sequence that feeds nothing also expects the feed to hold
        // nothing for a new page.
        json last = nullptr;
        for (const auto& step : c.steps) {
            const auto fed =
                step.given ? feed.take_given(step.records) : feed.take_read(step.records);
            EXPECT_EQ(fed ? *fed : json(nullptr), step.fed) << c.name;
            if (fed) last = *fed;
        }
        // A new page gets what the page had last.
        EXPECT_EQ(feed.fed() ? *feed.fed() : json(nullptr), last) << c.name;
    }
}

}  // namespace
