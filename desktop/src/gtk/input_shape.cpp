/*
 * Switches the window between taking mouse events everywhere and nowhere. The last wish and a
 * temporary hold are kept apart, so a wish made during a hold is only remembered, and release
 * applies it.
 */
#include "gtk/input_shape.hpp"

#include <memory>

namespace pemi::gtk {

core::Status InputShape::want_passing(bool passing) {
    if (!m_window) return core::fail("the pet window no longer exists");
    // Stored before the hold is looked at: with a hold on, want_passing(false) changes nothing on
    // screen, but release then makes the window clickable.
    m_wanted_passing = passing;
    if (m_held) return core::done();
    return apply(passing);
}

void InputShape::hold_passing() {
    m_held = true;
    (void)apply(true);
}

void InputShape::release() {
    if (!m_held) return;
    m_held = false;
    (void)apply(m_wanted_passing);
}

core::Status InputShape::apply(bool passing) {
    if (!m_window) return core::fail("the pet window no longer exists");
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(m_window));
    if (!gdk_window) return core::fail("the pet window is not realized");
    if (passing) {
        // An empty region leaves no point that takes input, whereas a null region removes the
        // shape and makes the whole window take it again.
        std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)> nothing(
            cairo_region_create(), cairo_region_destroy);
        gdk_window_input_shape_combine_region(gdk_window, nothing.get(), 0, 0);
    } else {
        gdk_window_input_shape_combine_region(gdk_window, nullptr, 0, 0);
    }
    return core::done();
}

}  // namespace pemi::gtk
