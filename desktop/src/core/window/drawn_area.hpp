#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "core/geometry.hpp"
#include "core/result.hpp"

namespace pemi::core {

// A rectangle inside the window, in the window's own pixels.
struct Rect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const Rect&) const = default;
};

// What the page draws besides the orb, as it reports it (logical pixels).
// Where no compositor blends the window over the desktop, the window is
// clipped to this and the orb's circle, and everything else shows the desktop.
struct DrawnArea {
    bool whole = false;          // a panel is open: all of the window
    std::optional<Rect> bubble;  // a line is up: the bubble's box
    double bubble_radius = 0;    // its corners' radius
    bool operator==(const DrawnArea&) const = default;
};

// The orb's circle: centred on the window, radius 0.42 × the smaller side
// (the click-through watcher's circle).
inline constexpr double ORB_RADIUS_FACTOR = 0.42;

// {"whole": bool, "bubble": null or {"x", "y", "width", "height", "radius"?}}.
Result<DrawnArea> drawn_area_args(const nlohmann::json& args);

// The window's visible shape for a window of `size`: the pixels whose centres
// lie in the orb's circle, plus the bubble with its rounded corners, or the
// whole window. Rows of rectangles, in the same pixels as `size` and the area.
std::vector<Rect> shape_rects(Extent size, const DrawnArea& area);

}  // namespace pemi::core
