#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

#include "core/app/app_handle.hpp"
#include "core/window/drawn_area.hpp"
#include "core/window/input_shape_mode.hpp"

namespace pemi_pet {

inline constexpr std::chrono::milliseconds WATCHER_PERIOD{60};
inline constexpr double HIT_RADIUS_FACTOR = pemi::core::ORB_RADIUS_FACTOR;

// What the watcher last told the window. Before the first cycle the window
// catches everywhere by default, but nothing has been applied yet.
enum class Applied { none_yet, catching, passing };

// True when the cursor lies in the orb's circle: centred on the window (halves
// kept), radius 0.42 × the smaller side. A cursor exactly on the circle is in.
bool inside_orb(pemi::core::CursorPoint cursor, pemi::core::Point position,
                pemi::core::Extent size);

// Everything the watcher thread owns. The app handle must outlive the thread; it
// lives until the process ends.
struct WatcherContext {
    std::shared_ptr<pemi::core::Window> window;
    pemi::core::AppHandle& app;
    std::shared_ptr<std::atomic<bool>> interactive;
    pemi::core::InputShapeMode mode = pemi::core::InputShapeMode::whole_window;
};

// One watcher cycle at a time, over the applied state. Each call on the window
// or app handle blocks until the UI thread has carried it out.
class Watcher {
public:
    explicit Watcher(WatcherContext context) : m_context(std::move(context)) {}

    void cycle();
    void wait_until_shown() { m_context.app.wait_until_shown(); }
    Applied applied() const { return m_applied; }

private:
    void apply(Applied wanted);

    WatcherContext m_context;
    Applied m_applied = Applied::none_yet;
};

// A clock and a sleep that may return early (a signal, a spurious wake-up).
struct Pace {
    std::function<std::chrono::steady_clock::time_point()> now;
    std::function<void(std::chrono::steady_clock::duration)> sleep_for;
};

Pace real_pace();

// Sleeps the whole period: a sleep cut short goes on for the time that remains.
void sleep_period(const Pace& pace, std::chrono::steady_clock::duration period);

// One period: sleep, wait while the window is off the screen, cycle.
void watch_once(Watcher& watcher, const Pace& pace);
// Watches forever.
[[noreturn]] void run_watcher(Watcher watcher, const Pace& pace);

}  // namespace pemi_pet
