/*
 * Carries out the application's window calls on a GTK 3 window, scaling the positions and sizes it
 * reads up to physical pixels. Moves and resizes go to GTK and are also noted in m_requested,
 * which then takes part in answering the outer position and size. Moves and configure events
 * restart one timer, and when it runs out judge checks whether the last move was refused. The
 * _impl methods use m_window unchecked, while configured and judge, which start from events, test
 * it for null first.
 */
#include "gtk/pet_window.hpp"

#include <cmath>

#include "gtk/ui_thread.hpp"

namespace pemi::gtk {
namespace {

core::Point scaled(int x, int y, int scale) { return {x * scale, y * scale}; }
core::Extent scaled_extent(int width, int height, int scale) {
    return {width * scale, height * scale};
}

int scale_of(GtkWindow* window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }

// How long after the last move or configure event a window manager counts as
// having answered.
constexpr guint ANSWER_MS = 300;

// The frame's rectangle in logical pixels; for this undecorated window it is
// the window itself.
GdkRectangle frame_of(GtkWindow* window) {
    GdkRectangle frame{};
    // A widget has no GdkWindow until it is realized; until then GTK's own record of position and
    // size has to do.
    if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window))) {
        gdk_window_get_frame_extents(gdk_window, &frame);
        return frame;
    }
    gtk_window_get_position(window, &frame.x, &frame.y);
    gtk_window_get_size(window, &frame.width, &frame.height);
    return frame;
}

// A missing monitor is an empty value inside a successful result, not a failure.
std::optional<core::Monitor> maybe_monitor(GdkMonitor* monitor) {
    if (!monitor) return std::nullopt;
    return physical_monitor(monitor);
}

}  // namespace

core::Monitor physical_monitor(GdkMonitor* monitor) {
    // Both rectangles come in logical pixels and are multiplied by this monitor's own scale: 1920
    // x 1080 at scale 2 becomes 3840 x 2160.
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle bounds{};
    GdkRectangle work{};
    gdk_monitor_get_geometry(monitor, &bounds);
    gdk_monitor_get_workarea(monitor, &work);
    // GDK can return null here, and a string cannot be built from a null pointer, so an unknown
    // model becomes an empty name.
    const char* model = gdk_monitor_get_model(monitor);
    return {
        .position = scaled(bounds.x, bounds.y, scale),
        .size = scaled_extent(bounds.width, bounds.height, scale),
        .scale_factor = static_cast<double>(scale),
        .name = model ? model : "",
        .work_position = scaled(work.x, work.y, scale),
        .work_size = scaled_extent(work.width, work.height, scale),
    };
}

void PetWindow::run_on_ui_thread(const std::function<void()>& work) {
    // The lambda only borrows work, so this relies on on_ui_thread not returning before the lambda
    // has run.
    on_ui_thread([&work] {
        work();
        return true;
    });
}

void PetWindow::configured() {
    if (!m_window) return;
    const auto frame = frame_of(m_window);
    const int scale = scale_of(m_window);
    m_requested.observe(scaled(frame.x, frame.y, scale),
                        scaled_extent(frame.width, frame.height, scale));
    m_clip.refresh();
    judge_later();
}

// Restarts the wait instead of adding a second timer. With events at 0, 100 and 250 ms, judge runs
// once, at about 550 ms, when the window has settled.
void PetWindow::judge_later() {
    stop_judging();
    m_judge_source = g_timeout_add(ANSWER_MS, &PetWindow::judge, this);
}

void PetWindow::stop_judging() {
    // The timer holds a plain pointer to this object, so it must be removed before the object
    // goes. Zero means no timer is pending, which makes repeated calls harmless.
    if (m_judge_source) g_source_remove(m_judge_source);
    m_judge_source = 0;
}

gboolean PetWindow::judge(gpointer data) {
    auto& self = *static_cast<PetWindow*>(data);
    // Cleared before anything else: the source ends with this call, and m_refused may ask for a
    // new move, whose fresh timer id must not be overwritten afterwards.
    self.m_judge_source = 0;
    if (!self.m_window) return G_SOURCE_REMOVE;
    const auto frame = frame_of(self.m_window);
    if (self.m_requested.position_refused(scaled(frame.x, frame.y, scale_of(self.m_window))) &&
        self.m_refused)
        self.m_refused();
    return G_SOURCE_REMOVE;
}

core::Result<std::optional<core::Monitor>> PetWindow::current_monitor_impl() {
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(m_window));
    // An unrealized window is on no monitor yet, which is reported as an empty value.
    if (!gdk_window) return std::optional<core::Monitor>{};
    return maybe_monitor(
        gdk_display_get_monitor_at_window(gdk_window_get_display(gdk_window), gdk_window));
}

core::Result<std::optional<core::Monitor>> PetWindow::primary_monitor_impl() {
    return maybe_monitor(
        gdk_display_get_primary_monitor(gtk_widget_get_display(GTK_WIDGET(m_window))));
}

core::Result<std::vector<core::Monitor>> PetWindow::available_monitors_impl() {
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(m_window));
    std::vector<core::Monitor> monitors;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, i))
            monitors.push_back(physical_monitor(monitor));
    return monitors;
}

core::Result<double> PetWindow::scale_factor_impl() {
    return static_cast<double>(scale_of(m_window));
}

core::Result<core::Point> PetWindow::outer_position_impl() {
    const auto frame = frame_of(m_window);
    // The measured position is not returned as it is: m_requested weighs it, with the current
    // time, against a move still waiting to be applied.
    return m_requested.position(scaled(frame.x, frame.y, scale_of(m_window)),
                                core::RequestedGeometry::Clock::now());
}

core::Result<core::Extent> PetWindow::outer_size_impl() {
    const auto frame = frame_of(m_window);
    return m_requested.size(scaled_extent(frame.width, frame.height, scale_of(m_window)),
                            core::RequestedGeometry::Clock::now());
}

core::Result<core::Extent> PetWindow::inner_size_impl() {
    const int scale = scale_of(m_window);
    // Measured directly, without m_requested, so just after a resize this can still be the old
    // size while outer_size_impl already takes the request into account.
    if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(m_window)))
        return scaled_extent(gdk_window_get_width(gdk_window), gdk_window_get_height(gdk_window),
                             scale);
    int width = 0;
    int height = 0;
    gtk_window_get_size(m_window, &width, &height);
    return scaled_extent(width, height, scale);
}

core::Status PetWindow::set_outer_position_impl(core::Point position) {
    const int scale = scale_of(m_window);
    // GTK moves in whole logical pixels, so an odd physical position cannot be kept at scale 2:
    // 101 gives 50.5, rounds to 51 and lands at 102. Halves round away from zero, so -101 lands at
    // -102.
    const int x = static_cast<int>(std::lround(position.x / static_cast<double>(scale)));
    const int y = static_cast<int>(std::lround(position.y / static_cast<double>(scale)));
    gtk_window_move(m_window, x, y);
    // Notes the rounded position, not the one passed in. Otherwise 101 would be compared with a
    // frame at 102, and an obeyed move would look different from the request.
    m_requested.ask_position(scaled(x, y, scale), core::RequestedGeometry::Clock::now());
    judge_later();
    return core::done();
}

core::Status PetWindow::set_size_impl(double width, double height) {
    // Unlike a position, the size arrives in logical pixels, so it is only rounded here and scaled
    // just for the note in m_requested.
    const int w = static_cast<int>(std::lround(width));
    const int h = static_cast<int>(std::lround(height));
    gtk_window_resize(m_window, w, h);
    m_requested.ask_size(scaled_extent(w, h, scale_of(m_window)),
                         core::RequestedGeometry::Clock::now());
    return core::done();
}

core::Status PetWindow::set_ignore_cursor_events_impl(bool ignore) {
    return m_input.want_passing(ignore);
}

core::Status PetWindow::start_dragging_impl() {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(m_window)));
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return core::fail("no pointer");
    int x = 0;
    int y = 0;
    // These are root coordinates in logical pixels, just what the drag call expects, so no scaling
    // is done.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    gtk_window_begin_move_drag(m_window, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
    return core::done();
}

core::Status PetWindow::set_always_on_top_impl(bool on_top) {
    gtk_window_set_keep_above(m_window, on_top);
    return core::done();
}

core::Status PetWindow::minimize_impl() {
    gtk_window_iconify(m_window);
    return core::done();
}

core::Status PetWindow::close_impl() {
    // Only asks for closing, as the title bar's button would; m_window stays set until forget is
    // called.
    gtk_window_close(m_window);
    return core::done();
}

core::Status PetWindow::set_drawn_area_impl(const core::DrawnArea& area) {
    m_clip.set_area(area);
    return core::done();
}

}  // namespace pemi::gtk
