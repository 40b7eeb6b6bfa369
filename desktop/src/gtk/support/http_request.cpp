/*
 * Runs one HTTP request to a single outcome, following redirects itself so that each new address
 * is checked before anything is sent to it. The constructor parses and checks the address, starts
 * the deadline and sends; an answer then either ends the request or leads to another send. The
 * state is shared with the exchange's callback, so it can outlive its HttpRequest while an answer
 * is on its way. An empty `done` marks a request that has finished or been let go.
 */
#include "gtk/support/http_request.hpp"

#include "config/identity.hpp"
#include "core/net/address_policy.hpp"
#include "gtk/support/loop_timer.hpp"

namespace pemi::gtk {
namespace {

constexpr std::string_view NOT_ALLOWED = "its address is neither https nor on this machine";
constexpr std::string_view BAD_REDIRECT = "it redirected to an address not followed";
constexpr std::string_view TOO_MANY_REDIRECTS = "it redirected too many times";

// An address read as libsoup reads it: its path and query kept as written.
constexpr auto URI_FLAGS = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

// GLib gives null for a part the address lacks, and a string_view must not be built from null.
std::string_view text_or_empty(const char* text) { return text != nullptr ? text : ""; }
std::string_view scheme_of(GUri* uri) { return text_or_empty(g_uri_get_scheme(uri)); }
std::string_view host_in(GUri* uri) { return text_or_empty(g_uri_get_host(uri)); }

bool is_redirect(int status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// Failed outcomes carry no message, so every header reads as absent there. The value is copied
// because the text belongs to the message.
std::optional<std::string> HttpOutcome::header(const char* name) const {
    if (!message) return std::nullopt;
    const char* value =
        soup_message_headers_get_one(soup_message_get_response_headers(message.get()), name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

struct HttpRequest::State : std::enable_shared_from_this<State> {
    GObjectPtr<SoupSession> session;
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    HttpAsk ask;
    HttpDone done;
    UriPtr uri;
    GObjectPtr<SoupMessage> message;
    std::size_t redirects = 0;
    LoopTimer timer;  // the deadline, or the turn a refusal is told on
    bool timed_out = false;

    // Hands the outcome over once; what is called may end the request.
    void finish(HttpOutcome outcome) {
        timer.stop();
        // Emptied before the call, so a second outcome finds nothing to call, and the function
        // being run survives the HttpRequest's destructor clearing `done`.
        auto call = std::exchange(done, nullptr);
        if (call) call(std::move(outcome));
    }

    void fail(std::string_view problem) {
        finish({.status = 0, .body = {}, .problem = problem, .message = nullptr});
    }

    void send() {
        message.reset(soup_message_new_from_uri(ask.method.c_str(), uri.get()));
        auto* headers = soup_message_get_request_headers(message.get());
        for (const auto& [name, value] : ask.headers)
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
        if (ask.form) {
            GBytes* body = g_bytes_new(ask.form->data(), ask.form->size());
            soup_message_set_request_body_from_bytes(message.get(),
                                                     "application/x-www-form-urlencoded", body);
            g_bytes_unref(body);
        }
        exchange(
            session.get(), message.get(), cancellable.get(), ask.cap, ask.wants_body,
            [self = shared_from_this()](ExchangeAnswer got) { self->answered(std::move(got)); });
    }

    void answered(ExchangeAnswer got) {
        if (!done) return;  // its owner let it go
        if (got.problem != ExchangeProblem::none)
            return fail(problem_text(got.problem, timed_out, ask.too_large));
        // With no redirects allowed, a 302 is handed over as an ordinary answer.
        if (ask.redirects > 0 && is_redirect(got.status)) return redirect();
        finish({.status = got.status,
                .body = std::move(got.body),
                .problem = {},
                .message = GObjectPtr<SoupMessage>(SOUP_MESSAGE(g_object_ref(message.get())))});
    }

    void redirect() {
        const char* location = soup_message_headers_get_one(
            soup_message_get_response_headers(message.get()), "Location");
        if (location == nullptr) return fail(BAD_REDIRECT);
        // With a limit of 2, the third redirect brings the count to 3 and fails.
        if (++redirects > ask.redirects) return fail(TOO_MANY_REDIRECTS);
        // A relative Location is resolved against the current address: from /a/b, `c` gives /a/c.
        UriPtr next(g_uri_parse_relative(uri.get(), location, URI_FLAGS, nullptr));
        if (!next ||
            !core::may_redirect(scheme_of(uri.get()), scheme_of(next.get()), host_in(next.get())))
            return fail(BAD_REDIRECT);
        uri = std::move(next);
        send();
    }

    void start() {
        // One deadline covers the whole chain, as `send` does not restart it: three hops of 12
        // seconds each would be cut off during the third. The callback only cancels; the outcome
        // comes through `answered`, where `timed_out` picks the wording.
        timer.start(std::chrono::seconds(EXCHANGE_TIME_LIMIT_SECONDS), [this] {
            timed_out = true;
            g_cancellable_cancel(cancellable.get());
        });
        send();
    }

    // Told on a later turn, as every outcome is.
    void refuse_later() {
        timer.start(std::chrono::milliseconds(0), [this] {
            // The owner may destroy the HttpRequest from within `done`, dropping the last other
            // reference while `fail` still runs.
            const auto keep = shared_from_this();
            fail(NOT_ALLOWED);
        });
    }
};

HttpRequest::HttpRequest(SoupSession* session, HttpAsk ask, HttpDone done)
    : m_state(std::make_shared<State>()) {
    auto& state = *m_state;
    state.session.reset(SOUP_SESSION(g_object_ref(session)));
    state.ask = std::move(ask);
    state.done = std::move(done);
    state.uri.reset(g_uri_parse(state.ask.url.c_str(), URI_FLAGS, nullptr));
    // An address that does not parse is refused with the same text as a forbidden one.
    if (state.uri && core::may_fetch_from(scheme_of(state.uri.get()), host_in(state.uri.get())))
        state.start();
    else
        state.refuse_later();
}

HttpRequest::~HttpRequest() {
    // Cleared before the cancel, so an answer that the cancellation brings is dropped in
    // `answered`.
    m_state->done = nullptr;
    // The timer's callbacks hold a bare pointer to the state, so they must not fire once it is
    // gone.
    m_state->timer.stop();
    g_cancellable_cancel(m_state->cancellable.get());
}

// The options are read as untyped varargs, so `60u` is unsigned to match its property, and nullptr
// ends the list.
GObjectPtr<SoupSession> new_http_session(std::string_view use, int connections) {
    const std::string agent = std::string(config::PRODUCT_NAME) + "/" +
                              std::string(config::VERSION) + " (" + std::string(use) + ")";
    // No handler ever accepts a certificate the default database refused.
    return GObjectPtr<SoupSession>(soup_session_new_with_options(
        "user-agent", agent.c_str(), "timeout", EXCHANGE_TIME_LIMIT_SECONDS, "idle-timeout", 60u,
        "max-conns-per-host", connections, nullptr));
}

}  // namespace pemi::gtk
