#pragma once

#include <gtk/gtk.h>

namespace pemi::gtk {

// Under a window manager that ignores where an X client asks to be (the
// wlroots family's Xwayland manager tiles such a window, or centres it when
// it floats), the pet window places itself: it is made override-redirect, so
// the compositor shows it where it asks, undecorated and above the windows it
// manages. Elsewhere nothing changes. Before the window is shown.
void place_itself_where_positions_are_ignored(GtkWindow* window);

}  // namespace pemi::gtk
