#pragma once

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <string>

#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {

// Tells assistive technology each line the pet says. The line is a
// notification that comes to show among the window's accessible objects, as
// a desktop notification does: screen readers present that from a window
// that is not active, which a companion's window seldom is, while they leave
// a web page's live region in such a window unspoken. ATK 2.46 (Debian 12)
// has no announcement signal, and Orca 43 would not speak one.
class SpokenLine {
public:
    explicit SpokenLine(GtkWindow* window);
    ~SpokenLine();
    SpokenLine(const SpokenLine&) = delete;
    SpokenLine& operator=(const SpokenLine&) = delete;

    void say(const std::string& text);

private:
    void set_showing(bool showing);

    GObjectPtr<AtkObject> m_line;
};

}  // namespace pemi::gtk
