/*
 * Tracks which X11 window is active and whether it fills the screen, using one process-wide
 * record. An event filter picks out the X events that concern the root window or the active
 * window, and each of them leads to refresh. That reads the active window's id, moves the event
 * selection to it, reads its states and bounds, and reports the result. Requests about a window
 * run inside GDK error traps, because another program's window can vanish at any moment and an
 * untrapped X error would end the process.
 */
#include "gtk/desktop/full_screen_watch.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <algorithm>
#include <optional>
#include <vector>

// Xlib's macro would rename the core's Status in the headers below.
#undef Status

namespace pemi::gtk {
namespace {

struct Atoms {
    Atom active_window;
    Atom wm_state;
    Atom full_screen;
    Atom hidden;
};

// The window being followed; one per process, like the pet it serves.
struct Watch {
    FocusedWindowReport report;
    std::optional<core::FocusedWindow> focused;
    GdkDisplay* display = nullptr;
    Display* x = nullptr;
    Window root = None;
    Atoms atoms{};
    Window active = None;  // selected for its property and structure events
};

Watch& the_watch() {
    static Watch watch;
    return watch;
}

// A property of `window` as a list of 32-bit items of `type`; empty when it
// is missing or the window is gone.
std::vector<unsigned long> property_items(Watch& watch, Window window, Atom property, Atom type) {
    std::vector<unsigned long> items;
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    gdk_x11_display_error_trap_push(watch.display);
    // The length counts 32-bit units, so at most 1024 items are read and anything beyond them is
    // left out.
    const int status = XGetWindowProperty(watch.x, window, property, 0, 1024, False, type,
                                          &actual_type, &format, &count, &after, &data);
    gdk_x11_display_error_trap_pop_ignored(watch.display);
    if (status == Success && data && actual_type == type && format == 32) {
        // Xlib hands out format 32 data as an array of C longs, which are 8 bytes wide on 64-bit
        // systems, so the items must not be read as 32-bit integers.
        const auto* values = reinterpret_cast<unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data) XFree(data);
    return items;
}

std::optional<core::ScreenRect> bounds_of(Watch& watch, Window window) {
    Window root = None;
    Window child = None;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    gdk_x11_display_error_trap_push(watch.display);
    // XGetGeometry gives a position relative to the parent, which is often the window manager's
    // frame. The second call overwrites x and y with the position on the root window: a borderless
    // window at (0, 30) in a frame at (100, 200) comes out as (100, 230).
    const bool known =
        XGetGeometry(watch.x, window, &root, &x, &y, &width, &height, &border, &depth) &&
        XTranslateCoordinates(watch.x, window, watch.root, 0, 0, &x, &y, &child);
    // This pop waits for the server, so an error from either request is known before the values
    // are used.
    const bool failed = gdk_x11_display_error_trap_pop(watch.display) != 0;
    if (!known || failed) return std::nullopt;
    return core::ScreenRect{{x, y}, {static_cast<int>(width), static_cast<int>(height)}};
}

// Whether a window can be seen at all: some window managers leave the active
// window pointing at one that was minimised.
bool viewable(Watch& watch, Window window, const std::vector<unsigned long>& states) {
    // Checked first because it needs no further request to the server.
    if (std::ranges::find(states, watch.atoms.hidden) != states.end()) return false;
    XWindowAttributes attributes{};
    gdk_x11_display_error_trap_push(watch.display);
    const bool known = XGetWindowAttributes(watch.x, window, &attributes) != 0;
    const bool failed = gdk_x11_display_error_trap_pop(watch.display) != 0;
    // IsViewable also requires every ancestor to be mapped, so a window inside an unmapped frame
    // does not count.
    return known && !failed && attributes.map_state == IsViewable;
}

// Moves the event selection from the previous active window to the new one. The previous window
// may already be gone, so errors are ignored. None as the new window just ends the old selection.
void follow(Watch& watch, Window window) {
    if (window == watch.active) return;
    gdk_x11_display_error_trap_push(watch.display);
    if (watch.active != None) XSelectInput(watch.x, watch.active, NoEventMask);
    if (window != None) XSelectInput(watch.x, window, PropertyChangeMask | StructureNotifyMask);
    gdk_x11_display_error_trap_pop_ignored(watch.display);
    watch.active = window;
}

// Reads the focused window afresh and reports what it found.
void refresh(Watch& watch) {
    const auto active = property_items(watch, watch.root, watch.atoms.active_window, XA_WINDOW);
    // An absent property and a stored id of zero both end up as None, meaning that no window has
    // the focus.
    Window window = active.empty() ? None : active.front();
    // The pet's own windows are never full screen, and GDK selects their events itself.
    if (window != None && gdk_x11_window_lookup_for_display(watch.display, window)) window = None;
    // Events are selected before the state is read: a change that falls between the two then still
    // brings an event and another refresh, rather than being missed.
    follow(watch, window);
    // Cleared first, so a window that vanished, is hidden or cannot be measured is reported as
    // none and not as the one before it.
    watch.focused.reset();
    if (window != None) {
        const auto states = property_items(watch, window, watch.atoms.wm_state, XA_ATOM);
        const auto bounds = bounds_of(watch, window);
        if (bounds && viewable(watch, window, states)) {
            watch.focused = core::FocusedWindow{
                .full_screen = std::ranges::find(states, watch.atoms.full_screen) != states.end(),
                .bounds = *bounds,
            };
        }
    }
    watch.report(watch.focused);
}

// The filter is installed for all windows, so it sees every X event GDK receives and has to
// compare window ids itself. It always lets the event continue, because GDK still needs it.
GdkFilterReturn on_x_event(GdkXEvent* native, GdkEvent*, gpointer data) {
    auto& watch = *static_cast<Watch*>(data);
    const auto& event = *static_cast<XEvent*>(native);
    switch (event.type) {
        case PropertyNotify:
            if ((event.xproperty.window == watch.root &&
                 event.xproperty.atom == watch.atoms.active_window) ||
                (event.xproperty.window == watch.active &&
                 event.xproperty.atom == watch.atoms.wm_state))
                refresh(watch);
            break;
        // Only the fact that something changed is used; the bounds are read again in root
        // coordinates by refresh.
        case ConfigureNotify:
            if (event.xconfigure.window == watch.active) refresh(watch);
            break;
        case UnmapNotify:
            if (event.xunmap.window == watch.active) refresh(watch);
            break;
        case MapNotify:
            if (event.xmap.window == watch.active) refresh(watch);
            break;
        case DestroyNotify:
            if (event.xdestroywindow.window == watch.active) {
                watch.active = None;  // its selection went with it
                refresh(watch);
            }
            break;
        default:
            break;
    }
    return GDK_FILTER_CONTINUE;
}

}  // namespace

void watch_full_screen(FocusedWindowReport report) {
    GdkDisplay* display = gdk_display_get_default();
    // The report is not even stored here, so on such a display it is never called.
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    auto& watch = the_watch();
    watch.report = std::move(report);
    watch.display = display;
    watch.x = GDK_DISPLAY_XDISPLAY(display);
    watch.root = GDK_ROOT_WINDOW();
    watch.atoms = {
        .active_window = gdk_x11_get_xatom_by_name_for_display(display, "_NET_ACTIVE_WINDOW"),
        .wm_state = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE"),
        .full_screen = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_FULLSCREEN"),
        .hidden = gdk_x11_get_xatom_by_name_for_display(display, "_NET_WM_STATE_HIDDEN"),
    };
    GdkWindow* root = gdk_get_default_root_window();
    // Setting the events replaces the whole mask, so the new bit is added to those already
    // selected on the root window.
    gdk_window_set_events(
        root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
    gdk_window_add_filter(nullptr, on_x_event, &watch);
    // Runs after the filter is in place, and gives the first report before this function returns.
    refresh(watch);
    // A monitor that comes, goes or moves may put the two on one screen or part them.
    g_signal_connect_swapped(gdk_display_get_default_screen(display), "monitors-changed",
                             G_CALLBACK(+[](gpointer data) {
                                 auto& w = *static_cast<Watch*>(data);
                                 // Repeats the last known window without asking the server: the
                                 // window is the same, but the receiver may judge it differently
                                 // against the new monitors.
                                 if (w.report) w.report(w.focused);
                             }),
                             &watch);
}

}  // namespace pemi::gtk
