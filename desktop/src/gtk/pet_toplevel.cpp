#include <gtk/gtk.h>

#include <string>

#include "gtk/pet_shell.hpp"

namespace pemi::gtk {
namespace {

gboolean paint_transparent(GtkWidget*, cairo_t* cr, gpointer) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    return FALSE;
}

void run_setup_once(PetShell& pet) {
    if (pet.setup_called) return;
    pet.setup_called = true;
    if (!pet.app.setup) return;
    if (auto status = pet.app.setup(*pet.shell); !status) {
        pet.failure = status.error();
        gtk_main_quit();
    }
}

// openbox may clamp a position asked for before the window is mapped, so the
// setup hook, which places the window, waits for the map.
gboolean on_mapped(GtkWidget*, GdkEvent*, gpointer data) {
    run_setup_once(*static_cast<PetShell*>(data));
    return FALSE;
}

void on_destroyed(GtkWidget*, gpointer data) {
    auto& pet = *static_cast<PetShell*>(data);
    pet.pet_window->forget();
    pet.window = nullptr;
    gtk_main_quit();
}

}  // namespace

void make_pet_window(PetShell& pet) {
    const auto& config = pet.context.window;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    pet.window = GTK_WINDOW(window);
    gtk_window_set_title(pet.window, std::string(config.title).c_str());
    gtk_window_set_default_size(pet.window, config.width, config.height);
    gtk_window_set_decorated(pet.window, config.decorations);
    gtk_window_set_keep_above(pet.window, config.always_on_top);
    gtk_window_set_skip_taskbar_hint(pet.window, config.skip_taskbar);
    gtk_window_set_skip_pager_hint(pet.window, config.skip_taskbar);
    gtk_window_set_accept_focus(pet.window, TRUE);
    gtk_window_set_focus_on_map(pet.window, config.focus);
    gtk_window_set_resizable(pet.window, config.resizable);
    if (config.transparent) {
        if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(window)))
            gtk_widget_set_visual(window, rgba);
        gtk_widget_set_app_paintable(window, TRUE);
        g_signal_connect(window, "draw", G_CALLBACK(paint_transparent), nullptr);
    }
    // Files dragged over the pet land on the window, which takes and drops
    // them; the page never sees them.
    static GtkTargetEntry files{const_cast<char*>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(window, GTK_DEST_DEFAULT_ALL, &files, 1, GDK_ACTION_COPY);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), &pet);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroyed), &pet);

    pet.pet_window = std::make_shared<PetWindow>(pet.window);
    pet.shell.emplace(std::string(config.label), pet.pet_window);
}

void close_pet_window(PetShell& pet) {
    if (pet.window) gtk_widget_destroy(GTK_WIDGET(pet.window));
}

}  // namespace pemi::gtk
