/*
 * Converts between a layer surface's margins and its desktop position, and picks the output for a
 * window. The two conversions undo each other for the same output and size. Their sums run in 64
 * bits, so no step in between overflows, and wrap32 then keeps the low 32 bits.
 */
#include "core/window/layer_geometry.hpp"

namespace pemi::core {
namespace {

std::int32_t wrap32(std::int64_t value) { return static_cast<std::int32_t>(value); }

bool holds(const Bounds& output, double x, double y) {
    // The far edges are excluded, so a centre on the border of two adjoining outputs belongs to
    // just one.
    return x >= output.position.x && x < std::int64_t{output.position.x} + output.size.width &&
           y >= output.position.y && y < std::int64_t{output.position.y} + output.size.height;
}

}  // namespace

Point position_from_margins(const Bounds& output, Extent size, Margins margins) {
    // For an output at x 1920 and 1920 wide, a window 200 wide and a right margin of 20, x is 3840
    // - 200 - 20 = 3620.
    return {
        wrap32(std::int64_t{output.position.x} + output.size.width - size.width - margins.right),
        wrap32(std::int64_t{output.position.y} + output.size.height - size.height - margins.bottom),
    };
}

Margins margins_for(const Bounds& output, Extent size, Point position) {
    return {
        wrap32(std::int64_t{output.position.x} + output.size.width - size.width - position.x),
        wrap32(std::int64_t{output.position.y} + output.size.height - size.height - position.y),
    };
}

std::size_t output_for_window(std::span<const Bounds> outputs, Point position, Extent size,
                              std::size_t current) {
    const double centre_x = position.x + size.width / 2.0;
    const double centre_y = position.y + size.height / 2.0;
    for (std::size_t i = 0; i < outputs.size(); ++i)
        if (holds(outputs[i], centre_x, centre_y)) return i;
    return current;
}

}  // namespace pemi::core
