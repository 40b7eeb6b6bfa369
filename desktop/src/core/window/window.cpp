/*
 * Carries window calls from the caller's thread to a backend hook and brings the hook's result
 * back. The public methods differ only in the hook they name and the arguments they capture, while
 * on_window holds the check for a gone window and the hand-over of the answer. Hooks that a
 * backend does not override end in the defaults further down, which fail with the operation's
 * name.
 */
#include "core/window/window.hpp"

#include <cmath>

#include "core/window/drawn_area.hpp"

namespace pemi::core {
namespace {

Error window_gone() { return fail("the pet window no longer exists"); }

Error not_available(const char* operation) {
    return fail(std::string(operation) + " is not available");
}

}  // namespace

// The answer is a local that the lambda fills by reference, so run_on_ui_thread must not return
// while the work could still run. m_gone is read inside the lambda because it belongs to the UI
// thread. An answer still empty afterwards means the work never ran.
template <typename T, typename Hook>
Result<T> Window::on_window(Hook hook) {
    std::optional<Result<T>> answer;
    run_on_ui_thread([&] { answer.emplace(m_gone ? Result<T>(window_gone()) : hook()); });
    if (!answer) return window_gone();
    return std::move(*answer);
}

Result<std::optional<Monitor>> Window::current_monitor() {
    return on_window<std::optional<Monitor>>([this] { return current_monitor_impl(); });
}

Result<std::optional<Monitor>> Window::primary_monitor() {
    return on_window<std::optional<Monitor>>([this] { return primary_monitor_impl(); });
}

Result<std::vector<Monitor>> Window::available_monitors() {
    return on_window<std::vector<Monitor>>([this] { return available_monitors_impl(); });
}

Result<double> Window::scale_factor() {
    return on_window<double>([this] { return scale_factor_impl(); });
}

Result<Point> Window::outer_position() {
    return on_window<Point>([this] { return outer_position_impl(); });
}

Result<Extent> Window::outer_size() {
    return on_window<Extent>([this] { return outer_size_impl(); });
}

Result<Extent> Window::inner_size() {
    return on_window<Extent>([this] { return inner_size_impl(); });
}

Status Window::set_outer_position(Point position) {
    return on_window<Done>([this, position] { return set_outer_position_impl(position); });
}

Status Window::set_size(double width, double height) {
    // Infinity would pass the >= 1 tests, hence isfinite. A size of 0.5 by 200 fails here on the
    // caller's thread, before the gone check.
    if (!(std::isfinite(width) && std::isfinite(height) && width >= 1 && height >= 1))
        return fail("window size must be positive");
    return on_window<Done>([this, width, height] { return set_size_impl(width, height); });
}

Status Window::set_ignore_cursor_events(bool ignore) {
    return on_window<Done>([this, ignore] { return set_ignore_cursor_events_impl(ignore); });
}

Status Window::start_dragging() {
    return on_window<Done>([this] { return start_dragging_impl(); });
}

Status Window::set_always_on_top(bool on_top) {
    return on_window<Done>([this, on_top] { return set_always_on_top_impl(on_top); });
}

Status Window::minimize() {
    return on_window<Done>([this] { return minimize_impl(); });
}

Status Window::close() {
    return on_window<Done>([this] { return close_impl(); });
}

Status Window::set_drawn_area(const DrawnArea& area) {
    // Capturing the area by reference avoids a copy and relies on the caller being blocked until
    // the hook has returned.
    return on_window<Done>([this, &area] { return set_drawn_area_impl(area); });
}

// These defaults still run behind on_window, so a window that is gone reports that first.
Result<std::vector<Monitor>> Window::available_monitors_impl() {
    return not_available("available_monitors");
}
Status Window::start_dragging_impl() { return not_available("start_dragging"); }
Status Window::set_always_on_top_impl(bool) { return not_available("set_always_on_top"); }
Status Window::minimize_impl() { return not_available("minimize"); }
Status Window::close_impl() { return not_available("close"); }
Status Window::set_drawn_area_impl(const DrawnArea&) { return not_available("set_drawn_area"); }

Status Window::announce(const std::string& text) {
    return on_window<Done>([this, &text] { return announce_impl(text); });
}

Status Window::announce_impl(const std::string&) { return not_available("announce"); }

}  // namespace pemi::core
