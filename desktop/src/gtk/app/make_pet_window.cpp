#include "gtk/app/make_pet_window.hpp"

#include <string>

#include "core/window/outside_close.hpp"
#include "gtk/app/desktop_state.hpp"
#include "gtk/page/page_events.hpp"
#include "gtk/window/make_placement.hpp"
#include "gtk/window/toplevel.hpp"

namespace pemi::gtk {
namespace {

void run_setup_once(BackendState& backend) {
    if (backend.setup_called) return;
    backend.setup_called = true;
    if (!backend.app.setup) return;
    if (auto status = backend.app.setup(*backend.app_handle); !status) {
        fail_app(backend, status.error());
        quit_app(backend);
    }
}

// openbox may clamp a position asked for before the window is mapped, so the
// setup hook, which places the window, waits for the map.
gboolean on_mapped(GtkWidget*, GdkEvent*, gpointer data) {
    auto& backend = *static_cast<BackendState*>(data);
    backend.pet_window->mapped();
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
    mark_ending(backend);
    backend.pet_window->forget();
    if (backend.step_aside) backend.step_aside->forget();
    g_signal_handlers_disconnect_by_data(gtk_widget_get_screen(window), &backend);
    backend.view = nullptr;
    backend.page_calls.send_to(nullptr);
    if (backend.bridge) backend.bridge->view = nullptr;
    backend.window = nullptr;
    quit_app(backend);
}

gboolean on_close_asked(GtkWidget*, GdkEvent*, gpointer data) {
    auto& backend = *static_cast<BackendState*>(data);
    if (!backend.pet_window || core::outside_close(backend.display_backend, backend.ending) ==
                                   core::OutsideClose::ends_pemi)
        return FALSE;
    backend.pet_window->surface_closed();
    return TRUE;
}

void follow_the_desktop(BackendState& backend) {
    backend.step_aside.emplace(
        backend.window, *backend.pet_window, backend.context.window.focus,
        StepAside::Hooks{
            .changed =
                [&backend] {
                    // The watcher waits while the window is off the screen.
                    backend.app_handle->shown(backend.step_aside->hidden_now() ==
                                              core::HiddenBecause::none);
                    tell_page_desktop_state(backend);
                },
            // The page's model of its window is refreshed; a
            // tucked pet tucks again.
            .back = [&backend] { send_page_event(backend.view, "pemi:shown"); },
        });
    backend.step_aside->follow();
}

}  // namespace

void make_pet_window(BackendState& backend) {
    const auto& config = backend.context.window;
    backend.window = make_toplevel(config);
    GtkWidget* window = GTK_WIDGET(backend.window);
    g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), &backend);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configured), &backend);
    g_signal_connect(window, "delete-event", G_CALLBACK(on_close_asked), &backend);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroyed), &backend);
    // A compositor may start or stop while the pet runs.
    g_signal_connect_swapped(gtk_widget_get_screen(window), "composited-changed",
                             G_CALLBACK(+[](gpointer data) {
                                 auto& pet = static_cast<BackendState*>(data)->pet_window;
                                 if (pet) pet->refresh_clip();
                             }),
                             &backend);

    auto placement = make_placement(backend.display_backend, backend.window, config, [&backend] {
        if (!backend.ending) send_page_event(backend.view, "pemi:window-placed");
    });
    backend.pet_window = std::make_shared<PetWindow>(backend.window, std::move(placement));
    backend.app_handle.emplace(std::string(config.label), backend.pet_window);
    backend.clipboard.follow_paste_keys(backend.window);
    follow_the_desktop(backend);
}

void close_pet_window(BackendState& backend) {
    if (backend.window) gtk_widget_destroy(GTK_WIDGET(backend.window));
}

}  // namespace pemi::gtk
