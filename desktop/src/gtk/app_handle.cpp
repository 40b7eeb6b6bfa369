/*
 * Answers the core's requests for the pet's window and the pointer's position, with the pointer
 * read through on_ui_thread.
 */
#include "gtk/app_handle.hpp"

#include <gtk/gtk.h>

#include "gtk/ui_thread.hpp"

namespace pemi::gtk {

std::shared_ptr<core::Window> GtkAppHandle::window_by_label(std::string_view label) {
    if (label != m_label) return nullptr;
    return m_window;
}

core::Result<core::CursorPoint> GtkAppHandle::cursor_position() {
    return on_ui_thread([this]() -> core::Result<core::CursorPoint> {
        // With a layer pointer the answer is settled here, even before a first sighting; the
        // display is not asked.
        if (m_layer_pointer) {
            if (auto seen = m_layer_pointer->last_seen()) return *seen;
            return core::fail("the pointer has not been over Pemi");
        }
        GdkDisplay* display = gdk_display_get_default();
        if (!display) return core::fail("no display");
        GdkSeat* seat = gdk_display_get_default_seat(display);
        GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
        if (!pointer) return core::fail("no pointer");
        double x = 0;
        double y = 0;
        gdk_device_get_position_double(pointer, nullptr, &x, &y);
        // GDK works in logical pixels: at scale 2, a position of 100, 50 is returned as 200, 100.
        const double scale = gdk_window_get_scale_factor(gdk_get_default_root_window());
        return core::CursorPoint{x * scale, y * scale};
    });
}

}  // namespace pemi::gtk
