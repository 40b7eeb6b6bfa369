#pragma once

#include <gtk/gtk.h>

#include <functional>

namespace pemi::gtk {

// Calls `changed` when a monitor of `screen` is added or removed, or the
// layout or resolution changes.
void watch_monitors(GdkScreen* screen, std::function<void()> changed);

}  // namespace pemi::gtk
