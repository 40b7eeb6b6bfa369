// Waits until a window of one process shows the orb on screen and prints that
// moment: <CLOCK_MONOTONIC nanoseconds>. "Shows the orb" is read from the
// composited screen: one of four points around the window's centre, inside
// the orb's body, has taken a colour (the desktop, an empty window and the
// page's dark ink are all grey). Exits 1 after 60 s without.
// Usage: first_frame <pid>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

std::vector<unsigned long> cardinals(Display* display, Window window, const char* name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 4096, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data) XFree(data);
    return values;
}

Window window_of(Display* display, unsigned long pid) {
    for (unsigned long client : cardinals(display, DefaultRootWindow(display), "_NET_CLIENT_LIST")) {
        const auto owner = cardinals(display, client, "_NET_WM_PID");
        if (!owner.empty() && owner[0] == pid) return client;
    }
    return None;
}

bool colourful(Display* display, int x, int y) {
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    const int r = (pixel >> 16) & 0xff;
    const int g = (pixel >> 8) & 0xff;
    const int b = pixel & 0xff;
    return std::max({r, g, b}) - std::min({r, g, b}) > 8;
}

bool shows_orb(Display* display, Window window) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    int x = 0;
    int y = 0;
    Window child = None;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    const int cx = x + attributes.width / 2;
    const int cy = y + attributes.height / 2;
    const int d = std::min(attributes.width, attributes.height) / 5;
    return colourful(display, cx - d, cy) || colourful(display, cx + d, cy) ||
           colourful(display, cx, cy - d) || colourful(display, cx, cy + d);
}

int ignore_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: first_frame <pid>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    XSetErrorHandler(ignore_errors);  // a window may vanish between two calls
    const unsigned long pid = std::strtoul(argv[1], nullptr, 10);
    const long long deadline = monotonic_ns() + 60'000'000'000LL;
    const timespec pause{0, 5'000'000};
    while (monotonic_ns() < deadline) {
        const Window window = window_of(display, pid);
        if (window != None && shows_orb(display, window)) {
            std::printf("%lld\n", monotonic_ns());
            return 0;
        }
        nanosleep(&pause, nullptr);
    }
    return 1;
}
