#pragma once

namespace pemi::gtk {

struct BackendState;

// Follows whether the desktop asks for no interruptions: GNOME's
// org.gnome.desktop.notifications show-banners set to false, or the
// notification server's Inhibited property where it has one. Each change
// goes to the page through tell_page_presence.
void watch_do_not_disturb(BackendState& backend);

}  // namespace pemi::gtk
