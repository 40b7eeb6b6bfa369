/*
 * Keeps the last request and the hold as separate flags, and turns both into a GDK input region in
 * one place. A request made during a hold is only remembered, and the release applies it. Setting
 * a region needs a realized window.
 */
#include "gtk/window/input_shape.hpp"

#include <memory>

#include "core/window/drawn_area.hpp"

namespace pemi::gtk {
namespace {

using RegionPtr = std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)>;

RegionPtr orb_region(GdkWindow* gdk_window) {
    RegionPtr region(cairo_region_create(), cairo_region_destroy);
    const core::Extent size{gdk_window_get_width(gdk_window), gdk_window_get_height(gdk_window)};
    for (const auto& rect : core::shape_rects(size, core::DrawnArea{})) {
        const cairo_rectangle_int_t cairo_rect{rect.x, rect.y, rect.width, rect.height};
        cairo_region_union_rectangle(region.get(), &cairo_rect);
    }
    return region;
}

}  // namespace

core::Status InputShape::want_passing(bool passing) {
    if (!m_window) return core::fail("the pet window no longer exists");
    m_wanted_passing = passing;
    if (m_held) return core::done();
    return apply(passing);
}

void InputShape::hold_passing() {
    m_held = true;
    (void)apply(true);
}

void InputShape::release() {
    if (!m_held) return;
    m_held = false;
    (void)apply(m_wanted_passing);
}

void InputShape::resized() {
    // Only the orb's region is computed from the window's size; the other shapes stay right after
    // a resize.
    if (m_leaves_orb && m_wanted_passing && !m_held) (void)apply(true);
}

void InputShape::mapped() { (void)apply(m_held || m_wanted_passing); }

core::Status InputShape::apply(bool passing) {
    if (!m_window) return core::fail("the pet window no longer exists");
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(m_window));
    if (!gdk_window) return core::fail("the pet window is not realized");
    if (!passing) {
        // A null region removes the shape, so the whole window catches clicks; an empty one would
        // let them all through.
        gdk_window_input_shape_combine_region(gdk_window, nullptr, 0, 0);
        return core::done();
    }
    // A hold empties the region even where the orb would stay clickable, so m_held must be set
    // before this runs.
    auto region = m_leaves_orb && !m_held ? orb_region(gdk_window)
                                          : RegionPtr(cairo_region_create(), cairo_region_destroy);
    gdk_window_input_shape_combine_region(gdk_window, region.get(), 0, 0);
    return core::done();
}

}  // namespace pemi::gtk
