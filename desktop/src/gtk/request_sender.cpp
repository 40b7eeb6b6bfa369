#include "gtk/request_sender.hpp"

#include <fcntl.h>
#include <gio/gio.h>

#include "gtk/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

// GApplication passes its standard input along with a command line and aborts
// when there is none to pass; a closed one becomes /dev/null.
void ensure_stdin() {
    if (fcntl(0, F_GETFD) == -1) (void)open("/dev/null", O_RDONLY);
}

}  // namespace

core::Result<int> send_to_running_app(const std::string& application_id, std::string_view request) {
    const auto not_running = core::fail("Pemi is not running on this desktop session");
    if (!g_application_id_is_valid(application_id.c_str()))
        return core::fail("the application id " + application_id + " is not valid");
    // A launcher never becomes the running instance itself: without one to
    // talk to, registering fails.
    GObjectPtr<GApplication> launcher(
        g_application_new(application_id.c_str(),
                          static_cast<GApplicationFlags>(G_APPLICATION_IS_LAUNCHER |
                                                         G_APPLICATION_HANDLES_COMMAND_LINE)));
    GError* error = nullptr;
    if (!g_application_register(launcher.get(), nullptr, &error)) {
        g_error_free(error);
        return not_running;
    }
    // Without a session bus registering succeeds, but there is nobody to ask.
    if (!g_application_get_is_remote(launcher.get())) return not_running;

    ensure_stdin();
    std::string name = g_get_prgname() ? g_get_prgname() : "pemi-pet";
    std::string text(request);
    char* argv[] = {name.data(), text.data(), nullptr};
    return g_application_run(launcher.get(), 2, argv);
}

}  // namespace pemi::gtk
