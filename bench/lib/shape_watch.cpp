// Prints one line per change of a window's input shape:
//   <CLOCK_MONOTONIC nanoseconds> <catching|passing>
// "passing" is an empty input shape (clicks fall through), "catching" any other.
// Usage: shape_watch <window id>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// Subscribes to shape events of one window, prints its state once as a baseline, then blocks in an
// endless loop and prints again after each input-shape event. The state is read back from the
// server, not from the event, so two quick changes may print the same word twice.
long long monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

const char* input_state(Display* display, Window window) {
    int count = 0;
    int ordering = 0;
    XRectangle* rectangles = XShapeGetRectangles(display, window, ShapeInput, &count, &ordering);
    if (rectangles) XFree(rectangles);
    return count == 0 ? "passing" : "catching";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shape_watch <window id>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    int event_base = 0;
    int error_base = 0;
    if (!XShapeQueryExtension(display, &event_base, &error_base)) return 1;
    const Window window = std::strtoul(argv[1], nullptr, 0);
    // Selected before the first reading, so a change just after that reading is queued and not
    // lost.
    XShapeSelectInput(display, window, ShapeNotifyMask);
    std::printf("%lld %s\n", monotonic_ns(), input_state(display, window));
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        // The server assigns the extension's event numbers at run time, hence the offset.
        if (event.type != event_base + ShapeNotify) continue;
        const auto& shape = reinterpret_cast<const XShapeEvent&>(event);
        if (shape.kind != ShapeInput) continue;
        // Taken before input_state, whose round trip to the server would delay the timestamp.
        const long long at = monotonic_ns();
        std::printf("%lld %s\n", at, input_state(display, window));
        std::fflush(stdout);
    }
}
