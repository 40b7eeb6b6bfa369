#pragma once

#include <gdk/gdk.h>
#include <glib.h>
#include <xcb/xcb.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/desktop/capped_transfer.hpp"
#include "core/result.hpp"

namespace pemi::gtk {

// The name of `display` when it is an X server's: there the clipboard is read
// with X11SelectionRead.
std::optional<std::string> x11_display_name(GdkDisplay* display);

// One read of the CLIPBOARD selection as one type, from an X server, taking
// at most `cap` bytes. GTK's own read collects all an owner sends, however
// much, before anyone may look at the size. This one speaks to the server on a
// connection and window of its own, and judges each size before its bytes
// are read. Destroying it stops the transfer: the owner sees the window go.
class X11SelectionRead {
public:
    using Answer = std::function<void(core::Result<std::string>)>;

    // Asks the clipboard's owner for `type` on the display `display_name`.
    // `answer` is called once, on the UI thread, unless the read is destroyed
    // first; it may destroy the read.
    static core::Result<std::unique_ptr<X11SelectionRead>> start(const char* display_name,
                                                                 const std::string& type,
                                                                 std::size_t cap, Answer answer);
    ~X11SelectionRead();
    X11SelectionRead(const X11SelectionRead&) = delete;
    X11SelectionRead& operator=(const X11SelectionRead&) = delete;

private:
    X11SelectionRead(xcb_connection_t* connection, std::size_t cap, Answer answer);

    static gboolean on_readable(gint fd, GIOCondition condition, gpointer self);
    // What the events so far settle: the bytes, a failure, or nothing yet.
    std::optional<core::Result<std::string>> handle_events();
    std::optional<core::Result<std::string>> on_notified(xcb_atom_t property);
    std::optional<core::Result<std::string>> on_increment();

    struct PropertySize {
        xcb_atom_t type = XCB_NONE;
        std::size_t bytes = 0;
    };
    std::optional<PropertySize> property_size();
    std::optional<std::string> take_property(std::size_t bytes);

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> m_connection;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_property = XCB_NONE;
    xcb_atom_t m_incr = XCB_NONE;
    core::CappedTransfer m_transfer;
    bool m_incremental = false;
    Answer m_answer;
    guint m_watch = 0;
};

}  // namespace pemi::gtk
