#pragma once

#include <gtk/gtk.h>

#include "shell/window.hpp"

namespace pemi::gtk {

// The pet window as the application sees it. GTK speaks logical pixels; this
// class converts to and from the physical pixels of the Window interface.
class PetWindow final : public Window {
public:
    explicit PetWindow(GtkWindow* window) : m_window(window) {}

    // The toplevel is gone: every later call fails. UI thread only.
    void forget() { m_window = nullptr; }

    Result<std::optional<Monitor>> current_monitor() override;
    Result<std::optional<Monitor>> primary_monitor() override;
    Result<double> scale_factor() override;
    Result<Point> outer_position() override;
    Result<Extent> outer_size() override;
    Result<Extent> inner_size() override;
    Status set_outer_position(Point position) override;
    Status set_size(double width, double height) override;
    Status set_ignore_cursor_events(bool ignore) override;
    Status start_dragging() override;
    Status set_always_on_top(bool on_top) override;
    Status minimize() override;
    Status close() override;

private:
    // The GTK window, which GTK owns; null once destroyed.
    GtkWindow* m_window;
};

// A GDK monitor in physical pixels.
Monitor physical_monitor(GdkMonitor* monitor);

}  // namespace pemi::gtk
