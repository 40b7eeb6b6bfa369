#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/result.hpp"

namespace pemi::core {

// Physical pixels, one desktop space, y downwards.
struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

struct Extent {
    std::int32_t width = 0;
    std::int32_t height = 0;
};

struct CursorPoint {
    double x = 0;
    double y = 0;
};

struct Monitor {
    Point position;
    Extent size;
    double scale_factor = 1.0;
    std::string name;
    Point work_position;
    Extent work_size;
};

// What the application needs from its pet window. Every call may be made from
// any thread: a backend carries it out on the UI thread and blocks the caller
// until the UI thread has answered.
class Window {
public:
    virtual ~Window() = default;

    virtual Result<std::optional<Monitor>> current_monitor() = 0;
    virtual Result<std::optional<Monitor>> primary_monitor() = 0;
    virtual Result<double> scale_factor() = 0;
    virtual Result<Point> outer_position() = 0;
    virtual Result<Extent> outer_size() = 0;
    virtual Result<Extent> inner_size() = 0;
    virtual Status set_outer_position(Point position) = 0;
    // Logical pixels.
    virtual Status set_size(double width, double height) = 0;
    // true: mouse events pass through to whatever lies below the window.
    virtual Status set_ignore_cursor_events(bool ignore) = 0;

    // Further operations the page may be granted; a backend without them says so.
    virtual Result<std::vector<Monitor>> available_monitors() {
        return fail("available_monitors is not available");
    }
    virtual Status start_dragging() { return fail("start_dragging is not available"); }
    virtual Status set_always_on_top(bool) { return fail("set_always_on_top is not available"); }
    virtual Status minimize() { return fail("minimize is not available"); }
    virtual Status close() { return fail("close is not available"); }
};

}  // namespace pemi::core
