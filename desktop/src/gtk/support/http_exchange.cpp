/*
 * Sends one HTTP message with libsoup and reports a status, a body and a problem through a single
 * callback. exchange packs its arguments into an Exchange that on_sent takes over once the headers
 * are in; on_sent then finishes at once or leaves the body to read_capped_body. Failures from GLib
 * and from the body reader are both mapped to ExchangeProblem, which problem_text puts into words.
 */
#include "gtk/support/http_exchange.hpp"

#include <memory>
#include <utility>

#include "gtk/support/capped_body.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

struct Exchange {
    GObjectPtr<SoupMessage> message;
    GObjectPtr<GCancellable> cancellable;
    std::size_t cap = 0;
    std::function<bool(int)> wants_body;
    ExchangeDone done;
};

// Cancelling counts as broken off even before any answer came. Errors not picked out here, such as
// a failed name lookup, count as unreachable.
ExchangeProblem problem_of(const GError* error) {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT)) return ExchangeProblem::timed_out;
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return ExchangeProblem::broke_off;
    if (error != nullptr && error->domain == G_TLS_ERROR) return ExchangeProblem::bad_certificate;
    return ExchangeProblem::unreachable;
}

ExchangeProblem problem_of(BodyEnd end) {
    switch (end) {
        case BodyEnd::whole:
            return ExchangeProblem::none;
        case BodyEnd::too_large:
            return ExchangeProblem::too_large;
        case BodyEnd::timed_out:
            return ExchangeProblem::timed_out;
        case BodyEnd::broke_off:
            break;
    }
    return ExchangeProblem::broke_off;
}

void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Exchange> sent(static_cast<Exchange*>(data));
    GError* error = nullptr;
    GObjectPtr<GInputStream> stream(soup_session_send_finish(SOUP_SESSION(source), result, &error));
    if (!stream) {
        const auto problem = problem_of(error);
        g_clear_error(&error);
        // No answer arrived, so the status is 0.
        return sent->done({.status = 0, .body = {}, .problem = problem});
    }
    auto* message = sent->message.get();
    const int status = static_cast<int>(soup_message_get_status(message));
    // A body the caller does not want is no problem: the status is reported with an empty body,
    // and the stream is dropped unread.
    if (!sent->wants_body(status))
        return sent->done({.status = status, .body = {}, .problem = ExchangeProblem::none});
    auto* headers = soup_message_get_response_headers(message);
    // A declared length past the cap is refused before a byte is read.
    if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
        soup_message_headers_get_content_length(headers) > static_cast<goffset>(sent->cap))
        return sent->done({.status = status, .body = {}, .problem = ExchangeProblem::too_large});
    // The Exchange is destroyed when this function returns, while the body is still being read, so
    // the callback has to move into the lambda that outlives it.
    auto done = std::move(sent->done);
    // A chunked answer declares no length and passes the check above, so the cap is enforced again
    // while reading.
    read_capped_body(
        stream.get(), sent->cancellable.get(), sent->cap,
        [status, done = std::move(done)](BodyEnd end, std::string body) {
            done({.status = status, .body = std::move(body), .problem = problem_of(end)});
        });
}

}  // namespace

// A deadline kept by the caller shows up here as a cancelled or failed exchange, so
// deadline_passed turns those two into the time limit's wording. A bad certificate or an oversized
// body keeps its own text. The too_large text is returned as the view passed in, so its characters
// must outlive the result.
std::string_view problem_text(ExchangeProblem problem, bool deadline_passed,
                              std::string_view too_large) {
    switch (problem) {
        case ExchangeProblem::none:
            return {};
        case ExchangeProblem::bad_certificate:
            return "its certificate was not accepted";
        case ExchangeProblem::too_large:
            return too_large;
        case ExchangeProblem::timed_out:
            break;
        case ExchangeProblem::unreachable:
            if (!deadline_passed) return "it could not be reached";
            break;
        case ExchangeProblem::broke_off:
            if (!deadline_passed) return "its answer broke off";
            break;
    }
    // Ties the number written in the sentence to the constant: changing the limit stops the build
    // until the text is changed too.
    static_assert(EXCHANGE_TIME_LIMIT_SECONDS == 30);
    return "it did not answer within 30 seconds";
}

void exchange(SoupSession* session, SoupMessage* message, GCancellable* cancellable,
              std::size_t cap, std::function<bool(int status)> wants_body, ExchangeDone done) {
    auto sent = std::make_unique<Exchange>();
    sent->message.reset(SOUP_MESSAGE(g_object_ref(message)));
    if (cancellable) sent->cancellable.reset(G_CANCELLABLE(g_object_ref(cancellable)));
    sent->cap = cap;
    sent->wants_body = std::move(wants_body);
    sent->done = std::move(done);
    // Redirects are not followed, so a 302 reaches wants_body as an ordinary status.
    soup_message_set_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    soup_session_send_async(session, message, G_PRIORITY_DEFAULT, cancellable, &on_sent,
                            sent.release());
}

}  // namespace pemi::gtk
