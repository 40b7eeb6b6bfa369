#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/geometry.hpp"

namespace pemi::core {

// A rectangle in one desktop space: an output's bounds, or a window's.
struct Bounds {
    Point position;
    Extent size;
};

// A layer surface anchored to the bottom-right corner of its output sits at
// its margins from those two edges; a margin below zero puts part of it past
// the edge. All values in the same pixels (GDK's logical ones).
struct Margins {
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const Margins&) const = default;
};

Point position_from_margins(const Bounds& output, Extent size, Margins margins);
Margins margins_for(const Bounds& output, Extent size, Point position);

// The output a window at `position` of `size` belongs on: the first one that
// holds its centre (halves kept, the right and bottom edges outside), or
// `current` when none does, so a window pushed past every edge stays where
// it was shown.
std::size_t output_for_window(std::span<const Bounds> outputs, Point position, Extent size,
                              std::size_t current);

}  // namespace pemi::core
