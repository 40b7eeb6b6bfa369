#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "gtk/backend_state.hpp"
#include "gtk/page_events.hpp"
#include "gtk/self_placement.hpp"
#include "gtk/x11_placement.hpp"

namespace pemi::gtk {
namespace {

gboolean paint_transparent(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return FALSE;
}

void run_setup_once(BackendState& backend) {
    if (backend.setup_called) return;
    backend.setup_called = true;
    if (!backend.app.setup) return;
    if (auto status = backend.app.setup(*backend.app_handle); !status) {
        backend.failure = status.error();
        quit_app(backend);
    }
}

// openbox may clamp a position asked for before the window is mapped, so the
// setup hook, which places the window, waits for the map.
gboolean on_mapped(GtkWidget*, GdkEvent*, gpointer data) {
    auto& backend = *static_cast<BackendState*>(data);
    backend.pet_window->refresh_clip();
    // Where the cursor is cannot be known until it comes over the surface, so
    // a layer surface starts out taking clicks on the orb alone.
    if (backend.layer) (void)backend.pet_window->set_ignore_cursor_events(true);
    run_setup_once(backend);
    return FALSE;
}

gboolean on_configured(GtkWidget*, GdkEvent*, gpointer data) {
    if (auto& pet = static_cast<BackendState*>(data)->pet_window) pet->configured();
    return FALSE;
}

// However the window goes (quit, a signal, the window manager), the pet ends
// with it, and the web view, its child, goes too: nothing may reach either
// afterwards, not even a request or a screen change still on its way.
void on_destroyed(GtkWidget* window, gpointer data) {
    auto& backend = *static_cast<BackendState*>(data);
    backend.ending = true;
    backend.pet_window->forget();
    if (backend.layer_pointer) backend.layer_pointer->forget();
    backend.layer = nullptr;
    g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(window), &backend);
    backend.view = nullptr;
    if (backend.bridge) backend.bridge->view = nullptr;
    backend.window = nullptr;
    quit_app(backend);
}

// A frame committed to the compositor carries the margins last set.
void follow_commits(GtkWidget* window, gpointer data) {
    GdkFrameClock* clock = gdk_window_get_frame_clock(gtk_widget_get_window(window));
    g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](gpointer d) {
                                 if (auto* layer = static_cast<BackendState*>(d)->layer)
                                     layer->committed();
                             }),
                             data);
}

std::unique_ptr<Placement> make_placement(BackendState& backend) {
    if (backend.display == core::DisplayBackend::x11) {
        auto x11 = std::make_unique<X11Placement>(backend.window);
        x11->on_refused_move([&backend] {
            if (!backend.ending) send_page_event(backend.view, "pemi:window-placed");
        });
        return x11;
    }
    const auto& config = backend.context.window;
    auto layer = std::make_unique<LayerPlacement>(backend.window, config.width, config.height);
    backend.layer = layer.get();
    // After GDK's own handler, which commits.
    g_signal_connect_after(backend.window, "realize", G_CALLBACK(follow_commits), &backend);
    g_signal_connect_swapped(gtk_widget_get_display(GTK_WIDGET(backend.window)), "monitor-removed",
                             G_CALLBACK(+[](gpointer d) {
                                 if (auto* layer = static_cast<BackendState*>(d)->layer)
                                     layer->outputs_changed();
                             }),
                             &backend);
    backend.layer_pointer.emplace(backend.window, *layer);
    backend.layer_pointer->install();
    return layer;
}

}  // namespace

void make_pet_window(BackendState& backend) {
    const auto& config = backend.context.window;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    backend.window = GTK_WINDOW(window);
    gtk_window_set_title(backend.window, std::string(config.title).c_str());
    gtk_window_set_default_size(backend.window, config.width, config.height);
    gtk_window_set_decorated(backend.window, config.decorations);
    gtk_window_set_keep_above(backend.window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(backend.window, config.skip_taskbar);
    gtk_window_set_skip_pager_hint(backend.window, config.skip_taskbar);
    gtk_window_set_accept_focus(backend.window, TRUE);
    gtk_window_set_focus_on_map(backend.window, config.focus);
    gtk_window_set_resizable(backend.window, config.resizable);
    if (config.transparent) {
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)))
            gtk_widget_set_visual(window, rgba);
        gtk_widget_set_app_paintable(window, TRUE);
        g_signal_connect(window, "draw", G_CALLBACK(paint_transparent), nullptr);
    }
    place_itself_where_positions_are_ignored(backend.window);
    // Files dragged over the pet land on the window, which takes and drops
    // them; the page never sees them.
    static GtkTargetEntry files{const_cast<char*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, &files, 1, GDK_ACTION_COPY);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), &backend);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configured), &backend);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroyed), &backend);
    // A compositor may start or stop while the pet runs.
    g_signal_connect_swapped(gtk_widget_get_screen(window), "composited-changed",
                             G_CALLBACK(+[](gpointer data) {
                                 auto& pet = static_cast<BackendState*>(data)->pet_window;
                                 if (pet) pet->refresh_clip();
                             }),
                             &backend);

    auto placement = make_placement(backend);
    backend.pet_window = std::make_shared<PetWindow>(
        backend.window, std::move(placement),
        backend.layer ? InputShape::Passing::orb : InputShape::Passing::nothing);
    backend.app_handle.emplace(std::string(config.label), backend.pet_window,
                               backend.layer_pointer ? &*backend.layer_pointer : nullptr);
}

void close_pet_window(BackendState& backend) {
    if (backend.window) gtk_widget_destroy(GTK_WIDGET(backend.window));
}

}  // namespace pemi::gtk
