/*
 * Moves, sizes and reports the pet's window on X11, converting between GTK's logical pixels and
 * the physical ones its callers see. A move or resize is passed to GTK and also recorded in
 * m_requested, which position() and size() consult together with the frame's present rectangle.
 * Moves and configure events restart one shared timer, whose callback checks whether the last move
 * was refused. That timer holds a bare pointer to the object, so forget() and the destructor both
 * cancel it.
 */
#include "gtk/window/x11/x11_placement.hpp"

#include <cmath>

#include "gtk/window/pet_window.hpp"
#include "gtk/window/x11/x11_time.hpp"
#include "gtk/window/x11/xwayland.hpp"

namespace pemi::gtk {
namespace {

int scale_of(GtkWindow* window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }

// How long after the last move or configure event a window manager counts as
// having answered.
constexpr guint ANSWER_MS = 300;

// The frame's rectangle in logical pixels; for this undecorated window it is
// the window itself.
GdkRectangle frame_of(GtkWindow* window) {
    GdkRectangle frame{};
    // The GdkWindow exists once the window is realized; before that, GTK's own record of position
    // and size has to serve.
    if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window))) {
        gdk_window_get_frame_extents(gdk_window, &frame);
        return frame;
    }
    gtk_window_get_position(window, &frame.x, &frame.y);
    gtk_window_get_size(window, &frame.width, &frame.height);
    return frame;
}

}  // namespace

// The shape mode is settled once, here, by asking the window's display about XWayland, which is
// why the display must already be open.
X11Placement::X11Placement(GtkWindow* window)
    : m_window(window),
      m_shape_mode(
          core::choose_input_shape_mode(core::DisplayBackend::x11, x_server_is_xwayland(window))) {}

std::optional<core::Monitor> X11Placement::current_monitor() {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(m_window));
    if (!gdk_window) return std::nullopt;
    GdkMonitor* monitor =
        gdk_display_get_monitor_at_window(gdk_window_get_display(gdk_window), gdk_window);
    if (!monitor) return std::nullopt;
    return physical_monitor(monitor);
}

core::Point X11Placement::position() {
    const auto frame = frame_of(m_window);
    return m_requested.position(scaled_point(frame.x, frame.y, scale_of(m_window)),
                                core::RequestedGeometry::Clock::now());
}

core::Extent X11Placement::size() {
    const auto frame = frame_of(m_window);
    return m_requested.size(scaled_extent(frame.width, frame.height, scale_of(m_window)),
                            core::RequestedGeometry::Clock::now());
}

void X11Placement::move_to(core::Point position) {
    const int scale = scale_of(m_window);
    // GTK takes whole logical pixels, so an odd physical position cannot be met exactly at scale
    // 2: x = 101 gives 50.5, which lround makes 51. The request recorded below is built from that
    // 51 and not from 101, so rounding alone does not look like a refusal.
    const int x = static_cast<int>(std::lround(position.x / static_cast<double>(scale)));
    const int y = static_cast<int>(std::lround(position.y / static_cast<double>(scale)));
    gtk_window_move(m_window, x, y);
    m_requested.ask_position(scaled_point(x, y, scale), core::RequestedGeometry::Clock::now());
    judge_later();
}

// Unlike move_to, this takes logical pixels: they go to GTK unchanged and are scaled just for the
// record. No judgment is started here, since judge() looks at positions and not at sizes.
void X11Placement::resize(int width, int height) {
    gtk_window_resize(m_window, width, height);
    m_requested.ask_size(scaled_extent(width, height, scale_of(m_window)),
                         core::RequestedGeometry::Clock::now());
}

// Hands the frame's real rectangle to m_requested, then puts the judgment off again, as the window
// manager may not have finished.
void X11Placement::configured() {
    const auto frame = frame_of(m_window);
    const int scale = scale_of(m_window);
    m_requested.observe(scaled_point(frame.x, frame.y, scale),
                        scaled_extent(frame.width, frame.height, scale));
    judge_later();
}

void X11Placement::judge_later() {
    // Dropping the earlier timer makes the wait count from the latest event: a move at 0 ms and a
    // configure event at 200 ms lead to one judgment, at about 500 ms.
    stop_judging();
    m_judge_source = g_timeout_add(ANSWER_MS, &X11Placement::judge, this);
}

void X11Placement::stop_judging() {
    // Zero means no timer is pending; GLib complains when asked to remove a source that no longer
    // exists.
    if (m_judge_source) g_source_remove(m_judge_source);
    m_judge_source = 0;
}

gboolean X11Placement::judge(gpointer data) {
    auto& self = *static_cast<X11Placement*>(data);
    // Cleared before m_refused runs: that callback may move the window again, and the new timer's
    // id must not be overwritten afterwards.
    self.m_judge_source = 0;
    if (!self.m_window) return G_SOURCE_REMOVE;
    const auto frame = frame_of(self.m_window);
    // m_refused stays empty until on_refused_move is called, and calling an empty std::function
    // throws.
    if (self.m_requested.position_refused(
            scaled_point(frame.x, frame.y, scale_of(self.m_window))) &&
        self.m_refused)
        self.m_refused();
    return G_SOURCE_REMOVE;
}

core::Result<core::CursorPoint> X11Placement::cursor() {
    GdkDisplay* display = gdk_display_get_default();
    if (!display) return core::fail("no display");
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return core::fail("no pointer");
    double x = 0;
    double y = 0;
    gdk_device_get_position_double(pointer, nullptr, &x, &y);
    // GDK reports the pointer in logical pixels, so the root window's scale turns it into physical
    // ones: 400.5 at scale 2 becomes 801.
    const double scale = gdk_window_get_scale_factor(gdk_get_default_root_window());
    return core::CursorPoint{x * scale, y * scale};
}

// With a startup notification id the window takes the focus at the time the
// id carries, which the window manager weighs against the user's last input;
// without one, at the X server's current time, which no earlier input can
// outrank.
void X11Placement::take_keyboard_focus(std::string_view startup_id) {
    // forget() leaves the pointer null, and a focus request may still come after it.
    if (!m_window) return;
    if (!startup_id.empty()) {
        gtk_window_set_startup_id(m_window, std::string(startup_id).c_str());
        return;
    }
    gtk_window_present_with_time(m_window,
                                 x11_server_time(gtk_widget_get_window(GTK_WIDGET(m_window))));
}

}  // namespace pemi::gtk
