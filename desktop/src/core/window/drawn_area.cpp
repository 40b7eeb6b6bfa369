/*
 * Checks the page's report of what it draws and turns such an area into rectangles.
 * drawn_area_args validates the JSON; shape_rects builds the shape, as one-pixel-high rows unless
 * the whole window shows. Disc and box both go through add_row, so they share one rule for which
 * pixels count and one clipping to the window's width.
 */
#include "core/window/drawn_area.hpp"

#include <algorithm>
#include <cmath>

namespace pemi::core {
namespace {

using nlohmann::json;

// Pages report boxes well inside this; anything larger is not a window's.
constexpr double MAX_COORDINATE = 1 << 20;

// The range is checked before rounding, so the cast fits and later sums such as x + width stay far
// below the 32-bit limit. Halves round away from zero: 10.5 gives 11.
Result<std::int32_t> coordinate(const json& box, const char* name, double least) {
    const auto value = box.find(name);
    if (value == box.end() || !value->is_number())
        return fail(std::string("bubble.") + name + " must be a number");
    const double number = value->get<double>();
    if (!std::isfinite(number) || number < least || number > MAX_COORDINATE)
        return fail(std::string("bubble.") + name + " is out of range");
    return static_cast<std::int32_t>(std::lround(number));
}

// One row of a disc or a rounded corner: the pixels whose centres lie within
// `half` of `centre`, clipped to [0, limit).
void add_row(std::vector<Rect>& rows, std::int32_t y, double centre, double half,
             std::int32_t limit) {
    // Pixel x has its centre at x + 0.5, hence the 0.5 taken off at both ends. Centre 50 and half
    // 42 give pixels 8 to 91, 84 in all.
    const auto first =
        std::max<std::int32_t>(0, static_cast<std::int32_t>(std::ceil(centre - half - 0.5)));
    const auto last = std::min<std::int32_t>(
        limit - 1, static_cast<std::int32_t>(std::floor(centre + half - 0.5)));
    // A span that misses every pixel centre, or lies outside the window, leaves last below first
    // and adds nothing.
    if (last >= first) rows.push_back({first, y, last - first + 1, 1});
}

void add_disc(std::vector<Rect>& rows, Extent size) {
    const double cx = size.width / 2.0;
    const double cy = size.height / 2.0;
    const double r = ORB_RADIUS_FACTOR * std::min(size.width, size.height);
    for (std::int32_t y = 0; y < size.height; ++y) {
        const double dy = y + 0.5 - cy;
        // Rows beyond the circle are skipped, as the square root below would get a negative
        // number.
        if (dy * dy > r * r) continue;
        add_row(rows, y, cx, std::sqrt(r * r - dy * dy), size.width);
    }
}

// The box with rounded corners: full-width rows between the corners, rows of
// a narrowing width inside them.
void add_rounded_box(std::vector<Rect>& rows, Rect box, double radius, Extent size) {
    // A radius above half the shorter side would make opposite corners overlap. The sides must not
    // be negative, as clamp needs its lower bound to be the smaller.
    radius = std::clamp(radius, 0.0, std::min(box.width, box.height) / 2.0);
    const double cx = box.x + box.width / 2.0;
    for (std::int32_t y = std::max(box.y, 0); y < std::min(box.y + box.height, size.height); ++y) {
        const double from_top = y + 0.5 - box.y;
        const double from_bottom = box.y + box.height - (y + 0.5);
        const double inside = std::min(from_top, from_bottom);
        double inset = 0;
        // With radius 10 the first row lies 0.5 inside, so dy is 9.5 and the inset 10 -
        // sqrt(9.75), about 6.9 pixels.
        if (inside < radius) {
            const double dy = radius - inside;
            inset = radius - std::sqrt(std::max(0.0, radius * radius - dy * dy));
        }
        add_row(rows, y, cx, box.width / 2.0 - inset, size.width);
    }
}

}  // namespace

Result<DrawnArea> drawn_area_args(const json& args) {
    DrawnArea area;
    const auto whole = args.find("whole");
    if (whole == args.end() || !whole->is_boolean()) return fail("whole must be a boolean");
    area.whole = whole->get<bool>();
    const auto bubble = args.find("bubble");
    if (bubble == args.end() || bubble->is_null()) return area;
    if (!bubble->is_object()) return fail("bubble must be null or a box");
    PEMI_TRY(x, coordinate(*bubble, "x", -MAX_COORDINATE));
    PEMI_TRY(y, coordinate(*bubble, "y", -MAX_COORDINATE));
    PEMI_TRY(width, coordinate(*bubble, "width", 0));
    PEMI_TRY(height, coordinate(*bubble, "height", 0));
    area.bubble = Rect{x, y, width, height};
    // Without the key the radius stays 0 and the corners square; a null radius is refused as not a
    // number.
    if (!bubble->contains("radius")) return area;
    PEMI_TRY(radius, coordinate(*bubble, "radius", 0));
    area.bubble_radius = radius;
    return area;
}

std::vector<Rect> shape_rects(Extent size, const DrawnArea& area) {
    if (size.width <= 0 || size.height <= 0) return {};
    if (area.whole) return {Rect{0, 0, size.width, size.height}};
    std::vector<Rect> rows;
    add_disc(rows, size);
    // Rows of the disc and the box may overlap; the shape is their union.
    if (area.bubble) add_rounded_box(rows, *area.bubble, area.bubble_radius, size);
    return rows;
}

}  // namespace pemi::core
