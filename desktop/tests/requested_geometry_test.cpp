/*
 * Checks how RequestedGeometry bridges the gap between asking for a place or size and the window
 * showing it. Until then it reports the request; it returns to the window's own answer once the
 * request is seen fulfilled, is judged refused or has waited too long. Times are passed in, so the
 * tests never sleep.
 */
#include "core/window/requested_geometry.hpp"

#include <gtest/gtest.h>

namespace pemi::core {
namespace {

using namespace std::chrono_literals;
using Clock = RequestedGeometry::Clock;

struct Geometry : ::testing::Test {
    // The patience: how long an unfulfilled request may hide the window's own answer.
    RequestedGeometry requested{500ms};
    Clock::time_point t0 = Clock::now();
    Point old_place{100, 200};
    Extent old_size{360, 420};
};

TEST_F(Geometry, ReportsTheRequestUntilTheWindowShowsIt) {
    requested.ask_position({300, 50}, t0);
    requested.ask_size({380, 560}, t0);
    EXPECT_EQ(requested.position(old_place, t0 + 10ms).x, 300);
    EXPECT_EQ(requested.size(old_size, t0 + 10ms).height, 560);

    requested.observe({300, 50}, {380, 560});
    EXPECT_EQ(requested.position(old_place, t0 + 20ms).x, 100)
        << "settled: the window's own answer again";
    EXPECT_EQ(requested.size(old_size, t0 + 20ms).height, 420);
}

// No observe call is needed here: an answer equal to the request settles it, so the next one, 310,
// is passed through.
TEST_F(Geometry, AnAnswerThatShowsTheRequestSettlesIt) {
    requested.ask_position({300, 50}, t0);
    EXPECT_EQ(requested.position({300, 50}, t0 + 10ms).x, 300);
    EXPECT_EQ(requested.position({310, 50}, t0 + 20ms).x, 310)
        << "a later move by someone else shows";
}

TEST_F(Geometry, ARefusedOrAdjustedRequestGivesWayAfterAWhile) {
    requested.ask_size({5000, 5000}, t0);
    // A differing size does not settle the request; only the 500ms running out does, between the
    // checks at 499ms and 501ms.
    requested.observe(old_place, {1920, 1080});  // the manager shrank it
    EXPECT_EQ(requested.size({1920, 1080}, t0 + 499ms).width, 5000);
    EXPECT_EQ(requested.size({1920, 1080}, t0 + 501ms).width, 1920);
    EXPECT_EQ(requested.size({1920, 1080}, t0 + 502ms).width, 1920);
}

TEST_F(Geometry, APositionTheManagerDidNotGrantIsJudgedRefusedOnce) {
    requested.ask_position({1696, 826}, t0);
    requested.observe({1560, 660}, old_size);  // kept wholly on screen
    // This verdict also drops the request, which is why position answers 1560 at 310ms, well
    // inside the patience, and why a second call returns false.
    EXPECT_TRUE(requested.position_refused({1560, 660}));
    EXPECT_EQ(requested.position({1560, 660}, t0 + 310ms).x, 1560)
        << "the window's answer at once, not after the whole patience";
    EXPECT_FALSE(requested.position_refused({1560, 660})) << "judged once";
}

TEST_F(Geometry, APositionTheWindowReachedIsNotRefused) {
    requested.ask_position({100, 100}, t0);
    // The newer request replaces the older one, so the late sight of {100, 100} must not count as
    // an outcome for {300, 50}.
    requested.ask_position({300, 50}, t0 + 5ms);
    requested.observe({100, 100}, old_size);  // the first move arrives late
    requested.observe({300, 50}, old_size);
    EXPECT_FALSE(requested.position_refused({300, 50}));
    EXPECT_FALSE(requested.position_refused(old_place)) << "nothing asked since";
}

TEST_F(Geometry, WithoutARequestTheWindowAnswers) {
    EXPECT_EQ(requested.position(old_place, t0).y, 200);
    EXPECT_EQ(requested.size(old_size, t0).width, 360);
}

}  // namespace
}  // namespace pemi::core
