/*
 * Routes the command lines that GApplication delivers to the running process. on_command_line
 * sends a local one to start_pet, a remote one without arguments to bring_to_front, and one with a
 * single argument to carry_out, which turns it into a typed request and dispatches on that type.
 * The handlers share one BackendState through a raw pointer, so it must outlive the application.
 * Page calls are answered asynchronously: the requester's command line stays referenced until
 * answer_with has printed the result and set the exit status.
 */
#include "gtk/app/app_instance.hpp"

#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "core/app/exit_status.hpp"
#include "core/desktop/step_aside_rule.hpp"
#include "gtk/app/ending.hpp"
#include "gtk/app/make_pet_page.hpp"
#include "gtk/app/make_pet_window.hpp"
#include "gtk/app/test_stall.hpp"
#include "gtk/desktop/resume_watch.hpp"
#include "gtk/support/ui_thread.hpp"
#include "gtk/window/x11/x11_time.hpp"

namespace pemi::gtk {
namespace {

using CommandLinePtr = std::shared_ptr<GApplicationCommandLine>;

// Copies of the pointer share one GObject reference, dropped when the last copy goes. Whoever
// holds a copy therefore keeps the requesting process waiting.
CommandLinePtr keep(GApplicationCommandLine* command_line) {
    return CommandLinePtr(G_APPLICATION_COMMAND_LINE(g_object_ref(command_line)), g_object_unref);
}

// The text goes to the standard error of the process that sent the command line, which for a
// remote request is not this one.
void complain(GApplicationCommandLine* command_line, const BackendState& backend,
              const std::string& message) {
    g_application_command_line_printerr(
        command_line, "%s: %s\n", backend.context.identity.package_name.c_str(), message.c_str());
}

core::Status open_display(core::DisplayBackend display_backend) {
    const bool layer_shell = display_backend == core::DisplayBackend::layer_shell;
    // Layer shell support can only be asked once GTK has a display, so it is checked after
    // gtk_init_check has succeeded.
    if (gtk_init_check(nullptr, nullptr)) {
        if (layer_shell && !gtk_layer_is_supported())
            return core::fail("the Wayland compositor offers no layer shell");
        return core::done();
    }
    const char* variable = layer_shell ? "WAYLAND_DISPLAY" : "DISPLAY";
    const char* display = g_getenv(variable);
    // An unset or empty variable is named instead of its value: "cannot open the X11 display
    // (DISPLAY is not set)", against "cannot open the X11 display :7".
    return core::fail(
        std::string(layer_shell ? "cannot open the Wayland display "
                                : "cannot open the X11 display ") +
        (display && *display ? display : std::string("(") + variable + " is not set)"));
}

// The calendars and the wearables own what they give the page, and the page's
// calls carry it; the machine's waking is news to both.
void follow_calendars_and_wearables(BackendState& backend) {
    // Answers are dropped, as nobody waits for these calls. The lambda refers to backend long
    // after this function has returned, which works because the state lives as long as the
    // process.
    const auto call_page = [&backend](core::PageCall call) {
        backend.page_calls.call(call, [](core::Result<std::string>) {});
    };
    backend.calendars = std::make_unique<Calendars>(call_page);
    backend.connections = std::make_unique<Connections>(call_page);
    watch_resume([&backend] {
        if (backend.calendars) backend.calendars->catch_up();
        if (backend.connections) backend.connections->catch_up();
    });
}

// This process's own start: the pet window, held open until it closes.
int start_pet(BackendState& backend) {
    // A display that cannot be opened ends the start before any window or hold exists, so nothing
    // keeps the application running; the reason stays in backend.failure.
    if (auto opened = open_display(backend.display_backend); !opened) {
        fail_app(backend, opened.error());
        return core::EXIT_FAILED;
    }
    mark_ui_thread();
    end_pet_on_signals(backend);
    stall_main_loop_for_tests();
    make_pet_window(backend);
    make_pet_page(backend);
    follow_calendars_and_wearables(backend);
    if (backend.context.window.visible) gtk_widget_show_all(GTK_WIDGET(backend.window));
    // A plain GApplication does not count GTK windows as a reason to keep running, so without this
    // hold the run would end soon after the handler returns. g_application_quit ends it despite
    // the hold.
    g_application_hold(backend.application);
    return 0;
}

// Does nothing until both the window and step_aside exist, or once the window pointer is null
// again.
void bring_to_front(BackendState& backend) {
    if (!backend.window || !backend.step_aside) return;
    auto& aside = *backend.step_aside;
    // Started again by hand: a pet asked to hide comes back, without the focus;
    // one that stepped aside for a full-screen window stays aside.
    if (aside.hidden_now() != core::HiddenBecause::none) {
        if (aside.hidden_on_demand()) aside.show_on_demand();
        return;
    }
    // Window managers may deny the focus to a request with an old timestamp, so a time is obtained
    // for this window instead of passing zero.
    gtk_window_present_with_time(
        backend.window, x11_server_time(gtk_widget_get_window(GTK_WIDGET(backend.window))));
}

// A page call's answer reaches the waiting requester: printed if it asks for
// the value, with the shell's hidden state added to a look.
void answer_with(BackendState& backend, CommandLinePtr waiting, const core::PageCall& call,
                 core::Result<std::string> value) {
    // Each look_with takes the text the one before produced and can fail, so value is tested again
    // before each further step. A failure anywhere in the chain ends in the error branch below,
    // and nothing is printed.
    if (value && call.adds_hidden_state && backend.step_aside) {
        const auto& aside = *backend.step_aside;
        value =
            core::look_with(*value, core::hidden_members(aside.hidden_now(), aside.hidden_until()));
        if (value && backend.calendars)
            value = core::look_with(*value, backend.calendars->look_members());
        if (value && backend.connections)
            value = core::look_with(*value, backend.connections->look_members());
    }
    if (!value) {
        complain(waiting.get(), backend, value.error().message);
        g_application_command_line_set_exit_status(waiting.get(), core::EXIT_FAILED);
        return;
    }
    if (call.prints_value) g_application_command_line_print(waiting.get(), "%s\n", value->c_str());
    g_application_command_line_set_exit_status(waiting.get(), 0);
}

// The startup notification id the requester's launcher gave it, if any.
std::string startup_id_of(GApplicationCommandLine* command_line) {
    GVariant* platform = g_application_command_line_get_platform_data(command_line);
    if (!platform) return {};
    const gchar* id = nullptr;
    std::string found;
    // "&s" lends a pointer into the variant, so the id is copied into a string before the variant
    // is released.
    if (g_variant_lookup(platform, "desktop-startup-id", "&s", &id) && id) found = id;
    g_variant_unref(platform);
    return found;
}

int call_the_page(BackendState& backend, GApplicationCommandLine* command_line,
                  const core::PageCall& call) {
    // Failed until the page answers: a call the page never answers, or one
    // refused before this returns, is not reported as done. GIO applies the
    // returned status after this handler, so it must be the one set.
    g_application_command_line_set_exit_status(command_line, core::EXIT_FAILED);
    auto& aside = backend.step_aside;
    // Showing comes before hidden_now is read, so a pet that this very call brings back is judged
    // by its new state. One aside for another reason is not shown here and can still be refused
    // below.
    if (call.shows_pet && aside && aside->hidden_on_demand()) aside->show_on_demand();
    if (call.takes_focus && backend.pet_window)
        backend.pet_window->take_keyboard_focus(startup_id_of(command_line));
    const auto hidden = aside ? aside->hidden_now() : core::HiddenBecause::none;
    if (call.needs_pet_in_sight && hidden != core::HiddenBecause::none) {
        complain(command_line, backend,
                 "Pemi is hidden (" + core::reason_text(hidden) + "), so the line was not spoken");
        return core::EXIT_FAILED;
    }
    // The callback copies the call because the original sits in a local of carry_out that is gone
    // when a late answer arrives. The kept command line holds the requester until then.
    backend.page_calls.call(
        call, [&backend, waiting = keep(command_line), call](core::Result<std::string> value) {
            answer_with(backend, waiting, call, std::move(value));
        });
    // If the callback has already run, this reads the status it set, 0 or EXIT_FAILED; otherwise
    // it is still the EXIT_FAILED from above, which answer_with replaces later.
    return g_application_command_line_get_exit_status(command_line);
}

// Another start's request. Its process waits, and keeps waiting until the
// last reference to its command line is gone.
int carry_out(BackendState& backend, GApplicationCommandLine* command_line,
              std::string_view request) {
    auto action = backend.app.requests ? backend.app.requests(request)
                                       : core::fail("this program takes no requests");
    // EXIT_USAGE marks a request that could not be understood; EXIT_FAILED below marks one that
    // was understood but not carried out.
    if (!action) {
        complain(command_line, backend, action.error().message);
        return core::EXIT_USAGE;
    }
    return std::visit(
        [&](const auto& asked) -> int {
            using Asked = std::decay_t<decltype(asked)>;
            if constexpr (std::is_same_v<Asked, core::HidePet>) {
                if (backend.step_aside) backend.step_aside->hide_on_demand(asked.minutes);
                return 0;
            } else if constexpr (std::is_same_v<Asked, core::ShowPet>) {
                if (backend.step_aside) backend.step_aside->show_on_demand();
                return 0;
            } else if constexpr (std::is_same_v<Asked, core::FeedCalendar>) {
                if (!backend.calendars) return core::EXIT_FAILED;
                backend.calendars->feed_given(asked.events);
                return 0;
            } else if constexpr (std::is_same_v<Asked, core::FollowCalendar>) {
                if (!backend.calendars) return core::EXIT_FAILED;
                if (auto followed = backend.calendars->follow(asked.place); !followed) {
                    complain(command_line, backend, followed.error().message);
                    return core::EXIT_FAILED;
                }
                return 0;
            } else if constexpr (std::is_same_v<Asked, core::WearablesChanged>) {
                if (backend.connections) backend.connections->follow_remembered(asked.wearable);
                return 0;
            } else if constexpr (std::is_same_v<Asked, core::ListConnections>) {
                if (!backend.connections) return core::EXIT_FAILED;
                g_application_command_line_print(command_line, "%s\n",
                                                 backend.connections->lines().c_str());
                return 0;
            } else if constexpr (std::is_same_v<Asked, core::EndApp>) {
                // The requester is answered first; it then waits for the name to go.
                g_idle_add_once([](gpointer data) { end_pet(*static_cast<BackendState*>(data)); },
                                &backend);
                return 0;
            } else {
                // A request type added to the variant without a branch of its own stops the build
                // here instead of being taken for a page call.
                static_assert(std::is_same_v<Asked, core::PageCall>);
                return call_the_page(backend, command_line, asked);
            }
        },
        *action);
}

int on_command_line(GApplication*, GApplicationCommandLine* command_line, gpointer data) {
    auto& backend = *static_cast<BackendState*>(data);
    if (!g_application_command_line_get_is_remote(command_line)) return start_pet(backend);
    int argc = 0;
    std::unique_ptr<char*, decltype(&g_strfreev)> argv(
        g_application_command_line_get_arguments(command_line, &argc), g_strfreev);
    // The first argument is the program's name: a count of 1 is a plain start, 2 carries one
    // request, and 3 or more is refused.
    if (argc <= 1) {
        bring_to_front(backend);
        return 0;
    }
    if (argc > 2) {
        complain(command_line, backend, "the request came in a form this Pemi does not read");
        return core::EXIT_USAGE;
    }
    // The request is a view into argv, which is freed when this function returns, so whatever
    // outlives carry_out needs its own copy.
    return carry_out(backend, command_line, argv.get()[1]);
}

}  // namespace

void take_requests(BackendState& backend) {
    // GApplication emits "command-line" only when it was created with
    // G_APPLICATION_HANDLES_COMMAND_LINE. The handler has to be connected before the application
    // runs, or the first start is missed.
    g_signal_connect(backend.application, "command-line", G_CALLBACK(on_command_line), &backend);
    // Desktop launchers activate a running application to bring it forward.
    g_signal_connect_swapped(backend.application, "activate", G_CALLBACK(+[](gpointer data) {
                                 bring_to_front(*static_cast<BackendState*>(data));
                             }),
                             &backend);
}

}  // namespace pemi::gtk
