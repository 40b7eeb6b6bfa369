#include "gtk/window/spoken_line.hpp"

namespace pemi::gtk {
namespace {

// An accessible object of its own: ATK's plain object reports no states,
// and an object that is neither visible nor showing is ignored.
struct LineAccessible {
    AtkObject parent;
    gboolean showing;
};
struct LineAccessibleClass {
    AtkObjectClass parent_class;
};

G_DEFINE_TYPE(LineAccessible, line_accessible, ATK_TYPE_OBJECT)

AtkStateSet* line_state_set(AtkObject* object) {
    AtkStateSet* states = ATK_OBJECT_CLASS(line_accessible_parent_class)->ref_state_set(object);
    atk_state_set_add_state(states, ATK_STATE_ENABLED);
    if (reinterpret_cast<LineAccessible*>(object)->showing) {
        atk_state_set_add_state(states, ATK_STATE_VISIBLE);
        atk_state_set_add_state(states, ATK_STATE_SHOWING);
    }
    return states;
}

void line_accessible_class_init(LineAccessibleClass* klass) {
    ATK_OBJECT_CLASS(klass)->ref_state_set = line_state_set;
}

void line_accessible_init(LineAccessible* line) { line->showing = FALSE; }

}  // namespace

SpokenLine::SpokenLine(GtkWindow* window)
    : m_line(ATK_OBJECT(g_object_new(line_accessible_get_type(), nullptr))) {
    atk_object_set_role(m_line.get(), ATK_ROLE_NOTIFICATION);
    atk_object_set_parent(m_line.get(), gtk_widget_get_accessible(GTK_WIDGET(window)));
}

SpokenLine::~SpokenLine() = default;

void SpokenLine::say(const std::string& text) {
    // Each line shows anew, so a line said twice is told twice.
    set_showing(false);
    atk_object_set_name(m_line.get(), text.c_str());
    set_showing(true);
}

void SpokenLine::set_showing(bool showing) {
    auto* line = reinterpret_cast<LineAccessible*>(m_line.get());
    if (static_cast<bool>(line->showing) == showing) return;
    line->showing = showing;
    atk_object_notify_state_change(m_line.get(), ATK_STATE_SHOWING, showing);
}

}  // namespace pemi::gtk
