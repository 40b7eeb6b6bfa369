#include "main/watcher.hpp"

#include <algorithm>
#include <thread>

namespace pemi_pet {

bool inside_orb(pemi::core::CursorPoint cursor, pemi::core::Point position,
                pemi::core::Extent size) {
    const double centre_x = position.x + size.width / 2.0;
    const double centre_y = position.y + size.height / 2.0;
    const double radius = HIT_RADIUS_FACTOR * std::min(size.width, size.height);
    const double dx = cursor.x - centre_x;
    const double dy = cursor.y - centre_y;
    return dx * dx + dy * dy <= radius * radius;
}

void Watcher::cycle() {
    if (m_context.interactive->load(std::memory_order_relaxed)) {
        apply(Applied::catching);
        return;
    }
    // Passing leaves the orb's circle catching: no cursor to follow.
    if (m_context.mode == pemi::core::InputShapeMode::orb) {
        apply(Applied::passing);
        return;
    }
    auto& window = *m_context.window;
    const auto cursor = m_context.app.cursor_position();
    if (!cursor) return;
    const auto position = window.outer_position();
    if (!position) return;
    const auto size = window.inner_size();
    if (!size) return;
    apply(inside_orb(*cursor, *position, *size) ? Applied::catching : Applied::passing);
}

void Watcher::apply(Applied wanted) {
    if (m_applied == wanted) return;
    // A failed setter still counts as applied: it is retried only when the
    // wanted state changes again, never every cycle.
    (void)m_context.window->set_ignore_cursor_events(wanted == Applied::passing);
    m_applied = wanted;
}

Pace real_pace() {
    return {
        [] { return std::chrono::steady_clock::now(); },
        [](std::chrono::steady_clock::duration time) { std::this_thread::sleep_for(time); },
    };
}

void sleep_period(const Pace& pace, std::chrono::steady_clock::duration period) {
    const auto until = pace.now() + period;
    for (auto now = pace.now(); now < until; now = pace.now()) pace.sleep_for(until - now);
}

void watch_once(Watcher& watcher, const Pace& pace) {
    sleep_period(pace, WATCHER_PERIOD);
    // A hidden window cannot be clicked: nothing to follow until it shows,
    // and then at once.
    watcher.wait_until_shown();
    watcher.cycle();
}

void run_watcher(Watcher watcher, const Pace& pace) {
    for (;;) watch_once(watcher, pace);
}

}  // namespace pemi_pet
