#include "core/window/layer_geometry.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pemi::core::Bounds;
using pemi::core::Extent;
using pemi::core::Margins;
using pemi::core::Point;

const Bounds LEFT{{0, 0}, {1920, 1080}};
const Bounds RIGHT{{1920, 200}, {1280, 720}};
const Extent PET{360, 420};

TEST(LayerGeometry, MarginsAndPositionAreTwoViewsOfOnePlace) {
    const struct {
        Bounds output;
        Point position;
        Margins margins;
    } cases[] = {
        // The start corner: 24 pixels in from the right and bottom edges.
        {LEFT, {1536, 636}, {24, 24}},
        // Tucked half past the bottom-right corner: margins below zero.
        {LEFT, {1740, 900}, {-180, -240}},
        // Top-left of the output: the margins span the rest of it.
        {LEFT, {0, 0}, {1560, 660}},
        // Past the top-left corner.
        {LEFT, {-100, -50}, {1660, 710}},
        // An output whose origin is not the desktop's.
        {RIGHT, {2816, 476}, {24, 24}},
        {RIGHT, {1920, 200}, {920, 300}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pemi::core::margins_for(c.output, PET, c.position), c.margins)
            << c.position.x << "," << c.position.y;
        const auto back = pemi::core::position_from_margins(c.output, PET, c.margins);
        EXPECT_EQ(back.x, c.position.x);
        EXPECT_EQ(back.y, c.position.y);
    }
}

TEST(LayerGeometry, TheOutputIsTheOneThatHoldsTheCentre) {
    const std::vector<Bounds> outputs{LEFT, RIGHT};
    const struct {
        Point position;
        std::size_t current;
        std::size_t expected;
    } cases[] = {
        {{1536, 636}, 0, 0},
        // A centre at x 1919 is on the left output, at 1920 on the right one.
        {{1739, 500}, 1, 0},
        {{1740, 500}, 0, 1},
        // Centre (2000, 150): right of the left output and above the right
        // one. No output holds it, so the window stays on the one it is on.
        {{1820, -60}, 1, 1},
        {{1820, -60}, 0, 0},
        // Far down the right output.
        {{2500, 600}, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pemi::core::output_for_window(outputs, c.position, PET, c.current), c.expected)
            << c.position.x << "," << c.position.y;
}

TEST(LayerGeometry, WithoutOutputsTheCurrentOneStands) {
    EXPECT_EQ(pemi::core::output_for_window({}, {0, 0}, PET, 3), 3U);
}

}  // namespace
