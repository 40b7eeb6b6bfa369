/*
 * Decides whether the pet's window is shown and carries out the change. Signal handlers, the hide
 * timer and the on-demand calls all lead to update_presence, which compares a fresh verdict with
 * presence.applied and acts only on a difference. Hiding saves the window's rectangle first;
 * coming back takes two steps, since come_back only shows the window and window_mapped puts it in
 * its old place once the map event arrives. The page is told after each switch between hidden and
 * shown.
 */
#include "gtk/presence.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "gtk/backend_state.hpp"
#include "gtk/do_not_disturb.hpp"
#include "gtk/full_screen_watch.hpp"
#include "gtk/page_call.hpp"
#include "gtk/page_events.hpp"

namespace pemi::gtk {
namespace {

// The argument reaches the script as JSON text, hence the JSON.parse.
constexpr std::string_view PRESENCE_EVENT =
    "window.dispatchEvent(new CustomEvent('pemi:presence', {detail: JSON.parse(presence)}));";

// Gives nothing unless both position and size could be read, so no half-filled rectangle is used.
std::optional<core::ScreenRect> pet_rect(BackendState& backend) {
    auto position = backend.pet_window->outer_position();
    auto size = backend.pet_window->outer_size();
    if (!position || !size) return std::nullopt;
    return core::ScreenRect{*position, *size};
}

void step_aside(BackendState& backend) {
    auto& presence = backend.presence;
    // Must be read before the window is hidden. If reading fails, the rectangle from the last time
    // stays.
    if (auto rect = pet_rect(backend)) presence.kept = *rect;
    // Cancels a return whose map event has not come yet, so a later map is not mistaken for it.
    presence.returning = false;
    gtk_widget_hide(GTK_WIDGET(backend.window));
}

// Back where it was, without taking the focus from whatever has it; the
// window manager may move it at the map, so it is placed again after that.
void come_back(BackendState& backend) {
    // Both this flag and the focus setting must be in place before the show, because the map event
    // tests the one and the window manager heeds the other.
    backend.presence.returning = true;
    gtk_window_set_focus_on_map(backend.window, FALSE);
    gtk_widget_show(GTK_WIDGET(backend.window));
}

void end_hide_timer(Presence& presence) {
    if (presence.hide_timer) g_source_remove(presence.hide_timer);
    presence.hide_timer = 0;
}

}  // namespace

// Once the window is first mapped and placed, the desktop's full-screen
// windows and its "do not disturb" are followed; every later map is the pet
// coming back.
void watch_presence(BackendState& backend) {
    g_signal_connect(backend.window, "map-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) {
                         auto& state = *static_cast<BackendState*>(data);
                         // Map events come again at every return, so this flag keeps the watches
                         // from being set up twice.
                         if (!state.presence.watching) {
                             state.presence.watching = true;
                             watch_full_screen(state);
                             watch_do_not_disturb(state);
                         }
                         window_mapped(state);
                         return FALSE;
                     }),
                     &backend);
    // Moved onto a monitor whose focused window is full screen, it steps aside there too.
    g_signal_connect(backend.window, "configure-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) {
                         auto& state = *static_cast<BackendState*>(data);
                         // While hidden, the decision rests on the saved rectangle, so configure
                         // events have nothing to add.
                         if (state.presence.applied == core::HiddenBecause::none)
                             update_presence(state);
                         return FALSE;
                     }),
                     &backend);
}

void update_presence(BackendState& backend) {
    if (!backend.window || backend.ending) return;
    auto& presence = backend.presence;
    const bool hidden = presence.applied != core::HiddenBecause::none;
    auto monitors = backend.pet_window->available_monitors();
    // A hidden pet is judged by the place it would return to, not by what GTK reports for an
    // unmapped window.
    const auto rect = hidden ? std::optional(presence.kept) : pet_rect(backend);
    // Without a rectangle there is no basis for a verdict, so the present state is left alone.
    if (!rect) return;
    const auto why = core::hidden_because({
        .focused = presence.focused,
        .monitors =
            monitors ? std::span<const core::Monitor>(*monitors) : std::span<const core::Monitor>(),
        .pet = *rect,
        .hidden_on_demand = presence.hidden_on_demand,
    });
    // Configure events arrive in quick succession during a move; most end here without touching
    // the window.
    if (why == presence.applied) return;
    // Stored before the window is shown or hidden, so that handlers running meanwhile, and the
    // message to the page, see the new state.
    presence.applied = why;
    // One reason for hiding can replace another. The new reason is kept, but the window is already
    // out of sight and the page has nothing to learn.
    if ((why != core::HiddenBecause::none) == hidden) return;
    if (hidden)
        come_back(backend);
    else
        step_aside(backend);
    tell_page_presence(backend);
}

void hide_on_demand(BackendState& backend, std::optional<double> minutes) {
    auto& presence = backend.presence;
    // A new request replaces the earlier one; its old timer would otherwise bring the pet back too
    // soon.
    end_hide_timer(presence);
    presence.hidden_on_demand = true;
    presence.hidden_until.reset();
    if (minutes) {
        // Fractions of a minute count: 1.5 becomes 90 seconds. A value such as 0.001 rounds to 0,
        // and the timer then still waits 1 second.
        const auto seconds = static_cast<guint>(std::lround(*minutes * 60));
        presence.hidden_until = std::chrono::system_clock::now() + std::chrono::seconds(seconds);
        presence.hide_timer = g_timeout_add_seconds(
            std::max(seconds, 1U),
            [](gpointer data) {
                auto& state = *static_cast<BackendState*>(data);
                // The source ends by returning G_SOURCE_REMOVE, so its id is forgotten first and
                // show_on_demand does not try to remove it as well.
                state.presence.hide_timer = 0;
                show_on_demand(state);
                return G_SOURCE_REMOVE;
            },
            &backend);
    }
    update_presence(backend);
}

// Withdraws only the wish to hide. update_presence still looks at the focused window, so the pet
// may stay hidden.
void show_on_demand(BackendState& backend) {
    auto& presence = backend.presence;
    end_hide_timer(presence);
    presence.hidden_on_demand = false;
    presence.hidden_until.reset();
    update_presence(backend);
}

void tell_page_presence(BackendState& backend) {
    // Before the page is ready the message is dropped, not queued.
    if (!backend.page_ready) return;
    const auto& presence = backend.presence;
    core::PageCall call{.body = PRESENCE_EVENT};
    call.arguments["presence"] = {
        {"hidden", presence.applied != core::HiddenBecause::none},
        {"doNotDisturb", presence.do_not_disturb},
    };
    call_page(backend, call, [](const core::Result<std::string>&) {});
}

void window_mapped(BackendState& backend) {
    auto& presence = backend.presence;
    // The very first map, and any map not started by come_back, needs no placing.
    if (!presence.returning) return;
    presence.returning = false;
    // Focus on map was switched off just for this return; the configured choice applies again from
    // here.
    gtk_window_set_focus_on_map(backend.window, backend.context.window.focus);
    (void)backend.pet_window->set_outer_position(presence.kept.position);
    // The page's model of its window is refreshed; a tucked pet tucks again.
    send_page_event(backend.view, "pemi:shown");
}

}  // namespace pemi::gtk
