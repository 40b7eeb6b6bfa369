#pragma once

#include <cstdint>
#include <string>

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

// A window's place on the desktop: physical pixels, one desktop space.
struct ScreenRect {
    Point position;
    Extent size;
};

struct Monitor {
    Point position;
    Extent size;
    double scale_factor = 1.0;
    std::string name;
    Point work_position;
    Extent work_size;
};

}  // namespace pemi::core
