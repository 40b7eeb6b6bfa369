/*
 * Gives out its one window under that window's own label, null for any other, and reads the
 * pointer on the UI thread.
 */
#include "gtk/app/gtk_app_handle.hpp"

#include "gtk/support/ui_thread.hpp"

namespace pemi::gtk {

std::shared_ptr<core::Window> GtkAppHandle::window_by_label(std::string_view label) {
    if (label != m_label) return nullptr;
    return m_window;
}

core::Result<core::CursorPoint> GtkAppHandle::cursor_position() {
    return on_ui_thread([this] { return m_window->cursor(); });
}

}  // namespace pemi::gtk
