#pragma once

#include <memory>
#include <string>

#include "core/app_handle.hpp"
#include "gtk/layer_pointer.hpp"
#include "gtk/pet_window.hpp"

namespace pemi::gtk {

// The app handle of the GTK backend: its one window, and the pointer (on a
// layer surface, as the surface last saw it).
class GtkAppHandle final : public core::AppHandle {
public:
    GtkAppHandle(std::string label, std::shared_ptr<PetWindow> window,
                 const LayerPointer* layer_pointer)
        : m_label(std::move(label)), m_window(std::move(window)), m_layer_pointer(layer_pointer) {}

    std::shared_ptr<core::Window> window_by_label(std::string_view label) override;
    core::Result<core::CursorPoint> cursor_position() override;

private:
    std::string m_label;
    std::shared_ptr<PetWindow> m_window;
    const LayerPointer* m_layer_pointer;  // null on X11
};

}  // namespace pemi::gtk
