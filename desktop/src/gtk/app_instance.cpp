/*
 * Handles the command lines that reach the running GApplication. The process's own start builds
 * the pet window; a later one brings that window forward or has its single argument turned into an
 * action. Hiding and showing act at once on the shared BackendState, ending is put off to an idle
 * callback, and a page call is answered through a callback that holds on to the requester's
 * command line. The number a handler returns becomes the requester's exit status.
 */
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <variant>

#include "core/exit_status.hpp"
#include "core/step_aside.hpp"
#include "gtk/backend_state.hpp"
#include "gtk/ending.hpp"
#include "gtk/page_call.hpp"
#include "gtk/ui_thread.hpp"
#include "gtk/x11_time.hpp"

namespace pemi::gtk {
namespace {

using CommandLinePtr = std::shared_ptr<GApplicationCommandLine>;

// Takes a reference of its own, so the requester goes on waiting after the handler has returned;
// the last copy of the pointer releases it.
CommandLinePtr keep(GApplicationCommandLine* command_line) {
    return CommandLinePtr(G_APPLICATION_COMMAND_LINE(g_object_ref(command_line)), g_object_unref);
}

void complain(GApplicationCommandLine* command_line, const BackendState& backend,
              const std::string& message) {
    g_application_command_line_printerr(
        command_line, "%s: %s\n", backend.context.identity.package_name.c_str(), message.c_str());
}

core::Status open_display(core::DisplayBackend backend) {
    const bool layer_shell = backend == core::DisplayBackend::layer_shell;
    // gtk_init_check returns false where gtk_init would end the process, which leaves room to
    // report why. The layer shell can be asked about only once a display is open.
    if (gtk_init_check(nullptr, nullptr)) {
        if (layer_shell && !gtk_layer_is_supported())
            return core::fail("the Wayland compositor offers no layer shell");
        return core::done();
    }
    // The message names the display that was tried: with DISPLAY set to ":1" it ends in ":1", and
    // with it unset or empty in "(DISPLAY is not set)".
    const char* variable = layer_shell ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* display = g_getenv(variable);
    return core::fail(
        std::string(layer_shell ? "cannot open the Wayland display "
                                : "cannot open the X11 display ") +
        (display && *display ? display : std::string("(") + variable + " is not set)"));
}

// This process's own start: the pet window, held open until it closes.
int start_pet(BackendState& backend) {
    // A failed display returns before anything is built and before the hold is taken; the error
    // stays in backend.failure.
    if (auto opened = open_display(backend.display); !opened) {
        backend.failure = opened.error();
        return core::EXIT_FAILED;
    }
    mark_ui_thread();
    end_pet_on_signals(backend);
    make_pet_window(backend);
    // The window owns the view, so it has to exist first.
    make_web_view(backend);
    watch_presence(backend);
    if (backend.context.window.visible) gtk_widget_show_all(GTK_WIDGET(backend.window));
    // GApplication leaves its main loop when its use count reaches zero. This hold keeps it
    // running once the handler has returned.
    g_application_hold(backend.application);
    return 0;
}

void bring_to_front(BackendState& backend) {
    if (!backend.window) return;
    // Started again by hand: a pet asked to hide comes back, without the focus;
    // one that stepped aside for a full-screen window stays aside.
    if (backend.presence.applied != core::HiddenBecause::none) {
        if (backend.presence.hidden_on_demand) show_on_demand(backend);
        return;
    }
    // Window managers compare this timestamp with the latest user action and may refuse the focus
    // to an older one.
    gtk_window_present_with_time(
        backend.window, x11_server_time(gtk_widget_get_window(GTK_WIDGET(backend.window))));
}

// Another start's request. Its process waits, and keeps waiting until the
// last reference to its command line is gone.
int carry_out(BackendState& backend, GApplicationCommandLine* command_line,
              std::string_view request) {
    // Without a request parser the action is an error too, so it ends in EXIT_USAGE like a request
    // the parser turns down.
    auto action = backend.app.requests ? backend.app.requests(request)
                                       : core::fail("this program takes no requests");
    if (!action) {
        complain(command_line, backend, action.error().message);
        return core::EXIT_USAGE;
    }
    if (const auto* hide = std::get_if<core::HidePet>(&*action)) {
        hide_on_demand(backend, hide->minutes);
        return 0;
    }
    if (std::holds_alternative<core::ShowPet>(*action)) {
        show_on_demand(backend);
        return 0;
    }
    if (std::holds_alternative<core::EndApp>(*action)) {
        // The requester is answered first; it then waits for the name to go.
        g_idle_add_once([](gpointer data) { end_pet(*static_cast<BackendState*>(data)); },
                        &backend);
        return 0;
    }
    // Failed until the page answers: a call the page never answers, or one
    // refused before this returns, is not reported as done. GIO applies the
    // returned status after this handler, so it must be the one set.
    g_application_command_line_set_exit_status(command_line, core::EXIT_FAILED);
    const auto& call = std::get<core::PageCall>(*action);
    // Comes before the applied reason is read, so a pet hidden on demand can be back in time for
    // the check below.
    if (call.shows_pet && backend.presence.hidden_on_demand) show_on_demand(backend);
    const auto hidden = backend.presence.applied;
    if (call.needs_pet_in_sight && hidden != core::HiddenBecause::none) {
        complain(command_line, backend,
                 "Pemi is hidden (" + core::reason_text(hidden) + "), so the line was not spoken");
        return core::EXIT_FAILED;
    }
    // The answer may come before call_page returns or long after it. The callback therefore owns a
    // reference to the command line, and may refer to the backend because that is never destroyed.
    call_page(backend, call,
              [&backend, waiting = keep(command_line), prints = call.prints_value,
               adds_presence = call.adds_presence](core::Result<std::string> value) {
                  // Presence is read when the answer arrives, not when the call was made, so a
                  // change in between shows in the result.
                  if (value && adds_presence) {
                      const auto& presence = backend.presence;
                      value = core::look_with(
                          *value, core::presence_members(presence.applied, presence.hidden_until));
                  }
                  // Tested after look_with, whose own failure replaces the value and is reported
                  // the same way.
                  if (!value) {
                      complain(waiting.get(), backend, value.error().message);
                      g_application_command_line_set_exit_status(waiting.get(), core::EXIT_FAILED);
                      return;
                  }
                  if (prints)
                      g_application_command_line_print(waiting.get(), "%s\n", value->c_str());
                  g_application_command_line_set_exit_status(waiting.get(), 0);
              });
    // If the callback has already run, this is the status it set; otherwise it is still the
    // EXIT_FAILED from above.
    return g_application_command_line_get_exit_status(command_line);
}

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
    auto& backend = *static_cast<BackendState*>(data);
    // A command line that is not remote is this process's own start; remote ones were forwarded by
    // later starts.
    if (!g_application_command_line_get_is_remote(command_line)) return start_pet(backend);
    int argc = 0;
    std::unique_ptr<char*, decltype(&g_strfreev)> argv(
        g_application_command_line_get_arguments(command_line, &argc), g_strfreev);
    // The program name counts as one argument: 1 is a plain start, 2 carries a request, and 3 or
    // more is refused.
    if (argc <= 1) {
        bring_to_front(backend);
        return 0;
    }
    if (argc > 2) {
        complain(command_line, backend, "the request came in a form this Pemi does not read");
        return core::EXIT_USAGE;
    }
    return carry_out(backend, command_line, argv.get()[1]);
}

}  // namespace

void take_requests(BackendState& backend) {
    g_signal_connect(backend.application, "command-line", G_CALLBACK(on_command_line), &backend);
    // Desktop launchers activate a running application to bring it forward.
    g_signal_connect_swapped(backend.application, "activate", G_CALLBACK(+[](gpointer data) {
                                 bring_to_front(*static_cast<BackendState*>(data));
                             }),
                             &backend);
}

void quit_app(BackendState& backend) {
    // Quitting ends the main loop even though the hold from start_pet is still in place.
    if (backend.application) g_application_quit(backend.application);
}

}  // namespace pemi::gtk
