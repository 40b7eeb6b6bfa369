#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.hpp"
#include "core/result.hpp"

namespace pemi::core {
struct DrawnArea;
}

namespace pemi::core {

// What the application needs from its pet window. Every call may be made from
// any thread. Here, on the platform-neutral side, each call checks its
// arguments and whether the window still exists, once for every backend; it
// then runs the backend's hook on the UI thread, and the caller blocks until
// the UI thread has answered. A backend implements only the protected hooks:
// one that hops to its UI thread, and one `*_impl` per operation.
class Window {
public:
    virtual ~Window() = default;

    Result<std::optional<Monitor>> current_monitor();
    Result<std::optional<Monitor>> primary_monitor();
    Result<std::vector<Monitor>> available_monitors();
    Result<double> scale_factor();
    Result<Point> outer_position();
    Result<Extent> outer_size();
    Result<Extent> inner_size();
    Status set_outer_position(Point position);
    // Logical pixels.
    Status set_size(double width, double height);
    // true: mouse events pass through to whatever lies below the window.
    Status set_ignore_cursor_events(bool ignore);
    // Hands the move to the window manager while the pressed button is held.
    Status start_dragging();
    Status set_always_on_top(bool on_top);
    Status minimize();
    Status close();
    // What the page draws: where no compositor blends the window over the
    // desktop, the window is clipped to it.
    Status set_drawn_area(const DrawnArea& area);
    // Tells assistive technology a line Pemi says, without taking the focus.
    Status announce(const std::string& text);

protected:
    // The backend's window is gone: every later call fails without reaching a
    // hook. UI thread only.
    void mark_gone() { m_gone = true; }

    // Runs `work` on the UI thread, in place when called there, and returns
    // once it has run: the one place where a backend crosses threads. A call
    // whose work never ran fails as if the window were gone.
    virtual void run_on_ui_thread(const std::function<void()>& work) = 0;

    // Called on the UI thread, only while the window exists, with checked arguments.
    virtual Result<std::optional<Monitor>> current_monitor_impl() = 0;
    virtual Result<std::optional<Monitor>> primary_monitor_impl() = 0;
    virtual Result<double> scale_factor_impl() = 0;
    virtual Result<Point> outer_position_impl() = 0;
    virtual Result<Extent> outer_size_impl() = 0;
    virtual Result<Extent> inner_size_impl() = 0;
    virtual Status set_outer_position_impl(Point position) = 0;
    virtual Status set_size_impl(double width, double height) = 0;
    virtual Status set_ignore_cursor_events_impl(bool ignore) = 0;

    // Further operations the page may be granted; a backend without them says so.
    virtual Result<std::vector<Monitor>> available_monitors_impl();
    virtual Status start_dragging_impl();
    virtual Status set_always_on_top_impl(bool on_top);
    virtual Status minimize_impl();
    virtual Status close_impl();
    virtual Status set_drawn_area_impl(const DrawnArea& area);
    virtual Status announce_impl(const std::string& text);

private:
    template <typename T, typename Hook>
    Result<T> on_window(Hook hook);

    bool m_gone = false;  // UI thread only
};

}  // namespace pemi::core
