#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "core/result.hpp"

namespace pemi::gtk {

// The image on the desktop's clipboard as a PNG data URL, or nothing when the
// clipboard holds no image. The web view's paste event never carries image
// data on this platform, so the page asks for it here.
core::Result<std::optional<std::string>> clipboard_image(GtkWidget* widget);

}  // namespace pemi::gtk
