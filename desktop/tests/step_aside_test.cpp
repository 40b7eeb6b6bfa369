/*
 * Checks when the pet hides itself, for how long, and how its "look" answer reports that. The rule
 * is a plain function of the focused window, the monitors, the pet's rectangle and whether hiding
 * was asked for, so the cases are just rectangles. The reason it returns then goes through
 * hidden_members and look_with, which add it to the page's JSON.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "core/desktop/step_aside_rule.hpp"
#include "fake_window.hpp"

namespace {

using pemi::core::FocusedWindow;
using pemi::core::HiddenBecause;
using pemi::core::Monitor;
using pemi::core::ScreenRect;
using pemi_test::monitor_at;

// Two monitors side by side: 1920 × 1080 at (0, 0), 1280 × 1024 at (1920, 0).
const std::vector<Monitor> TWO = {
    monitor_at({0, 0}, {1920, 1080}, 1),
    monitor_at({1920, 0}, {1280, 1024}, 1),
};
// Wholly on the first monitor, near its bottom right corner: it ends at x 1896 of 1920 and y 1056
// of 1080.
constexpr ScreenRect PET_ON_FIRST{{1536, 636}, {360, 420}};
constexpr ScreenRect FIRST_WHOLE{{0, 0}, {1920, 1080}};
constexpr ScreenRect SECOND_WHOLE{{1920, 0}, {1280, 1024}};
// Maximised: the work area, not the monitor.
constexpr ScreenRect FIRST_MAXIMISED{{0, 0}, {1920, 1040}};

// The pet belongs to the monitor that holds most of it. At x 1800 with a width of 360, 120 pixels
// lie on the first monitor and 240 on the second, so a full-screen window on the first leaves it
// shown. The bordered window reaches one pixel past each edge of the first monitor, and thus onto
// the second, yet still counts as being on the first.
TEST(StepAside, OnlyAFullScreenFocusedWindowOnThePetsMonitorHidesIt) {
    struct Case {
        const char* name;
        std::optional<FocusedWindow> focused;
        ScreenRect pet;
        HiddenBecause expected;
    };
    const Case cases[] = {
        {"nothing focused", std::nullopt, PET_ON_FIRST, HiddenBecause::none},
        {"full screen on its monitor", FocusedWindow{true, FIRST_WHOLE}, PET_ON_FIRST,
         HiddenBecause::full_screen},
        {"full screen on the other monitor", FocusedWindow{true, SECOND_WHOLE}, PET_ON_FIRST,
         HiddenBecause::none},
        {"maximised on its monitor", FocusedWindow{false, FIRST_MAXIMISED}, PET_ON_FIRST,
         HiddenBecause::none},
        {"an ordinary window", FocusedWindow{false, {{100, 100}, {800, 600}}}, PET_ON_FIRST,
         HiddenBecause::none},
        // Tucked half off the right edge of the second monitor.
        {"tucked on the far edge",
         FocusedWindow{true, SECOND_WHOLE},
         {{3020, 800}, {360, 420}},
         HiddenBecause::full_screen},
        // Mostly on the second monitor, though it starts on the first.
        {"straddling, more on the other",
         FocusedWindow{true, FIRST_WHOLE},
         {{1800, 100}, {360, 420}},
         HiddenBecause::none},
        // A full-screen window that is larger than its monitor by a border.
        {"full screen with a border", FocusedWindow{true, {{-1, -1}, {1922, 1082}}}, PET_ON_FIRST,
         HiddenBecause::full_screen},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            pemi::core::hidden_because(
                {.focused = c.focused, .monitors = TWO, .pet = c.pet, .hidden_on_demand = false}),
            c.expected)
            << c.name;
    }
}

// The expected reason is `asked` even where a full-screen window would hide the pet as well, so
// the two causes stay distinguishable.
TEST(StepAside, HiddenOnDemandOutranksEveryFocusChange) {
    const std::optional<FocusedWindow> focus_cases[] = {
        std::nullopt, FocusedWindow{true, FIRST_WHOLE}, FocusedWindow{false, FIRST_MAXIMISED}};
    for (const auto& focused : focus_cases)
        EXPECT_EQ(pemi::core::hidden_because({.focused = focused,
                                              .monitors = TWO,
                                              .pet = PET_ON_FIRST,
                                              .hidden_on_demand = true}),
                  HiddenBecause::asked);
}

// The two rectangles do not touch, yet the pet hides: with an empty list both count as being on
// the same screen.
TEST(StepAside, WithoutMonitorsOneScreenHoldsBoth) {
    EXPECT_EQ(
        pemi::core::hidden_because(
            {.focused = FocusedWindow{true, SECOND_WHOLE}, .monitors = {}, .pet = PET_ON_FIRST}),
        HiddenBecause::full_screen);
}

// None of these rectangles overlaps a monitor, so distance decides. The third starts at the second
// monitor's right edge, 3200, and 6 pixels below its bottom, 1024. Only an empty list gives no
// monitor.
TEST(StepAside, AWindowOffEveryMonitorBelongsToTheNearest) {
    EXPECT_EQ(pemi::core::monitor_of({{-500, 10}, {100, 100}}, TWO), 0U);
    EXPECT_EQ(pemi::core::monitor_of({{3300, 10}, {100, 100}}, TWO), 1U);
    EXPECT_EQ(pemi::core::monitor_of({{3200, 1030}, {100, 100}}, TWO), 1U);
    EXPECT_EQ(pemi::core::monitor_of({{0, 0}, {10, 10}}, {}), std::nullopt);
}

// The hide timer's clock stops during a suspend: the wall clock decides.
TEST(StepAside, AnAskedForHidingEndsByTheWallClock) {
    using namespace std::chrono_literals;
    const auto until = std::chrono::system_clock::time_point{} + 24h;
    const struct {
        const char* note;
        // How far `now` lies before the end; -90min puts it an hour and a half after.
        std::chrono::system_clock::duration before_end;
        // Whole seconds, rounded up, so 400ms gives 1s rather than zero. At the end or past it
        // there is no value, which keeps "over" apart from "almost over".
        std::optional<std::chrono::seconds> left;
    } cases[] = {
        {"half an hour to go", 30min, 1800s},
        {"part of a second to go rounds up", 400ms, 1s},
        {"the very end", 0s, std::nullopt},
        {"a two-hour suspend later", -90min, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pemi::core::hiding_left(until, until - c.before_end), c.left) << c.note;
}

TEST(StepAside, TheLookGainsWhetherHiddenAndWhy) {
    using nlohmann::json;
    // Compared as text, which also fixes the order: the page's own members come first, unchanged,
    // and the three new ones follow.
    const auto shown = pemi::core::look_with(R"({"skin":"orb","frozen":false})",
                                             pemi::core::hidden_members(HiddenBecause::none, {}));
    ASSERT_TRUE(shown.ok());
    EXPECT_EQ(
        *shown,
        R"({"skin":"orb","frozen":false,"hidden":false,"hiddenWhy":null,"hiddenUntil":null})");

    // A time is passed in on purpose, to show that it is dropped when the reason is a full-screen
    // window.
    const auto aside = pemi::core::look_with(
        "{}",
        pemi::core::hidden_members(HiddenBecause::full_screen, std::chrono::system_clock::now()));
    ASSERT_TRUE(aside.ok());
    // Until when applies only to an asked-for hiding.
    EXPECT_EQ(json::parse(*aside),
              json({{"hidden", true}, {"hiddenWhy", "full screen"}, {"hiddenUntil", nullptr}}));

    const auto asked = pemi::core::look_with(
        R"({"skin":"orb"})", pemi::core::hidden_members(HiddenBecause::asked,
                                                        std::chrono::system_clock::from_time_t(0)));
    ASSERT_TRUE(asked.ok());
    const auto look = json::parse(*asked);
    EXPECT_EQ(look["hiddenWhy"], "asked");
    // ISO 8601 local time with its offset, e.g. 1970-01-01T00:00:00+00:00.
    const auto until = look["hiddenUntil"].get<std::string>();
    // 19 characters of date and time plus 6 of offset make 25, and index 22 is the colon inside
    // the offset. Only the shape is checked, because the digits depend on the time zone of the
    // machine.
    EXPECT_EQ(until.size(), 25U) << until;
    EXPECT_EQ(until[22], ':') << until;

    // The members can only be added to a JSON object, so an array or unparsable text comes back as
    // a failure.
    EXPECT_FALSE(
        pemi::core::look_with("[1]", pemi::core::hidden_members(HiddenBecause::none, {})).ok());
    EXPECT_FALSE(
        pemi::core::look_with("not json", pemi::core::hidden_members(HiddenBecause::none, {}))
            .ok());
}

}  // namespace
