#pragma once

#include <functional>

namespace pemi::gtk {

// Whether the desktop asks for no interruptions.
using QuietReport = std::function<void(bool quiet)>;

// Follows whether the desktop asks for no interruptions: GNOME's
// org.gnome.desktop.notifications show-banners set to false, or the
// notification server's Inhibited property where it has one. Reports it at
// once and whenever either source may have changed.
void watch_do_not_disturb(QuietReport report);

}  // namespace pemi::gtk
