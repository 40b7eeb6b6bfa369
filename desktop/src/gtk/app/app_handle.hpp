#pragma once

#include <memory>
#include <string>

#include "core/app_handle.hpp"
#include "gtk/window/pet_window.hpp"

namespace pemi::gtk {

// The app handle of the GTK backend: its one window, and the pointer as that
// window's system tells it.
class GtkAppHandle final : public core::AppHandle {
public:
    GtkAppHandle(std::string label, std::shared_ptr<PetWindow> window)
        : m_label(std::move(label)), m_window(std::move(window)) {}

    std::shared_ptr<core::Window> window_by_label(std::string_view label) override;
    core::Result<core::CursorPoint> cursor_position() override;

private:
    std::string m_label;
    std::shared_ptr<PetWindow> m_window;
};

}  // namespace pemi::gtk
