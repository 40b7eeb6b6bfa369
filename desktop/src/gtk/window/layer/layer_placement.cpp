#include "gtk/window/layer/layer_placement.hpp"

#include <gtk-layer-shell/gtk-layer-shell.h>

#include <algorithm>
#include <cmath>

#include "gtk/window/pet_window.hpp"

namespace pemi::gtk {
namespace {

constexpr const char* LAYER_NAMESPACE = "pemi";

std::vector<GdkMonitor*> outputs_of(GdkDisplay* display) {
    std::vector<GdkMonitor*> outputs;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i)
        if (GdkMonitor* monitor = gdk_display_get_monitor(display, i)) outputs.push_back(monitor);
    return outputs;
}

core::Bounds bounds_of(GdkMonitor* monitor) {
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    return {{geometry.x, geometry.y}, {geometry.width, geometry.height}};
}

GdkMonitor* first_output(GdkDisplay* display) {
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
    return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

GObjectPtr<GdkMonitor> held(GdkMonitor* monitor) {
    return GObjectPtr<GdkMonitor>(monitor ? GDK_MONITOR(g_object_ref(monitor)) : nullptr);
}

int rounded(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

LayerPlacement::LayerPlacement(GtkWindow* window, int width, int height)
    : m_window(window), m_size{width, height} {
    gtk_layer_init_for_window(window);
    gtk_layer_set_namespace(window, LAYER_NAMESPACE);
    // Full-screen windows cover the top layer: Pemi steps aside for them.
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_TOP);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_RIGHT, TRUE);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_BOTTOM, TRUE);
    // Margins count from the output's full bounds, as on X11, not from the
    // room panels leave.
    gtk_layer_set_exclusive_zone(window, -1);
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
    // A layer surface is as large as its window asks to be, and a default size
    // asks for nothing.
    gtk_widget_set_size_request(GTK_WIDGET(window), width, height);
    m_output = held(first_output(gtk_widget_get_display(GTK_WIDGET(window))));
    if (m_output) {
        gtk_layer_set_monitor(window, m_output.get());
        m_asked = core::position_from_margins(bounds_of(m_output.get()), m_size, m_margins);
        m_shown = m_asked;
    }
    // A frame committed to the compositor carries the margins last set: after
    // GDK's own realize handler, which commits.
    g_signal_connect_after(
        window, "realize", G_CALLBACK(+[](GtkWidget* widget, gpointer data) {
            GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(widget));
            g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](gpointer self) {
                                         static_cast<LayerPlacement*>(self)->committed();
                                     }),
                                     data);
        }),
        this);
    g_signal_connect_swapped(
        gtk_widget_get_display(GTK_WIDGET(window)), "monitor-removed",
        G_CALLBACK(+[](gpointer self) { static_cast<LayerPlacement*>(self)->outputs_changed(); }),
        this);
    g_signal_connect_swapped(
        gtk_widget_get_display(GTK_WIDGET(window)), "monitor-added",
        G_CALLBACK(+[](gpointer self) { static_cast<LayerPlacement*>(self)->map_again(); }), this);
    m_pointer.emplace(window, LayerPointer::Surface{
                                  .shown_origin = [this] { return m_shown; },
                                  .button_held = [this](bool held) { set_button_held(held); },
                              });
    m_pointer->install();
}

// A layer surface that takes keys on demand gets them when clicked; asked for
// them, it takes them exclusively for a moment, which the compositor answers
// by focusing it, and then on demand again, so a click elsewhere moves the
// keyboard on as before.
void LayerPlacement::take_keyboard_focus(std::string_view) {
    if (!m_window) return;
    gtk_layer_set_keyboard_mode(m_window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
    if (m_keys_on_demand) g_source_remove(m_keys_on_demand);
    m_keys_on_demand = g_timeout_add(
        KEYS_EXCLUSIVE_MS,
        [](gpointer self) {
            auto& placement = *static_cast<LayerPlacement*>(self);
            placement.m_keys_on_demand = 0;
            if (placement.m_window)
                gtk_layer_set_keyboard_mode(placement.m_window,
                                            GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
            return G_SOURCE_REMOVE;
        },
        this);
}

void LayerPlacement::forget() {
    m_window = nullptr;
    if (m_keys_on_demand) g_source_remove(m_keys_on_demand);
    m_keys_on_demand = 0;
    m_pointer->forget();
    if (m_remap) g_source_remove(m_remap);
    m_remap = 0;
}

void LayerPlacement::surface_closed() {
    m_closed = true;
    // The output's removal may still be on its way: the surface is made again
    // once the closing has been handled, by then with the outputs current.
    if (!m_remap)
        m_remap = g_idle_add(
            +[](gpointer self) -> gboolean {
                auto& placement = *static_cast<LayerPlacement*>(self);
                placement.m_remap = 0;
                placement.map_again();
                return G_SOURCE_REMOVE;
            },
            this);
}

void LayerPlacement::map_again() {
    if (!m_window || !m_closed) return;
    outputs_changed();
    // With no output at all, the surface waits for one to come.
    if (!output()) return;
    m_closed = false;
    // A window hidden meanwhile (stepping aside) gets its new surface when it
    // shows again.
    if (!gtk_widget_get_visible(GTK_WIDGET(m_window))) return;
    gtk_widget_hide(GTK_WIDGET(m_window));
    gtk_widget_show(GTK_WIDGET(m_window));
}

core::Result<core::CursorPoint> LayerPlacement::cursor() {
    if (auto seen = m_pointer->last_seen()) return *seen;
    return core::fail("the pointer has not been over Pemi");
}

int LayerPlacement::scale() const { return gtk_widget_get_scale_factor(GTK_WIDGET(m_window)); }

GdkMonitor* LayerPlacement::output() {
    const auto present = outputs_of(gtk_widget_get_display(GTK_WIDGET(m_window)));
    if (m_output && std::ranges::find(present, m_output.get()) != present.end())
        return m_output.get();
    return nullptr;
}

std::optional<core::Monitor> LayerPlacement::current_monitor() {
    GdkMonitor* monitor = output();
    if (!monitor) return std::nullopt;
    return physical_monitor(monitor);
}

core::Point LayerPlacement::position() {
    const int s = scale();
    GdkMonitor* monitor = output();
    if (!monitor) return scaled_point(m_asked.x, m_asked.y, s);
    const auto at = core::position_from_margins(bounds_of(monitor), m_size, m_margins);
    return scaled_point(at.x, at.y, s);
}

core::Extent LayerPlacement::size() { return scaled_extent(m_size.width, m_size.height, scale()); }

void LayerPlacement::move_to(core::Point position) {
    const double s = scale();
    m_asked = {rounded(position.x / s), rounded(position.y / s)};
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(m_window));
    const auto present = outputs_of(display);
    if (present.empty()) return;
    if (!m_held) {
        std::vector<core::Bounds> bounds;
        for (GdkMonitor* monitor : present) bounds.push_back(bounds_of(monitor));
        const auto current = std::ranges::find(present, m_output.get());
        const std::size_t index =
            current == present.end() ? 0 : static_cast<std::size_t>(current - present.begin());
        GdkMonitor* wanted = present[core::output_for_window(bounds, m_asked, m_size, index)];
        if (wanted != m_output.get()) {
            m_output = held(wanted);
            gtk_layer_set_monitor(m_window, wanted);
        }
    }
    apply_margins();
}

void LayerPlacement::resize(int width, int height) {
    m_size = {width, height};
    gtk_widget_set_size_request(GTK_WIDGET(m_window), width, height);
    gtk_window_resize(m_window, width, height);
    // The top-left stays where it was, as an X11 window's does.
    apply_margins();
}

void LayerPlacement::apply_margins() {
    GdkMonitor* monitor = output();
    if (!monitor) return;
    m_margins = core::margins_for(bounds_of(monitor), m_size, m_asked);
    gtk_layer_set_margin(m_window, GTK_LAYER_SHELL_EDGE_RIGHT, m_margins.right);
    gtk_layer_set_margin(m_window, GTK_LAYER_SHELL_EDGE_BOTTOM, m_margins.bottom);
}

void LayerPlacement::committed() {
    if (!m_window) return;
    GdkMonitor* monitor = output();
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(m_window));
    if (!monitor || !gdk_window) return;
    const core::Extent shown{gdk_window_get_width(gdk_window), gdk_window_get_height(gdk_window)};
    m_shown = core::position_from_margins(bounds_of(monitor), shown, m_margins);
}

void LayerPlacement::set_button_held(bool held_now) {
    if (m_held == held_now) return;
    m_held = held_now;
    if (!m_held) move_to(scaled_point(m_asked.x, m_asked.y, scale()));
}

void LayerPlacement::outputs_changed() {
    if (!m_window || output()) return;
    GdkMonitor* other = first_output(gtk_widget_get_display(GTK_WIDGET(m_window)));
    if (!other) return;
    m_output = held(other);
    gtk_layer_set_monitor(m_window, other);
    // The same offset from the new output's corner; the page then tucks
    // the pet against that output's edges.
    m_asked = core::position_from_margins(bounds_of(other), m_size, m_margins);
    apply_margins();
}

}  // namespace pemi::gtk
