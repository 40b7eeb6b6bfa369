#include "main/start_corner.hpp"

#include <cmath>

namespace pemi_pet {

namespace {

// 32-bit signed arithmetic that wraps instead of overflowing: the sum is taken
// wide and brought back to 32 bits modulo 2^32.
std::int32_t wrap32(std::int64_t value) { return static_cast<std::int32_t>(value); }

std::optional<pemi::core::Monitor> named(
    const pemi::core::Result<std::optional<pemi::core::Monitor>>& query) {
    return query.ok() ? query.value() : std::nullopt;
}

}  // namespace

std::int32_t corner_margin(double scale_factor) {
    // std::lround rounds halves away from zero.
    return static_cast<std::int32_t>(std::lround(scale_factor * CORNER_MARGIN_LOGICAL));
}

pemi::core::Point corner_position(const pemi::core::Monitor& monitor, pemi::core::Extent window) {
    const std::int64_t margin = corner_margin(monitor.scale_factor);
    return {
        wrap32(std::int64_t{monitor.position.x} + monitor.size.width - window.width - margin),
        wrap32(std::int64_t{monitor.position.y} + monitor.size.height - window.height - margin),
    };
}

std::optional<pemi::core::Monitor> choose_monitor(pemi::core::Window& window) {
    if (auto current = named(window.current_monitor())) return current;
    return named(window.primary_monitor());
}

void place_in_corner(pemi::core::Window& window) {
    const auto monitor = choose_monitor(window);
    if (!monitor) return;
    const auto size = window.outer_size();
    if (!size) return;
    (void)window.set_outer_position(corner_position(*monitor, *size));
}

}  // namespace pemi_pet
