#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "core/window/window.hpp"
#include "gtk/window/input_shape.hpp"
#include "gtk/window/placement.hpp"
#include "gtk/window/shape_clip.hpp"
#include "gtk/window/spoken_line.hpp"

namespace pemi::gtk {

// The pet window as the application sees it. GTK speaks logical pixels; this
// class converts to and from the physical pixels of the Window interface.
// Where it sits, and how it moves, is its placement's business.
class PetWindow final : public core::Window {
public:
    PetWindow(GtkWindow* window, std::unique_ptr<Placement> placement)
        : m_window(window),
          m_placement(std::move(placement)),
          m_shape_mode(m_placement->input_shape_mode()),
          m_clip(window),
          m_input(window, m_shape_mode) {}

    // The toplevel is gone: every later call fails. UI thread only.
    void forget() {
        m_placement->forget();
        m_window = nullptr;
        m_clip.forget();
        m_input.forget();
        mark_gone();
    }
    // While there is no page, every click passes through the whole window,
    // whatever the watcher asks; released once a page has loaded. UI thread only.
    void hold_click_through() { m_input.hold_passing(); }
    void release_click_through() { m_input.release(); }
    // The window's geometry changed (a configure event). UI thread only.
    void configured();
    // The window was mapped. UI thread only.
    void mapped();
    // A close not of Pemi's asking that the window outlives. UI thread only.
    void surface_closed() {
        if (m_window) m_placement->surface_closed();
    }
    // The screen's compositing changed. UI thread only.
    void refresh_clip() { m_clip.refresh(); }
    // Where the cursor is, as far as the window system tells. UI thread only.
    core::Result<core::CursorPoint> cursor() { return m_placement->cursor(); }
    void take_keyboard_focus(std::string_view startup_id) {
        if (m_window) m_placement->take_keyboard_focus(startup_id);
    }
    // Fixed with the placement: callable from any thread.
    core::InputShapeMode input_shape_mode() const { return m_shape_mode; }

protected:
    void run_on_ui_thread(const std::function<void()>& work) override;

    core::Result<std::optional<core::Monitor>> current_monitor_impl() override;
    core::Result<std::optional<core::Monitor>> primary_monitor_impl() override;
    core::Result<std::vector<core::Monitor>> available_monitors_impl() override;
    core::Result<double> scale_factor_impl() override;
    core::Result<core::Point> outer_position_impl() override;
    core::Result<core::Extent> outer_size_impl() override;
    core::Result<core::Extent> inner_size_impl() override;
    core::Status set_outer_position_impl(core::Point position) override;
    core::Status set_size_impl(double width, double height) override;
    core::Status set_ignore_cursor_events_impl(bool ignore) override;
    core::Status start_dragging_impl() override;
    core::Status set_always_on_top_impl(bool on_top) override;
    core::Status minimize_impl() override;
    core::Status close_impl() override;
    core::Status set_drawn_area_impl(const core::DrawnArea& area) override;
    core::Status announce_impl(const std::string& text) override;

private:
    // The GTK window, which GTK owns; null once destroyed.
    GtkWindow* m_window;
    std::unique_ptr<Placement> m_placement;
    const core::InputShapeMode m_shape_mode;
    ShapeClip m_clip;
    std::unique_ptr<SpokenLine> m_spoken;  // made at the first line
    InputShape m_input;
};

// A GDK monitor in physical pixels.
core::Monitor physical_monitor(GdkMonitor* monitor);
// Logical pixels to physical ones.
core::Point scaled_point(int x, int y, int scale);
core::Extent scaled_extent(int width, int height, int scale);

}  // namespace pemi::gtk
