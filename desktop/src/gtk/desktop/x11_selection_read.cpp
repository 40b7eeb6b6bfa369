/*
 * Reads one clipboard type over a private X connection and refuses too large a transfer before
 * fetching its bytes. The start function asks the owner to convert the selection into a property
 * on a window made for this read, then returns; the main loop watches the connection and
 * on_readable handles what arrives. A small value comes whole in that property, while a large one
 * comes in increments, each asked for by deleting the one before. The answer is called at most
 * once, when handle_events yields a result or an error.
 */
#include "gtk/desktop/x11_selection_read.hpp"

#include <gdk/gdkx.h>
#include <glib-unix.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace pemi::gtk {
namespace {

// Replies and events from xcb are allocated with malloc and belong to the caller, so they are
// released with free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* raw) {
    return Reply<T>(raw, std::free);
}

xcb_atom_t intern(xcb_connection_t* connection, const std::string& name) {
    // The zero argument creates an atom that does not exist yet, so XCB_NONE here means that the
    // request itself failed.
    const auto answer = reply(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()),
        nullptr));
    return answer ? answer->atom : XCB_NONE;
}

core::Error too_large() { return core::Error{"the clipboard image is too large"}; }

core::Error unreadable() { return core::Error{"the clipboard image could not be read"}; }

}  // namespace

std::optional<std::string> x11_display_name(GdkDisplay* display) {
    if (!display || !GDK_IS_X11_DISPLAY(display)) return std::nullopt;
    return std::string(DisplayString(gdk_x11_display_get_xdisplay(display)));
}

X11SelectionRead::X11SelectionRead(xcb_connection_t* connection, std::size_t cap, Answer answer)
    : m_connection(connection, xcb_disconnect), m_transfer(cap), m_answer(std::move(answer)) {}

X11SelectionRead::~X11SelectionRead() {
    // Runs before the members are destroyed, so the main loop stops watching the descriptor before
    // the connection closes it.
    if (m_watch) g_source_remove(m_watch);
}

// Failures in here are returned and the answer is not called; later ones go through the answer.
// Looking up the atoms waits for the server, but the clipboard's owner is not waited for.
core::Result<std::unique_ptr<X11SelectionRead>> X11SelectionRead::start(const char* display_name,
                                                                       const std::string& type,
                                                                       std::size_t cap,
                                                                       Answer answer) {
    int screen_number = 0;
    xcb_connection_t* connection = xcb_connect(display_name, &screen_number);
    // Takes ownership before the error check, because xcb_connect returns an object even on
    // failure and that has to be disconnected too.
    std::unique_ptr<X11SelectionRead> read(new X11SelectionRead(connection, cap, std::move(answer)));
    if (xcb_connection_has_error(connection))
        return core::Error{"the clipboard's display could not be reached"};

    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display name selects the screen: ":0.1" gives number 1, so the iterator moves on once.
    for (int i = 0; i < screen_number && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return core::Error{"the clipboard's display has no such screen"};

    const xcb_atom_t clipboard = intern(connection, "CLIPBOARD");
    const xcb_atom_t target = intern(connection, type);
    read->m_property = intern(connection, "PEMI_CLIPBOARD");
    read->m_incr = intern(connection, "INCR");
    if (!clipboard || !target || !read->m_property || !read->m_incr) return unreadable();

    // An unmapped window of our own receives the selection, and its property
    // changes tell when each increment has arrived.
    read->m_window = xcb_generate_id(connection);
    const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, read->m_window, screens.data->root, 0, 0,
                      1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                      XCB_CW_EVENT_MASK, &events);
    // Sent after the window exists with its event mask, so no property change of the transfer can
    // be missed.
    xcb_convert_selection(connection, read->m_window, clipboard, target, read->m_property,
                          XCB_CURRENT_TIME);
    // Requests wait in a local buffer until flushed, and nothing further in this function would
    // send them.
    xcb_flush(connection);
    read->m_watch = g_unix_fd_add(xcb_get_file_descriptor(connection),
                                  static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                                  on_readable, read.get());
    return read;
}

gboolean X11SelectionRead::on_readable(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<X11SelectionRead*>(data);
    auto settled = self->handle_events();
    if (!settled) return G_SOURCE_CONTINUE;
    // The answer may destroy the read: nothing of it is touched after.
    self->m_watch = 0;
    // Moved onto the stack, because destroying the read would otherwise destroy the function while
    // it is running.
    auto answer = std::move(self->m_answer);
    answer(std::move(*settled));
    return G_SOURCE_REMOVE;
}

std::optional<core::Result<std::string>> X11SelectionRead::handle_events() {
    xcb_connection_t* connection = m_connection.get();
    // Empties the whole queue: xcb may take several events off the socket at once, also while
    // waiting for a property reply, and the descriptor would not become readable again for those.
    while (auto event = reply(xcb_poll_for_event(connection))) {
        // The top bit marks events sent by another client, as the owner's selection notice is, so
        // it is masked off before comparing.
        switch (event->response_type & ~0x80) {
            case XCB_SELECTION_NOTIFY: {
                const auto* notify = reinterpret_cast<xcb_selection_notify_event_t*>(event.get());
                if (notify->requestor != m_window || m_incremental) break;
                if (auto settled = on_notified(notify->property)) return settled;
                break;
            }
            case XCB_PROPERTY_NOTIFY: {
                const auto* change = reinterpret_cast<xcb_property_notify_event_t*>(event.get());
                // Deleting the property raises this event as well, with another state, and must
                // not count as an increment. Before the incremental mode starts, the selection
                // notice covers the property's first value.
                if (!m_incremental || change->window != m_window || change->atom != m_property ||
                    change->state != XCB_PROPERTY_NEW_VALUE)
                    break;
                if (auto settled = on_increment()) return settled;
                break;
            }
            default:
                break;
        }
    }
    // Checked after the queue is empty, so a result that had already arrived wins over a broken
    // connection.
    if (xcb_connection_has_error(connection))
        return core::Error{"the connection to the clipboard's display broke"};
    return std::nullopt;
}

std::optional<core::Result<std::string>> X11SelectionRead::on_notified(xcb_atom_t property) {
    // The owner signals with no property that it could not convert to the requested type.
    if (property == XCB_NONE) return unreadable();
    const auto size = property_size();
    if (!size) return unreadable();
    if (size->type == m_incr) {
        // The value is the owner's lower bound on the size; deleting it asks
        // for the first increment.
        const auto bound = take_property(size->bytes);
        // The bound is one 32-bit number, so fewer than 4 bytes cannot hold it.
        if (!bound || bound->size() < 4) return unreadable();
        uint32_t lower_bound = 0;
        std::memcpy(&lower_bound, bound->data(), sizeof lower_bound);
        if (m_transfer.announced(lower_bound) == core::CappedTransfer::Step::TooLarge)
            return too_large();
        m_incremental = true;
        return std::nullopt;
    }
    // Judged by the size alone, before any of the bytes are transferred to this process.
    if (m_transfer.whole(size->bytes) == core::CappedTransfer::Step::TooLarge) return too_large();
    auto bytes = take_property(size->bytes);
    if (!bytes) return unreadable();
    return core::Result<std::string>(std::move(*bytes));
}

// Handles one increment: its size is judged first, and only then are its bytes fetched and added.
// An empty property marks the end of the transfer.
std::optional<core::Result<std::string>> X11SelectionRead::on_increment() {
    const auto size = property_size();
    if (!size) return unreadable();
    switch (m_transfer.increment(size->bytes)) {
        case core::CappedTransfer::Step::TooLarge:
            return too_large();
        case core::CappedTransfer::Step::Finished:
            // Deleting the empty property tells the owner it is done.
            xcb_delete_property(m_connection.get(), m_window, m_property);
            // No reply is awaited after this, so without the flush the deletion could stay in the
            // buffer.
            xcb_flush(m_connection.get());
            return core::Result<std::string>(m_transfer.take());
        case core::CappedTransfer::Step::Read:
            break;
    }
    auto bytes = take_property(size->bytes);
    if (!bytes) return unreadable();
    m_transfer.add(*bytes);
    return std::nullopt;
}

// Asks for none of the bytes: the answer tells how many there are.
std::optional<X11SelectionRead::PropertySize> X11SelectionRead::property_size() {
    xcb_connection_t* connection = m_connection.get();
    const auto answer = reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    // The type is XCB_NONE when the property does not exist.
    if (!answer || answer->type == XCB_NONE) return std::nullopt;
    return PropertySize{answer->type, answer->bytes_after};
}

// Reads the property's `bytes` and deletes it, which asks an incremental
// owner for the next increment.
std::optional<std::string> X11SelectionRead::take_property(std::size_t bytes) {
    xcb_connection_t* connection = m_connection.get();
    // The request counts in 4-byte units, so the size is rounded up: 10 bytes give 13 / 4 = 3
    // units. The server deletes the property only when the read reaches its end, so rounding down
    // would leave it in place and stall an incremental owner.
    const auto words = static_cast<uint32_t>((bytes + 3) / 4);
    const auto answer = reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 1, m_window, m_property, XCB_GET_PROPERTY_TYPE_ANY, 0, words),
        nullptr));
    if (!answer || answer->format == 0) return std::nullopt;
    // The length comes from the reply, not from the rounded request, so no padding ends up in the
    // string.
    const auto length = static_cast<std::size_t>(xcb_get_property_value_length(answer.get()));
    return std::string(static_cast<const char*>(xcb_get_property_value(answer.get())), length);
}

}  // namespace pemi::gtk
