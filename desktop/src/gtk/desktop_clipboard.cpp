/*
 * Gives the caller the picture on the desktop clipboard as a base64 PNG data URL. The answer is
 * called before read_image returns, with one of three outcomes: the URL, an empty optional when
 * there is no image to read, or a failure when the picture is too large or cannot be encoded.
 */
#include "gtk/desktop_clipboard.hpp"

#include <gtk/gtk.h>

#include <cstdint>
#include <memory>

#include "gtk/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

// Larger than any screen a screenshot comes from; the page scales it down anyway.
constexpr std::int64_t MAX_PIXELS = 64LL * 1024 * 1024;

struct GFreeDeleter {
    void operator()(gpointer data) const { g_free(data); }
};

core::Result<std::optional<std::string>> clipboard_image() {
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    // The wait runs the main loop until the clipboard's owner replies, so other handlers may run
    // before this returns.
    GObjectPtr<GdkPixbuf> image(gtk_clipboard_wait_for_image(clipboard));
    if (!image) return std::optional<std::string>{};
    // Widened before multiplying: 50000 by 50000 would overflow a 32-bit int. 8192 by 8192 is
    // exactly the limit and still passes.
    const std::int64_t pixels = static_cast<std::int64_t>(gdk_pixbuf_get_width(image.get())) *
                                gdk_pixbuf_get_height(image.get());
    if (pixels > MAX_PIXELS) return core::fail("the clipboard image is too large");

    gchar* png_data = nullptr;
    gsize png_size = 0;
    GError* error = nullptr;
    if (!gdk_pixbuf_save_to_buffer(image.get(), &png_data, &png_size, "png", &error, nullptr)) {
        std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        return core::fail("the clipboard image could not be read: " + message);
    }
    std::unique_ptr<gchar, GFreeDeleter> png(png_data);
    std::unique_ptr<gchar, GFreeDeleter> base64(
        g_base64_encode(reinterpret_cast<const guchar*>(png.get()), png_size));
    return std::optional<std::string>{std::string("data:image/png;base64,") + base64.get()};
}

}  // namespace

void DesktopClipboard::read_image(ImageAnswer answer) { answer(clipboard_image()); }

}  // namespace pemi::gtk
