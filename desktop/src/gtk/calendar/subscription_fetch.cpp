#include "gtk/calendar/subscription_fetch.hpp"

#include <utility>

#include "core/ics_calendar.hpp"
#include "core/subscription_address.hpp"
#include "gtk/support/capped_body.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {

namespace {

constexpr std::string_view NOT_ALLOWED = "its address is neither https nor on this machine";
constexpr std::string_view UNREACHABLE = "it could not be reached";
constexpr std::string_view BAD_CERTIFICATE = "its certificate was not accepted";
constexpr std::string_view TOO_SLOW = "it did not answer within 30 seconds";
constexpr std::string_view TOO_LARGE = "its calendar is larger than 1 MiB";
constexpr std::string_view BAD_REDIRECT = "it redirected to an address not followed";
constexpr std::string_view TOO_MANY_REDIRECTS = "it redirected too many times";
constexpr std::string_view CUT_SHORT = "its answer broke off";

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

std::string_view scheme_of(GUri* uri) {
    const char* scheme = g_uri_get_scheme(uri);
    return scheme != nullptr ? scheme : "";
}

std::string_view host_of(GUri* uri) {
    const char* host = g_uri_get_host(uri);
    return host != nullptr ? host : "";
}

bool is_redirect(guint status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

struct SubscriptionFetch::State : std::enable_shared_from_this<State> {
    GObjectPtr<SoupSession> session;
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    core::Validators validators;
    FetchDone done;
    UriPtr uri;
    GObjectPtr<SoupMessage> message;
    std::size_t redirects = 0;
    guint deadline = 0;
    bool timed_out = false;

    ~State() { stop_deadline(); }

    void stop_deadline() {
        if (deadline != 0) g_source_remove(deadline);
        deadline = 0;
    }

    // Hands the outcome over once; the fetch's owner may end it from there.
    void finish(FetchOutcome outcome) {
        stop_deadline();
        auto call = std::exchange(done, nullptr);
        if (call) call(std::move(outcome));
    }

    void fail(std::string_view problem) { finish({{}, problem}); }

    // Whether an error ends the fetch quietly: its owner let it go.
    bool abandoned() const { return !done; }

    void fail_with(const GError* error) {
        if (timed_out || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
            return fail(TOO_SLOW);
        if (error->domain == G_TLS_ERROR) return fail(BAD_CERTIFICATE);
        fail(UNREACHABLE);
    }

    void send() {
        message.reset(soup_message_new_from_uri("GET", uri.get()));
        soup_message_set_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
        auto* headers = soup_message_get_request_headers(message.get());
        soup_message_headers_replace(headers, "Accept", "text/calendar, */*;q=0.1");
        if (!validators.etag.empty())
            soup_message_headers_replace(headers, "If-None-Match", validators.etag.c_str());
        if (!validators.last_modified.empty())
            soup_message_headers_replace(headers, "If-Modified-Since",
                                         validators.last_modified.c_str());
        soup_session_send_async(session.get(), message.get(), G_PRIORITY_DEFAULT, cancellable.get(),
                                &State::on_sent, new std::shared_ptr<State>(shared_from_this()));
    }

    static void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::shared_ptr<State>> hold(
            static_cast<std::shared_ptr<State>*>(data));
        State& self = **hold;
        GError* raw = nullptr;
        GObjectPtr<GInputStream> stream(
            soup_session_send_finish(SOUP_SESSION(source), result, &raw));
        const ErrorPtr error(raw);
        if (self.abandoned()) return;
        if (!stream) return self.fail_with(error.get());
        self.answered(std::move(stream));
    }

    void answered(GObjectPtr<GInputStream> stream) {
        const guint status = soup_message_get_status(message.get());
        auto* headers = soup_message_get_response_headers(message.get());
        if (is_redirect(status)) return redirect(soup_message_headers_get_one(headers, "Location"));
        core::SubscriptionAnswer answer;
        answer.status = static_cast<int>(status);
        auto header = [&](const char* name) {
            const char* value = soup_message_headers_get_one(headers, name);
            return std::string(value != nullptr ? value : "");
        };
        answer.validators = {header("ETag"), header("Last-Modified")};
        answer.retry_after = header("Retry-After");
        if (status != 200) return finish({std::move(answer), {}});
        // A declared length past the cap is refused before a byte is read.
        if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
            soup_message_headers_get_content_length(headers) >
                static_cast<goffset>(core::MAX_ICS_BYTES))
            return fail(TOO_LARGE);
        read_capped_body(stream.get(), cancellable.get(), core::MAX_ICS_BYTES,
                         [self = shared_from_this(), answer = std::move(answer)](
                             BodyEnd end, std::string body) mutable {
                             if (self->abandoned()) return;
                             if (end == BodyEnd::whole) {
                                 answer.body = std::move(body);
                                 return self->finish({std::move(answer), {}});
                             }
                             if (end == BodyEnd::too_large) return self->fail(TOO_LARGE);
                             const bool slow = self->timed_out || end == BodyEnd::timed_out;
                             self->fail(slow ? TOO_SLOW : CUT_SHORT);
                         });
    }

    void redirect(const char* location) {
        if (location == nullptr) return fail(BAD_REDIRECT);
        if (++redirects > core::MAX_SUBSCRIPTION_REDIRECTS) return fail(TOO_MANY_REDIRECTS);
        UriPtr next(g_uri_parse_relative(uri.get(), location, SUBSCRIPTION_URI_FLAGS, nullptr));
        if (!next ||
            !core::may_redirect(scheme_of(uri.get()), scheme_of(next.get()), host_of(next.get())))
            return fail(BAD_REDIRECT);
        uri = std::move(next);
        send();
    }

    static gboolean on_deadline(gpointer data) {
        auto& self = *static_cast<State*>(data);
        self.deadline = 0;
        self.timed_out = true;
        g_cancellable_cancel(self.cancellable.get());
        return G_SOURCE_REMOVE;
    }
};

SubscriptionFetch::SubscriptionFetch(SoupSession* session, std::string_view url,
                                     const core::Validators& validators, FetchDone done)
    : m_state(std::make_shared<State>()) {
    auto& state = *m_state;
    state.session.reset(SOUP_SESSION(g_object_ref(session)));
    state.validators = validators;
    state.done = std::move(done);
    state.uri.reset(g_uri_parse(std::string(url).c_str(), SUBSCRIPTION_URI_FLAGS, nullptr));
    if (!state.uri || !core::may_fetch_from(scheme_of(state.uri.get()), host_of(state.uri.get()))) {
        // Reported on a later turn, as every outcome is.
        state.deadline = g_idle_add(
            [](gpointer data) {
                auto& self = *static_cast<State*>(data);
                self.deadline = 0;
                self.fail(NOT_ALLOWED);
                return G_SOURCE_REMOVE;
            },
            &state);
        return;
    }
    state.deadline = g_timeout_add_seconds(FETCH_TIME_LIMIT_SECONDS, &State::on_deadline, &state);
    state.send();
}

SubscriptionFetch::~SubscriptionFetch() {
    m_state->done = nullptr;
    m_state->stop_deadline();
    g_cancellable_cancel(m_state->cancellable.get());
}

}  // namespace pemi::gtk
