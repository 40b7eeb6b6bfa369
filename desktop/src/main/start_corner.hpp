#pragma once

#include <cstdint>
#include <optional>

#include "core/window/window.hpp"

namespace pemi_pet {

// Inset of the start position from the monitor's right and bottom edges.
inline constexpr int CORNER_MARGIN_LOGICAL = 24;

// The margin in physical pixels: scale × 24, halves rounded away from zero.
std::int32_t corner_margin(double scale_factor);

// Top-left that puts a window of `window` size into the monitor's bottom-right
// corner. Uses the full monitor bounds, not the work area.
pemi::core::Point corner_position(const pemi::core::Monitor& monitor, pemi::core::Extent window);

// The window's current monitor, else the primary one, else none.
std::optional<pemi::core::Monitor> choose_monitor(pemi::core::Window& window);

// Moves the window into the bottom-right corner of its monitor. Does nothing
// when no monitor is known or the window's size cannot be read; a failed move
// is ignored.
void place_in_corner(pemi::core::Window& window);

}  // namespace pemi_pet
