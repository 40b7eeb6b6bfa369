#include "gtk/window/layer/layer_pointer.hpp"

#include <algorithm>

namespace pemi::gtk {
namespace {

// The screen position fields of the pointer events that carry one.
struct RootFields {
    gdouble* x;
    gdouble* y;
};

std::optional<RootFields> root_fields(GdkEvent* event) {
    switch (event->type) {
        case GDK_MOTION_NOTIFY:
            return RootFields{&event->motion.x_root, &event->motion.y_root};
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
        case GDK_BUTTON_RELEASE:
            return RootFields{&event->button.x_root, &event->button.y_root};
        case GDK_SCROLL:
            return RootFields{&event->scroll.x_root, &event->scroll.y_root};
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY:
            return RootFields{&event->crossing.x_root, &event->crossing.y_root};
        case GDK_TOUCH_BEGIN:
        case GDK_TOUCH_UPDATE:
        case GDK_TOUCH_END:
        case GDK_TOUCH_CANCEL:
            return RootFields{&event->touch.x_root, &event->touch.y_root};
        default:
            return std::nullopt;
    }
}

constexpr guint ANY_BUTTON =
    GDK_BUTTON1_MASK | GDK_BUTTON2_MASK | GDK_BUTTON3_MASK | GDK_BUTTON4_MASK | GDK_BUTTON5_MASK;

guint button_mask(guint button) {
    return button >= 1 && button <= 5 ? GDK_BUTTON1_MASK << (button - 1) : 0;
}

// Whether a button is still held once `event` is done, read from the event's
// own state (the buttons held before it) rather than counted: a release that
// never arrives (hidden mid-press, a grab broken) must not leave a press behind.
std::optional<bool> held_after(const GdkEvent* event) {
    switch (event->type) {
        case GDK_BUTTON_PRESS:
        case GDK_2BUTTON_PRESS:
        case GDK_3BUTTON_PRESS:
            return true;
        case GDK_BUTTON_RELEASE:
            return (event->button.state & ANY_BUTTON & ~button_mask(event->button.button)) != 0;
        case GDK_MOTION_NOTIFY:
            return (event->motion.state & ANY_BUTTON) != 0;
        case GDK_ENTER_NOTIFY:
        case GDK_LEAVE_NOTIFY:
            return (event->crossing.state & ANY_BUTTON) != 0;
        case GDK_GRAB_BROKEN:
        case GDK_UNMAP:
            return false;
        default:
            return std::nullopt;
    }
}

}  // namespace

void LayerPointer::install() {
    gdk_event_handler_set(
        [](GdkEvent* event, gpointer data) {
            static_cast<LayerPointer*>(data)->take(event);
            gtk_main_do_event(event);
        },
        this, nullptr);
}

void LayerPointer::take(GdkEvent* event) {
    if (!m_window || !event->any.window) return;
    GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(m_window));
    if (!surface || gdk_window_get_toplevel(event->any.window) != surface) return;
    const auto held = held_after(event);
    if (const auto fields = root_fields(event)) {
        // GDK gives a Wayland toplevel's own coordinates as the root ones.
        // While a button is held, sway measures them from where the surface
        // was when the press began, however the surface has moved since.
        if (event->type == GDK_BUTTON_PRESS && !m_button_held)
            m_press_origin = m_surface.shown_origin();
        const auto origin = m_button_held || event->type == GDK_BUTTON_PRESS
                                ? m_press_origin
                                : m_surface.shown_origin();
        *fields->x += origin.x;
        *fields->y += origin.y;
        m_last = core::CursorPoint{*fields->x, *fields->y};
    }
    // A leave with no button down, a broken grab and an unmap end any press.
    if (!held || *held == m_button_held) return;
    m_button_held = *held;
    m_surface.button_held(m_button_held);
}

std::optional<core::CursorPoint> LayerPointer::last_seen() const {
    if (!m_last || !m_window) return std::nullopt;
    const double scale = gtk_widget_get_scale_factor(GTK_WIDGET(m_window));
    return core::CursorPoint{m_last->x * scale, m_last->y * scale};
}

}  // namespace pemi::gtk
