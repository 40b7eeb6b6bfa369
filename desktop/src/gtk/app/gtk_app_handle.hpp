#pragma once

#include <memory>
#include <string>

#include "core/app/app_handle.hpp"
#include "core/window/shown_gate.hpp"
#include "gtk/window/pet_window.hpp"

namespace pemi::gtk {

// The app handle of the GTK backend: its one window, the pointer as that
// window's system tells it, and whether the window is on the screen (the app
// says so through `shown`).
class GtkAppHandle final : public core::AppHandle {
public:
    GtkAppHandle(std::string label, std::shared_ptr<PetWindow> window)
        : m_label(std::move(label)), m_window(std::move(window)) {}

    std::shared_ptr<core::Window> window_by_label(std::string_view label) override;
    core::Result<core::CursorPoint> cursor_position() override;
    core::InputShapeMode input_shape_mode() override { return m_window->input_shape_mode(); }
    void wait_until_shown() override { m_shown.wait_until_shown(); }
    void shown(bool on_screen) { m_shown.set_shown(on_screen); }

private:
    core::ShownGate m_shown;
    std::string m_label;
    std::shared_ptr<PetWindow> m_window;
};

}  // namespace pemi::gtk
