#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <optional>

#include "core/bridge/clipboard.hpp"

namespace pemi::gtk {

// The clipboard of the display the pet runs on, read for the page only just
// after a paste key was pressed in the pet's own window.
class DesktopClipboard final : public core::Clipboard {
public:
    // Watches `window` for Ctrl+V and Shift+Insert. UI thread.
    void follow_paste_keys(GtkWindow* window);
    void read_image(ImageAnswer answer) override;

private:
    static gboolean on_key_pressed(GtkWidget* window, GdkEventKey* event, gpointer self);

    std::optional<std::chrono::steady_clock::time_point> m_last_paste_key;
};

}  // namespace pemi::gtk
