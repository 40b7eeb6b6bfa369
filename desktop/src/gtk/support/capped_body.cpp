/*
 * Reads a stream piece by piece on the main loop, holding no more than the cap in memory. A
 * heap-allocated Reading carries the state and has one owner at a time: read_next releases it to
 * GIO, on_read takes it back and either passes it to read_next again or to end, which makes the
 * only call to done.
 */
#include "gtk/support/capped_body.hpp"

#include <memory>
#include <utility>

#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

constexpr gsize READ_CHUNK = 64 * 1024;

struct Reading {
    GObjectPtr<GInputStream> stream;
    GObjectPtr<GCancellable> cancellable;
    std::size_t cap = 0;
    std::string body;
    BodyRead done;
};

void end(std::unique_ptr<Reading> reading, BodyEnd how) {
    // The callback and body are moved out so that the reading, and with it the stream, can be
    // dropped before done runs.
    auto done = std::move(reading->done);
    auto body = how == BodyEnd::whole ? std::move(reading->body) : std::string();
    reading.reset();
    done(how, std::move(body));
}

void read_next(std::unique_ptr<Reading> reading);

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Reading> reading(static_cast<Reading*>(data));
    GError* error = nullptr;
    GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, &error);
    if (bytes == nullptr) {
        const bool timed_out = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
        g_clear_error(&error);
        return end(std::move(reading), timed_out ? BodyEnd::timed_out : BodyEnd::broke_off);
    }
    gsize size = 0;
    const auto* chunk = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    // Checked before appending. With a cap of 100000, a first chunk of 65536 fits, but a second
    // would make 131072 and ends the read; exactly 100000 bytes are still accepted.
    const bool over = reading->body.size() + size > reading->cap;
    if (!over) reading->body.append(chunk, size);
    g_bytes_unref(bytes);
    if (over) return end(std::move(reading), BodyEnd::too_large);
    // An empty read is how GIO marks the end of the stream; a short one is not.
    if (size == 0) return end(std::move(reading), BodyEnd::whole);
    read_next(std::move(reading));
}

void read_next(std::unique_ptr<Reading> reading) {
    // Fetched beforehand because the order of call arguments is unspecified, and release may empty
    // the pointer first.
    auto* stream = reading->stream.get();
    auto* cancellable = reading->cancellable.get();
    g_input_stream_read_bytes_async(stream, READ_CHUNK, G_PRIORITY_DEFAULT, cancellable, &on_read,
                                    reading.release());
}

}  // namespace

void read_capped_body(GInputStream* stream, GCancellable* cancellable, std::size_t cap,
                      BodyRead done) {
    auto reading = std::make_unique<Reading>();
    // Takes its own references, so the caller may drop its stream and cancellable at once.
    reading->stream.reset(G_INPUT_STREAM(g_object_ref(stream)));
    if (cancellable) reading->cancellable.reset(G_CANCELLABLE(g_object_ref(cancellable)));
    reading->cap = cap;
    reading->done = std::move(done);
    read_next(std::move(reading));
}

}  // namespace pemi::gtk
