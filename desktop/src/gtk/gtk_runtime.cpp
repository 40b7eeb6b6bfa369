/*
 * Starts GTK on X11, builds the pet's window and web view around one shared state, and runs the
 * main loop until it quits. The order matters: environment, backend and program name are settled
 * before GTK initialises, and the window exists before the view is made.
 */
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <string_view>

#include "gtk/backend_state.hpp"
#include "gtk/immortal.hpp"
#include "gtk/runtime.hpp"
#include "gtk/ui_thread.hpp"

namespace pemi::gtk {
namespace {

class GtkRuntime final : public core::Runtime {
public:
    explicit GtkRuntime(bool automation) : m_automation(automation) {}

    core::Status run(core::App app, const core::Context& context) override {
        // These variables open a remote inspector in any WebKitGTK program.
        if (!m_automation) {
            g_unsetenv("WEBKIT_INSPECTOR_SERVER");
            g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
        }
        // Wayland lets no client place its own window or keep it above
        // others; XWayland does.
        gdk_set_allowed_backends("x11");
        // Set before the window exists, because GTK takes a window's default class from the
        // program name when it is realized.
        g_set_prgname(context.identity.package_name.c_str());
        g_set_application_name(context.identity.product_name.c_str());
        if (!gtk_init_check(nullptr, nullptr)) {
            const char* display = g_getenv("DISPLAY");
            return core::fail(std::string("cannot open the X11 display ") +
                              (display && *display ? display : "(DISPLAY is not set)"));
        }
        mark_ui_thread();

        // As a function static the state outlives this call, so pointers to it held by callbacks
        // stay good after the main loop returns.
        static Immortal<BackendState> holder(std::move(app), context, m_automation);
        auto& backend = holder.get();
        make_pet_window(backend);
        make_web_view(backend);
        if (context.window.visible) gtk_widget_show_all(GTK_WIDGET(backend.window));
        gtk_main();
        // gtk_main returns no value, so a failure noted in the state becomes the result of the
        // run.
        if (backend.failure) return *backend.failure;
        return core::done();
    }

private:
    bool m_automation;
};

}  // namespace

std::unique_ptr<core::Runtime> make_runtime(int argc, char** argv) {
    bool automation = false;
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--automation") automation = true;
    return std::make_unique<GtkRuntime>(automation);
}

}  // namespace pemi::gtk
