#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "core/requested_geometry.hpp"
#include "core/window.hpp"
#include "gtk/input_shape.hpp"
#include "gtk/shape_clip.hpp"

namespace pemi::gtk {

// The pet window as the application sees it. GTK speaks logical pixels; this
// class converts to and from the physical pixels of the Window interface.
class PetWindow final : public core::Window {
public:
    explicit PetWindow(GtkWindow* window) : m_window(window), m_clip(window), m_input(window) {}
    ~PetWindow() override { stop_judging(); }
    PetWindow(const PetWindow&) = delete;
    PetWindow& operator=(const PetWindow&) = delete;

    // The toplevel is gone: every later call fails. UI thread only.
    void forget() {
        stop_judging();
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
    // The window was mapped, or the screen's compositing changed. UI thread only.
    void refresh_clip() { m_clip.refresh(); }
    // Called when the window manager put the window somewhere other than the
    // page asked (GNOME keeps windows wholly on screen), so the page can take
    // the real position. UI thread only.
    void on_refused_move(std::function<void()> refused) { m_refused = std::move(refused); }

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

private:
    // Judges the last move once the window manager has had a while to answer.
    void judge_later();
    void stop_judging();
    static gboolean judge(gpointer self);

    // The GTK window, which GTK owns; null once destroyed.
    GtkWindow* m_window;
    // Moves and resizes asked for that the window manager has not applied yet.
    core::RequestedGeometry m_requested;
    ShapeClip m_clip;
    InputShape m_input;
    std::function<void()> m_refused;
    guint m_judge_source = 0;
};

// A GDK monitor in physical pixels.
core::Monitor physical_monitor(GdkMonitor* monitor);

}  // namespace pemi::gtk
