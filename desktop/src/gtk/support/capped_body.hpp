#pragma once

#include <gio/gio.h>

#include <cstddef>
#include <functional>
#include <string>

namespace pemi::gtk {

// How reading an answer's body ended.
enum class BodyEnd {
    whole,      // to its end, within the cap
    too_large,  // past the cap: the rest is not read
    timed_out,  // the stream's own time limit
    broke_off,  // an error, or the read was cancelled
};

using BodyRead = std::function<void(BodyEnd end, std::string body)>;

// Reads `stream` to its end on the main loop, at most `cap` bytes, and calls
// `done` once with the body (empty unless whole). Cancelling `cancellable`
// ends it as broke_off. The stream is let go of before `done` is called, so
// an HTTP connection is free again by then.
void read_capped_body(GInputStream* stream, GCancellable* cancellable, std::size_t cap,
                      BodyRead done);

}  // namespace pemi::gtk
