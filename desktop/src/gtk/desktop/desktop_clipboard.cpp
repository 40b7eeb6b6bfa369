#include "gtk/desktop/desktop_clipboard.hpp"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/bridge/clipboard_image.hpp"
#include "core/desktop/paste_key.hpp"
#include "gtk/desktop/x11_selection_read.hpp"

namespace pemi::gtk {
namespace {

// A clipboard's owner answers in milliseconds; one that has hung (or stopped)
// would otherwise keep the paste waiting for GTK's own limit of half a minute.
constexpr guint READ_LIMIT_MS = 3000;

// One read in flight, answered once: by the clipboard's owner or by the limit.
// GTK answers a read that outlived its limit later, if ever; that answer is dropped.
struct ImageRead {
    core::Clipboard::ImageAnswer answer;
    guint limit = 0;
    bool answered = false;
    // On X11, the read of the bytes; ending it stops the owner's transfer.
    std::unique_ptr<X11SelectionRead> selection;

    void finish(core::Result<std::optional<std::string>> image) {
        if (answered) return;
        answered = true;
        if (limit) g_source_remove(limit);
        limit = 0;
        selection.reset();
        answer(std::move(image));
    }
};

using ReadPtr = std::shared_ptr<ImageRead>;

gpointer hold(const ReadPtr& read) { return new ReadPtr(read); }

void let_go(gpointer data) { delete static_cast<ReadPtr*>(data); }

std::unique_ptr<ReadPtr> take(gpointer data) {
    return std::unique_ptr<ReadPtr>(static_cast<ReadPtr*>(data));
}

gboolean on_limit(gpointer data) {
    auto& read = *static_cast<ReadPtr*>(data);
    read->limit = 0;
    read->finish(core::fail("the clipboard's owner did not answer in time"));
    return G_SOURCE_REMOVE;
}

void finish_with_bytes(ImageRead& read, std::string_view type, std::string_view bytes) {
    auto url = core::clipboard_image_url(type, bytes);
    if (!url) {
        read.finish(url.error());
        return;
    }
    read.finish(std::optional<std::string>(std::move(*url)));
}

// GTK collects the whole transfer before the bytes' size can be judged: used
// where no bounded read exists (Wayland).
void on_contents(GtkClipboard*, GtkSelectionData* selection, gpointer data) {
    const auto read = take(data);
    if ((*read)->answered) return;
    const gint length = gtk_selection_data_get_length(selection);
    const guchar* bytes = gtk_selection_data_get_data(selection);
    if (length < 0 || !bytes) {
        (*read)->finish(core::fail("the clipboard image could not be read"));
        return;
    }
    std::unique_ptr<char, decltype(&g_free)> type(
        gdk_atom_name(gtk_selection_data_get_target(selection)), g_free);
    finish_with_bytes(**read, type.get(),
                      std::string_view(reinterpret_cast<const char*>(bytes), length));
}

void read_on_x11(const ReadPtr& read, const std::string& display, std::string type) {
    const std::weak_ptr<ImageRead> weak = read;
    auto selection = X11SelectionRead::start(display.c_str(), type, core::MAX_CLIPBOARD_IMAGE_BYTES,
                                             [weak, type](core::Result<std::string> bytes) {
                                                 const auto read = weak.lock();
                                                 if (!read) return;
                                                 if (!bytes) {
                                                     read->finish(bytes.error());
                                                     return;
                                                 }
                                                 finish_with_bytes(*read, type, *bytes);
                                             });
    if (!selection) {
        read->finish(selection.error());
        return;
    }
    read->selection = std::move(*selection);
}

// The image type to read of those the owner offers; none for a text paste.
GdkAtom image_type_to_read(const GdkAtom* targets, gint count) {
    std::vector<std::string> offered;
    for (gint i = 0; i < count; ++i) {
        std::unique_ptr<char, decltype(&g_free)> name(gdk_atom_name(targets[i]), g_free);
        if (name) offered.emplace_back(name.get());
    }
    const auto type = core::image_type_to_read(offered);
    return type ? gdk_atom_intern(std::string(*type).c_str(), FALSE) : GDK_NONE;
}

void on_targets(GtkClipboard* clipboard, GdkAtom* targets, gint count, gpointer data) {
    const auto read = take(data);
    if ((*read)->answered) return;
    const GdkAtom type = targets ? image_type_to_read(targets, count) : GDK_NONE;
    if (type == GDK_NONE) {
        (*read)->finish(std::optional<std::string>{});
        return;
    }
    if (const auto display = x11_display_name(gtk_clipboard_get_display(clipboard))) {
        std::unique_ptr<char, decltype(&g_free)> name(gdk_atom_name(type), g_free);
        read_on_x11(*read, *display, name.get());
        return;
    }
    gtk_clipboard_request_contents(clipboard, type, on_contents, hold(*read));
}

}  // namespace

// Only the bytes of one offered type are read, and checked before they go to
// the page; GTK's own image read would hand them to any installed image loader
// in this process, and decode a huge image before its size could be refused.
void DesktopClipboard::follow_paste_keys(GtkWindow* window) {
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key_pressed), this);
}

gboolean DesktopClipboard::on_key_pressed(GtkWidget*, GdkEventKey* event, gpointer self) {
    const auto keyval = gdk_keyval_to_lower(event->keyval);
    core::KeyPress key;
    key.keycode = event->hardware_keycode;
    key.names_v = keyval == GDK_KEY_v;
    key.names_insert = keyval == GDK_KEY_Insert;
    key.ctrl = (event->state & GDK_CONTROL_MASK) != 0;
    key.shift = (event->state & GDK_SHIFT_MASK) != 0;
    key.alt = (event->state & GDK_MOD1_MASK) != 0;
    if (core::is_paste_key(key))
        static_cast<DesktopClipboard*>(self)->m_last_paste_key = std::chrono::steady_clock::now();
    return FALSE;
}

void DesktopClipboard::read_image(ImageAnswer answer) {
    if (!core::may_read_clipboard(m_last_paste_key, std::chrono::steady_clock::now())) {
        answer(core::fail("the clipboard is read only for a paste in Pemi"));
        return;
    }
    const auto read = std::make_shared<ImageRead>();
    read->answer = std::move(answer);
    read->limit =
        g_timeout_add_full(G_PRIORITY_DEFAULT, READ_LIMIT_MS, on_limit, hold(read), let_go);
    gtk_clipboard_request_targets(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), on_targets,
                                  hold(read));
}

}  // namespace pemi::gtk
