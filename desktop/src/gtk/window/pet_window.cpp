/*
 * Carries out the Window interface's calls on the GTK window. Position, size and moves go to the
 * placement, click-through to the input shape and the drawn area to the clip; the rest asks GTK or
 * GDK directly. Lengths read from GDK here are logical and are multiplied by a scale factor on the
 * way out, while the placement's answers are physical already and pass through unchanged. Map and
 * configure events bring the clip and the input shape up to date with the window.
 */
#include "gtk/window/pet_window.hpp"

#include <cmath>

#include "gtk/support/ui_thread.hpp"

namespace pemi::gtk {
namespace {

int scale_of(GtkWindow* window) { return gtk_widget_get_scale_factor(GTK_WIDGET(window)); }

std::optional<core::Monitor> maybe_monitor(GdkMonitor* monitor) {
    if (!monitor) return std::nullopt;
    return physical_monitor(monitor);
}

}  // namespace

// At scale 2 the logical point (100, 50) becomes (200, 100).
core::Point scaled_point(int x, int y, int scale) { return {x * scale, y * scale}; }
core::Extent scaled_extent(int width, int height, int scale) {
    return {width * scale, height * scale};
}

// Uses the monitor's own scale factor, not the window's, for both the full bounds and the work
// area. A monitor without a model gets an empty name.
core::Monitor physical_monitor(GdkMonitor* monitor) {
    const int scale = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle bounds{};
    GdkRectangle work{};
    gdk_monitor_get_geometry(monitor, &bounds);
    gdk_monitor_get_workarea(monitor, &work);
    const char* model = gdk_monitor_get_model(monitor);
    return {
        .position = scaled_point(bounds.x, bounds.y, scale),
        .size = scaled_extent(bounds.width, bounds.height, scale),
        .scale_factor = static_cast<double>(scale),
        .name = model ? model : "",
        .work_position = scaled_point(work.x, work.y, scale),
        .work_size = scaled_extent(work.width, work.height, scale),
    };
}

void PetWindow::run_on_ui_thread(const std::function<void()>& work) {
    // `work` is captured by reference, so it has to run before this call returns.
    on_ui_thread([&work] {
        work();
        return true;
    });
}

void PetWindow::mapped() {
    m_clip.refresh();
    // In whole_window mode the input shape is not told of the mapping.
    if (m_shape_mode != core::InputShapeMode::whole_window) m_input.mapped();
}

void PetWindow::configured() {
    // A configure event may still come after `forget` has cleared the window; it is ignored.
    if (!m_window) return;
    m_placement->configured();
    m_input.resized();
    m_clip.refresh();
}

core::Result<std::optional<core::Monitor>> PetWindow::current_monitor_impl() {
    return m_placement->current_monitor();
}

core::Result<std::optional<core::Monitor>> PetWindow::primary_monitor_impl() {
    // GDK returns null when no monitor is set as primary, which becomes an empty optional rather
    // than an error.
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

core::Result<core::Point> PetWindow::outer_position_impl() { return m_placement->position(); }

core::Result<core::Extent> PetWindow::outer_size_impl() { return m_placement->size(); }

core::Result<core::Extent> PetWindow::inner_size_impl() {
    const int scale = scale_of(m_window);
    // Before the window is realized there is no GDK window to measure, so GTK's own idea of the
    // size stands in; both are logical and get the same scaling.
    if (GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(m_window)))
        return scaled_extent(gdk_window_get_width(gdk_window), gdk_window_get_height(gdk_window),
                             scale);
    int width = 0;
    int height = 0;
    gtk_window_get_size(m_window, &width, &height);
    return scaled_extent(width, height, scale);
}

core::Status PetWindow::set_outer_position_impl(core::Point position) {
    m_placement->move_to(position);
    return core::done();
}

core::Status PetWindow::set_size_impl(double width, double height) {
    // Stays logical, as the placement's `resize` expects, and is rounded to the nearest whole
    // pixel: 299.5 becomes 300.
    m_placement->resize(static_cast<int>(std::lround(width)),
                        static_cast<int>(std::lround(height)));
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
    // The position is left in GDK's logical root coordinates, which is what the move drag takes;
    // scaling it would shift the grab point.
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
    gtk_window_close(m_window);
    return core::done();
}

core::Status PetWindow::set_drawn_area_impl(const core::DrawnArea& area) {
    m_clip.set_area(area);
    return core::done();
}

core::Status PetWindow::announce_impl(const std::string& text) {
    if (!m_spoken) m_spoken = std::make_unique<SpokenLine>(m_window);
    m_spoken->say(text);
    return core::done();
}

}  // namespace pemi::gtk
