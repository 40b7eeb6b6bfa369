/*
 * Checks the starting place of the window in three layers: the margin for a scale, the corner
 * position for a monitor and window size, and the move made on a window. The last layer uses
 * FakeWindow, whose recorded moves show which monitor was chosen or that placement was skipped.
 */
#include "main/start_corner.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "fake_window.hpp"

namespace {

using pemi::core::Extent;
using pemi::core::Monitor;
using pemi::core::Point;
using pemi_test::FakeWindow;
using pemi_test::monitor_at;

TEST(CornerMargin, IsScaleTimes24RoundedHalfAwayFromZero) {
    // 1.4375 and 0.1875 are exact in binary, so their products with 24 are exactly 34.5 and 4.5.
    // Rounding to even would give 34 and 4 instead of 35 and 5.
    const struct {
        double scale;
        std::int32_t margin;
    } cases[] = {
        {1.0, 24},   {1.25, 30},   {1.5, 36},
        {2.0, 48},   {1.4375, 35},  // 34.5: a half, rounded up rather than to even
        {0.1875, 5},                // 4.5
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pemi_pet::corner_margin(c.scale), c.margin) << "scale " << c.scale;
    }
}

TEST(CornerPosition, PutsTheWindowInTheBottomRightLessTheMargin) {
    constexpr auto MAX = std::numeric_limits<std::int32_t>::max();
    constexpr auto MIN = std::numeric_limits<std::int32_t>::min();
    // Each coordinate is monitor origin + monitor size - window size - margin. For the monitor at
    // -1920, x = -1920 + 1920 - 360 - 24 = -384. In the last row x comes to MAX + 376, which wraps
    // to MIN + 375; plain signed 32-bit arithmetic would overflow there, which is undefined in
    // C++.
    const struct {
        const char* note;
        Monitor monitor;
        Extent window;
        Point expected;
    } cases[] = {
        {"scale 2", monitor_at({0, 0}, {2880, 1800}, 2.0), {720, 840}, {2112, 912}},
        {"scale 1.25", monitor_at({0, 0}, {1920, 1080}, 1.25), {450, 525}, {1440, 525}},
        {"monitor left of and above the primary",
         monitor_at({-1920, -200}, {1920, 1080}, 1.0),
         {360, 420},
         {-384, 436}},
        {"window larger than the monitor",
         monitor_at({0, 0}, {300, 300}, 1.0),
         {360, 420},
         {-84, -144}},
        {"sum beyond 32 bits wraps",
         monitor_at({MAX - 500, 0}, {1000, 1000}, 1.0),
         {100, 100},
         {MIN + 375, 876}},
    };
    for (const auto& c : cases) {
        const Point at = pemi_pet::corner_position(c.monitor, c.window);
        EXPECT_EQ(at.x, c.expected.x) << c.note;
        EXPECT_EQ(at.y, c.expected.y) << c.note;
    }
}

TEST(PlaceInCorner, ChoosesCurrentThenPrimaryMonitorAndSkipsWhenUnknown) {
    const std::optional<Monitor> current = monitor_at({0, 0}, {1920, 1080}, 1.0);
    // The primary starts at x = 1920, so its corner gives x = 1920 + 2880 - 720 - 48 = 4032, which
    // cannot be confused with a place on the current monitor.
    const std::optional<Monitor> primary = monitor_at({1920, 0}, {2880, 1800}, 2.0);
    const auto none = std::optional<Monitor>{};
    const auto failed = pemi::core::fail("query failed");
    // An absent current monitor and a failed query are separate answers, but both fall back to the
    // primary. An empty move list means that the window stays where it is.
    const struct {
        const char* note;
        FakeWindow::MonitorAnswer current;
        FakeWindow::MonitorAnswer primary;
        pemi::core::Result<Extent> size;
        std::vector<Point> moves;
    } cases[] = {
        {"current monitor", current, primary, Extent{360, 420}, {{1536, 636}}},
        {"no current monitor: primary", none, primary, Extent{720, 840}, {{4032, 912}}},
        {"current query fails: primary", failed, primary, Extent{720, 840}, {{4032, 912}}},
        {"no monitor at all", none, none, Extent{360, 420}, {}},
        {"no current, primary query fails", none, failed, Extent{360, 420}, {}},
        {"size query fails", current, primary, failed, {}},
    };
    for (const auto& c : cases) {
        FakeWindow window;
        window.current = c.current;
        window.primary = c.primary;
        window.outer = c.size;
        pemi_pet::place_in_corner(window);
        // Stops before the loop if the counts differ, since the loop would otherwise index past
        // the recorded moves.
        ASSERT_EQ(window.moves.size(), c.moves.size()) << c.note;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            EXPECT_EQ(window.moves[i].x, c.moves[i].x) << c.note;
            EXPECT_EQ(window.moves[i].y, c.moves[i].y) << c.note;
        }
    }
}

}  // namespace
