/*
 * Decides whether the pet's window shows, and hides or maps it when the answer changes. The
 * focused window, the user's request and the window's own moves all lead to update, which asks the
 * core for the reason to hide and acts on the difference from the current one. Coming back takes
 * two steps: come_back shows the window, and the later map event places it and calls the back
 * hook. The desktop's quiet is only recorded and announced; it does not hide the window.
 */
#include "gtk/desktop/step_aside.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "gtk/desktop/do_not_disturb.hpp"
#include "gtk/desktop/full_screen_watch.hpp"
#include "gtk/desktop/resume_watch.hpp"

namespace pemi::gtk {

StepAside::StepAside(GtkWindow* window, PetWindow& pet, bool focus_on_map, Hooks hooks)
    : m_window(window), m_pet(pet), m_focus_on_map(focus_on_map), m_hooks(std::move(hooks)) {}

void StepAside::follow() {
    g_signal_connect(m_window, "map-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) {
                         auto& self = *static_cast<StepAside*>(data);
                         if (!self.m_following_desktop) {
                             // Set before the watches start, because they report from inside these
                             // calls and can already hide the window.
                             self.m_following_desktop = true;
                             watch_full_screen([&self](auto focused) {
                                 self.focused_window_is(std::move(focused));
                             });
                             watch_do_not_disturb([&self](bool quiet) { self.quiet_is(quiet); });
                             watch_resume([&self] { self.end_hiding_when_due(); });
                         }
                         self.mapped();
                         return FALSE;
                     }),
                     this);
    // Moved onto a monitor whose focused window is full screen, it steps aside there too.
    g_signal_connect(m_window, "configure-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) {
                         auto& self = *static_cast<StepAside*>(data);
                         // While the window is hidden its place is the remembered one, so its own
                         // configure events are ignored.
                         if (self.m_hidden_now == core::HiddenBecause::none) self.update();
                         return FALSE;
                     }),
                     this);
}

std::optional<core::ScreenRect> StepAside::pet_rect() {
    auto position = m_pet.outer_position();
    auto size = m_pet.outer_size();
    if (!position || !size) return std::nullopt;
    return core::ScreenRect{*position, *size};
}

void StepAside::leave() {
    if (auto rect = pet_rect()) m_left_from = *rect;
    // Drops a return still waiting for its map event, so that a late event does not place the
    // window or call the back hook.
    m_returning = false;
    gtk_widget_hide(GTK_WIDGET(m_window));
}

// Back where it was, without taking the focus from whatever has it; the
// window manager may move it at the map, so it is placed again after that.
void StepAside::come_back() {
    m_returning = true;
    gtk_window_set_focus_on_map(m_window, FALSE);
    gtk_widget_show(GTK_WIDGET(m_window));
}

void StepAside::mapped() {
    if (!m_returning) return;
    m_returning = false;
    // The normal setting is restored only now, because it has to stay off until the map is over.
    gtk_window_set_focus_on_map(m_window, m_focus_on_map);
    (void)m_pet.set_outer_position(m_left_from.position);
    m_hooks.back();
}

void StepAside::end_hide_timer() {
    if (m_hide_timer) g_source_remove(m_hide_timer);
    m_hide_timer = 0;
}

void StepAside::update() {
    if (!m_window) return;
    const bool hidden = m_hidden_now != core::HiddenBecause::none;
    auto monitors = m_pet.available_monitors();
    // A hidden window is judged by the place it left, which is where it would come back to.
    const auto rect = hidden ? std::optional(m_left_from) : pet_rect();
    if (!rect) return;
    const auto why = core::hidden_because({
        .focused = m_focused,
        .monitors =
            monitors ? std::span<const core::Monitor>(*monitors) : std::span<const core::Monitor>(),
        .pet = *rect,
        .hidden_on_demand = m_hidden_on_demand,
    });
    if (why == m_hidden_now) return;
    m_hidden_now = why;
    // A change from one reason to another is recorded above but leaves the window as it is; only a
    // switch between shown and hidden goes further.
    if ((why != core::HiddenBecause::none) == hidden) return;
    if (hidden)
        come_back();
    else
        leave();
    m_hooks.changed();
}

void StepAside::hide_on_demand(std::optional<double> minutes) {
    // A new request replaces the earlier one: asking for 60 minutes after asking for 10 hides for
    // 60 from now, and asking without minutes removes the time limit.
    end_hide_timer();
    m_hidden_on_demand = true;
    m_hidden_until.reset();
    if (minutes) {
        // Fractions are kept to the nearest second: 1.5 minutes become 90 seconds.
        const auto seconds = std::chrono::seconds(std::lround(*minutes * 60));
        m_hidden_until = std::chrono::system_clock::now() + seconds;
        end_hiding_when_due();
    }
    update();
}

// The timer runs on a clock that stops during a suspend: when it fires, and
// on resume, the wall clock says whether the hiding is over.
void StepAside::end_hiding_when_due() {
    end_hide_timer();
    if (!m_hidden_until) return;
    const auto left = core::hiding_left(*m_hidden_until, std::chrono::system_clock::now());
    if (!left) {
        show_on_demand();
        return;
    }
    // A 60-minute hiding that is suspended after 10 minutes and resumed 45 minutes later has 5
    // left, so on resume the old timer is replaced by one of 300 seconds.
    m_hide_timer = g_timeout_add_seconds(
        static_cast<guint>(left->count()),
        [](gpointer data) {
            auto& self = *static_cast<StepAside*>(data);
            // Cleared first, so that the call below does not remove the source that is running
            // now; it may also store a new timer here.
            self.m_hide_timer = 0;
            self.end_hiding_when_due();
            return G_SOURCE_REMOVE;
        },
        this);
}

void StepAside::show_on_demand() {
    end_hide_timer();
    m_hidden_on_demand = false;
    m_hidden_until.reset();
    update();
}

void StepAside::focused_window_is(std::optional<core::FocusedWindow> focused) {
    m_focused = std::move(focused);
    update();
}

void StepAside::quiet_is(bool quiet) {
    // The desktop watch may report the same value repeatedly; only a real change reaches the hook.
    if (quiet == m_do_not_disturb) return;
    m_do_not_disturb = quiet;
    m_hooks.changed();
}

}  // namespace pemi::gtk
