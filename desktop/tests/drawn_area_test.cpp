/*
 * Checks the shape computed for a window and the parsing of the page's report that feeds it.
 * `shape_rects` turns a size and a `DrawnArea` into rectangles, which `covers` probes pixel by
 * pixel, so most checks do not depend on how the shape is cut into rows. `drawn_area_args` builds
 * the `DrawnArea` from JSON or refuses it.
 */
#include "core/window/drawn_area.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nlohmann::json;
using pemi::core::DrawnArea;
using pemi::core::Extent;
using pemi::core::Rect;

// Right and bottom edges are exclusive: a row at x 0 with width 10 covers 0 to 9. An empty list
// covers nothing.
bool covers(const std::vector<Rect>& rows, int x, int y) {
    for (const auto& r : rows)
        if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) return true;
    return false;
}

TEST(DrawnArea, TheShapeIsTheOrbsCirclePlusTheBubbleOrTheWholeWindow) {
    const Extent size{360, 420};  // radius 0.42 × 360 = 151.2 around (180, 210)
    const auto orb = pemi::core::shape_rects(size, DrawnArea{});
    const struct {
        int x, y;
        bool in;
    } orb_points[] = {
        {180, 210, true}, {180, 59, true}, {180, 57, false},  {29, 210, true},
        {28, 210, false}, {0, 0, false},   {359, 419, false}, {300, 100, false},
    };
    for (const auto& p : orb_points) EXPECT_EQ(covers(orb, p.x, p.y), p.in) << p.x << "," << p.y;

    // The bubble spans x 10 to 209 and y 8 to 57. The bubble's points tested below lie outside the
    // circle, so a hit there can come from the bubble alone.
    const DrawnArea with_bubble{
        .whole = false, .bubble = Rect{10, 8, 200, 50}, .bubble_radius = 18};
    const auto talking = pemi::core::shape_rects(size, with_bubble);
    EXPECT_TRUE(covers(talking, 110, 30));
    EXPECT_TRUE(covers(talking, 10, 33));  // the left edge, between the corners
    EXPECT_FALSE(covers(talking, 10, 8));  // a rounded-off corner
    EXPECT_FALSE(covers(talking, 209, 57));
    EXPECT_FALSE(covers(talking, 211, 30));
    EXPECT_TRUE(covers(talking, 180, 210));

    // `whole` wins over a bubble that is also given, and the answer is exactly one rectangle.
    const auto panel = pemi::core::shape_rects(
        size, {.whole = true, .bubble = Rect{10, 8, 200, 50}, .bubble_radius = 0});
    EXPECT_EQ(panel, (std::vector<Rect>{{0, 0, 360, 420}}));
    EXPECT_TRUE(pemi::core::shape_rects({0, 420}, DrawnArea{}).empty());
}

TEST(DrawnArea, ABubbleOutsideTheWindowIsClippedToIt) {
    const auto rows = pemi::core::shape_rects(
        {100, 100}, {.whole = false, .bubble = Rect{-50, -20, 400, 40}, .bubble_radius = 0});
    for (const auto& r : rows) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.width, 100);
        EXPECT_LE(r.y + r.height, 100);
    }
    // The circle, 42 around (50, 50), does not reach this corner; only the clipped bubble, with
    // its square corners, does.
    EXPECT_TRUE(covers(rows, 0, 0));
}

TEST(DrawnArea, ThePagesReportIsChecked) {
    const auto bubble = pemi::core::drawn_area_args(
        json{{"whole", false},
             {"bubble", {{"x", 10.4}, {"y", -3}, {"width", 200}, {"height", 50}, {"radius", 18}}}});
    ASSERT_TRUE(bubble.ok());
    // Fractions become whole pixels (10.4 gives 10), and a negative position is kept, since
    // clipping happens later in `shape_rects`.
    EXPECT_EQ(*bubble,
              (DrawnArea{.whole = false, .bubble = Rect{10, -3, 200, 50}, .bubble_radius = 18}));
    EXPECT_EQ(*pemi::core::drawn_area_args(json{{"whole", true}, {"bubble", nullptr}}),
              (DrawnArea{.whole = true, .bubble = std::nullopt, .bubble_radius = 0}));

    const json bad[] = {
        json::object(),
        json{{"whole", 1}},
        json{{"whole", false}, {"bubble", "box"}},
        json{{"whole", false}, {"bubble", {{"x", 0}, {"y", 0}, {"width", -1}, {"height", 5}}}},
        json{{"whole", false}, {"bubble", {{"x", 0}, {"y", 0}, {"width", 5}}}},
        json{{"whole", false}, {"bubble", {{"x", 1e12}, {"y", 0}, {"width", 5}, {"height", 5}}}},
        json{{"whole", false},
             {"bubble", {{"x", 0}, {"y", 0}, {"width", 5}, {"height", 5}, {"radius", "big"}}}},
    };
    for (const auto& args : bad) EXPECT_FALSE(pemi::core::drawn_area_args(args).ok()) << args;
}

}  // namespace
