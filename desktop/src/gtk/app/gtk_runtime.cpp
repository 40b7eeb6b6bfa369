#include "gtk/app/gtk_runtime.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "core/window/wayland_socket.hpp"
#include "gtk/app/app_instance.hpp"
#include "gtk/app/backend_state.hpp"
#include "gtk/app/gl_renderer.hpp"
#include "gtk/app/request_sender.hpp"
#include "gtk/app/running_instance.hpp"
#include "gtk/support/gobject_ptr.hpp"
#include "gtk/support/immortal.hpp"
#include "gtk/window/layer/wayland_probe.hpp"

namespace pemi::gtk {
namespace {

core::Result<core::DisplayBackend> display_backend(core::WindowBackend asked) {
    const char* wayland_display = g_getenv("WAYLAND_DISPLAY");
    core::Session session;
    session.wayland = wayland_display && *wayland_display;
    session.layer_shell_offered =
        session.wayland && asked != core::WindowBackend::x11 && wayland_offers_layer_shell();
    return core::choose_display_backend(asked, session);
}

// The web process's sandbox reaches the Wayland display only by its name in
// the runtime directory; the shell's own connection finds it the same way.
// Before any other thread starts.
core::Status name_display_for_sandbox() {
    const char* display = g_getenv("WAYLAND_DISPLAY");
    const char* runtime_dir = g_getenv("XDG_RUNTIME_DIR");
    PEMI_TRY(name, core::wayland_display_for_sandbox(display ? display : "",
                                                     runtime_dir ? runtime_dir : ""));
    if (name != display) g_setenv("WAYLAND_DISPLAY", name.c_str(), TRUE);
    return core::done();
}

class GtkRuntime final : public core::Runtime {
public:
    core::Status run(core::App app, const core::Context& context,
                     core::RunOptions options) override {
        const auto& id = context.identity.application_id;
        if (!g_application_id_is_valid(id.c_str()))
            return core::fail("the application id " + id + " is not valid");
        // WebKit reads it, and its processes inherit it, later; setting it
        // now, before any other thread runs, races no reader. A start that
        // only presents the running pet loads no GL driver for it.
        if (!another_instance_runs(id)) tune_for_software_gl();
        // These variables open a remote inspector in any WebKitGTK program.
        if (!options.automation) {
            g_unsetenv("WEBKIT_INSPECTOR_SERVER");
            g_unsetenv("WEBKIT_INSPECTOR_HTTP_SERVER");
        }
        // GDK opens one display backend per process. Wayland lets an ordinary
        // window neither place itself nor stay above others; a layer surface
        // may, where the compositor offers the layer shell, and XWayland
        // does everywhere else.
        PEMI_TRY(chosen, display_backend(options.backend));
        if (chosen == core::DisplayBackend::layer_shell) PEMI_TRY(name_display_for_sandbox());
        gdk_set_allowed_backends(chosen == core::DisplayBackend::layer_shell ? "wayland" : "x11");
        g_set_prgname(context.identity.package_name.c_str());
        g_set_application_name(context.identity.product_name.c_str());

        static Immortal<BackendState> holder(std::move(app), context, options.automation);
        auto& backend = holder.get();
        backend.display_backend = chosen;
        GObjectPtr<GApplication> application(
            g_application_new(id.c_str(), G_APPLICATION_HANDLES_COMMAND_LINE));
        backend.application = application.get();
        take_requests(backend);
        // Taking the name now, rather than inside the run, lets a failure end
        // the usual way. Without a session bus this start simply runs alone.
        GError* error = nullptr;
        if (!g_application_register(application.get(), nullptr, &error)) {
            const std::string why = error->message;
            g_error_free(error);
            return core::fail("cannot register on the session bus: " + why);
        }
        // The command line is already understood; the application sees none.
        std::string name = context.identity.package_name;
        char* argv[] = {name.data(), nullptr};
        g_application_run(application.get(), 1, argv);
        if (backend.failure) return *backend.failure;
        return core::done();
    }

    core::Result<int> send(const core::Context& context, std::string_view request,
                           core::SendOptions options) override {
        return send_to_running_app(context.identity.application_id, request, options);
    }
};

}  // namespace

std::unique_ptr<core::Runtime> make_runtime() { return std::make_unique<GtkRuntime>(); }

}  // namespace pemi::gtk
