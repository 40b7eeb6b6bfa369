#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "core/window/requested_geometry.hpp"
#include "gtk/window/placement.hpp"

namespace pemi::gtk {

// An X11 window: moved and sized through the window manager, which applies a
// request a little later; until then the request is what is reported.
class X11Placement final : public Placement {
public:
    // After the display is open.
    explicit X11Placement(GtkWindow* window);
    ~X11Placement() override { stop_judging(); }
    X11Placement(const X11Placement&) = delete;
    X11Placement& operator=(const X11Placement&) = delete;

    // Called when the window manager put the window somewhere other than the
    // page asked (GNOME keeps windows wholly on screen), so the page can take
    // the real position.
    void on_refused_move(std::function<void()> refused) { m_refused = std::move(refused); }

    std::optional<core::Monitor> current_monitor() override;
    core::Point position() override;
    core::Extent size() override;
    void move_to(core::Point position) override;
    void resize(int width, int height) override;
    void configured() override;
    core::InputShapeMode input_shape_mode() const override { return m_shape_mode; }
    core::Result<core::CursorPoint> cursor() override;
    void take_keyboard_focus(std::string_view startup_id) override;
    void forget() override {
        stop_judging();
        m_window = nullptr;
    }

private:
    // Judges the last move once the window manager has had a while to answer.
    void judge_later();
    void stop_judging();
    static gboolean judge(gpointer self);

    GtkWindow* m_window;
    core::InputShapeMode m_shape_mode;
    // Moves and resizes asked for that the window manager has not applied yet.
    core::RequestedGeometry m_requested;
    std::function<void()> m_refused;
    guint m_judge_source = 0;
};

}  // namespace pemi::gtk
