#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <vector>

#include "core/window/layer_geometry.hpp"
#include "gtk/support/gobject_ptr.hpp"
#include "gtk/window/layer/layer_pointer.hpp"
#include "gtk/window/placement.hpp"

namespace pemi::gtk {

// A layer surface of a Wayland compositor, anchored to the bottom-right corner
// of one output: a move becomes new margins from that corner, on the output
// that holds the window's centre. The compositor places it at once with the
// next commit; nothing waits for a window manager.
class LayerPlacement final : public Placement {
public:
    // Makes `window` a layer surface above ordinary windows (and below
    // full-screen ones) that takes the keyboard only when clicked, sized
    // `width` × `height` logical pixels, and follows its pointer, its commits
    // and the outputs. Before the window is realized; after gtk_init.
    LayerPlacement(GtkWindow* window, int width, int height);
    LayerPlacement(const LayerPlacement&) = delete;
    LayerPlacement& operator=(const LayerPlacement&) = delete;

    std::optional<core::Monitor> current_monitor() override;
    core::Point position() override;
    core::Extent size() override;
    void move_to(core::Point position) override;
    void resize(int width, int height) override;
    void configured() override {}
    core::InputShapeMode input_shape_mode() const override {
        return core::choose_input_shape_mode(core::DisplayBackend::layer_shell, false);
    }
    // The last position seen over the pet's surface: Wayland tells nothing
    // of the pointer over other clients.
    core::Result<core::CursorPoint> cursor() override;
    // The compositor closed the surface (its output went): the pet shows again
    // on an output still there.
    void surface_closed() override;
    void take_keyboard_focus(std::string_view startup_id) override;
    void forget() override;

private:
    // How long the surface holds the keyboard exclusively when asked for it.
    static constexpr guint KEYS_EXCLUSIVE_MS = 500;
    guint m_keys_on_demand = 0;

    // GTK has committed a frame, and with it the margins asked for.
    void committed();
    // While a button is held over the surface (a drag), it stays on its
    // output: moving it to another one would end the press.
    void set_button_held(bool held);
    // Outputs came or went: a surface whose output is gone takes another.
    void outputs_changed();

    // A closed surface is gone for good: a new one is made by mapping the
    // window again, on an output still present.
    void map_again();

    int scale() const;
    GdkMonitor* output();
    void apply_margins();

    GtkWindow* m_window;
    GObjectPtr<GdkMonitor> m_output;
    core::Extent m_size;  // logical, as asked
    core::Point m_asked;  // logical top-left, as asked
    core::Margins m_margins;
    // The surface's top-left in logical pixels as the compositor last got it
    // (margins are applied with a commit): what its pointer events are
    // relative to.
    core::Point m_shown;
    bool m_held = false;
    std::optional<LayerPointer> m_pointer;
    guint m_remap = 0;
    // The compositor closed the surface, and no new one has been made yet.
    bool m_closed = false;
};

}  // namespace pemi::gtk
