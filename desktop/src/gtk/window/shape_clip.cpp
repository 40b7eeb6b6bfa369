/*
 * Keeps the window's shape in step with the drawn area, the window's size and compositing. A new
 * area is stored even while it cannot be applied, and a later `refresh` picks it up.
 */
#include "gtk/window/shape_clip.hpp"

#include <memory>

namespace pemi::gtk {

void ShapeClip::set_area(const core::DrawnArea& area) {
    m_area = area;
    refresh();
}

void ShapeClip::refresh() {
    if (!m_window) return;
    GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(m_window));
    if (!gdk_window) return;
    if (gdk_screen_is_composited(gtk_widget_get_screen(GTK_WIDGET(m_window)))) {
        // A null region removes the shape altogether.
        if (m_clipped) gdk_window_shape_combine_region(gdk_window, nullptr, 0, 0);
        m_clipped = false;
        return;
    }
    // GDK speaks logical pixels, as the page does.
    const core::Extent size{gdk_window_get_width(gdk_window), gdk_window_get_height(gdk_window)};
    // `m_clipped` has to be part of the test: after a compositor came and went, size and area may
    // still match although the shape was removed.
    if (m_clipped && size.width == m_applied_size.width && size.height == m_applied_size.height &&
        m_area == m_applied_area)
        return;
    std::unique_ptr<cairo_region_t, decltype(&cairo_region_destroy)> region(cairo_region_create(),
                                                                            cairo_region_destroy);
    // The rows are joined into one region; with no rows it stays empty and hides the whole window.
    for (const auto& row : core::shape_rects(size, m_area)) {
        const cairo_rectangle_int_t rect{row.x, row.y, row.width, row.height};
        cairo_region_union_rectangle(region.get(), &rect);
    }
    gdk_window_shape_combine_region(gdk_window, region.get(), 0, 0);
    m_clipped = true;
    m_applied_size = size;
    m_applied_area = m_area;
}

}  // namespace pemi::gtk
