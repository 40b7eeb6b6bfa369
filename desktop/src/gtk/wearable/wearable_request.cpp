#include "gtk/wearable/wearable_request.hpp"

#include <utility>

#include "config/identity.hpp"
#include "core/subscription_address.hpp"
#include "core/wearable_reading.hpp"
#include "gtk/support/capped_body.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

constexpr std::string_view NOT_ALLOWED = "its address is neither https nor on this machine";
constexpr std::string_view UNREACHABLE = "it could not be reached";
constexpr std::string_view BAD_CERTIFICATE = "its certificate was not accepted";
constexpr std::string_view TOO_SLOW = "it did not answer within 30 seconds";
constexpr std::string_view TOO_LARGE = "its answer is larger than 256 KiB";
constexpr std::string_view CUT_SHORT = "its answer broke off";

constexpr auto URI_FLAGS = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

std::string_view text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// Refused before anything is sent: an address this code never meant to reach.
bool may_send_to(GUri* uri) {
    return uri != nullptr && core::may_fetch_from(text_or_empty(g_uri_get_scheme(uri)),
                                                  text_or_empty(g_uri_get_host(uri)));
}

}  // namespace

struct WearableRequest::State : std::enable_shared_from_this<State> {
    GObjectPtr<SoupSession> session;
    GObjectPtr<GCancellable> cancellable{g_cancellable_new()};
    GObjectPtr<SoupMessage> message;
    WearableAnswered done;
    WearableAnswer answer;
    guint deadline = 0;
    bool timed_out = false;

    ~State() { stop_deadline(); }

    void stop_deadline() {
        if (deadline != 0) g_source_remove(deadline);
        deadline = 0;
    }

    // Hands the answer over once; the request's owner may end it from there.
    void finish() {
        stop_deadline();
        auto call = std::exchange(done, nullptr);
        if (call) call(std::move(answer));
    }

    void fail(std::string_view problem) {
        answer = WearableAnswer{};
        answer.problem = problem;
        finish();
    }

    bool abandoned() const { return !done; }

    bool slow(const GError* error) const {
        return timed_out || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT);
    }

    void send() {
        soup_message_set_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
        soup_message_headers_replace(soup_message_get_request_headers(message.get()), "Accept",
                                     "application/json");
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
        if (!stream) {
            if (self.slow(error.get())) return self.fail(TOO_SLOW);
            if (error && error->domain == G_TLS_ERROR) return self.fail(BAD_CERTIFICATE);
            return self.fail(UNREACHABLE);
        }
        self.answered(std::move(stream));
    }

    // Every answer's body is read, errors' too: a token endpoint says in it
    // why it refused.
    void answered(GObjectPtr<GInputStream> stream) {
        auto* headers = soup_message_get_response_headers(message.get());
        answer.status = static_cast<int>(soup_message_get_status(message.get()));
        if (const char* retry_after = soup_message_headers_get_one(headers, "Retry-After"))
            answer.retry_after = retry_after;
        // A declared length past the cap is refused before a byte is read.
        if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
            soup_message_headers_get_content_length(headers) >
                static_cast<goffset>(core::MAX_WEARABLE_ANSWER_BYTES))
            return fail(TOO_LARGE);
        read_capped_body(stream.get(), cancellable.get(), core::MAX_WEARABLE_ANSWER_BYTES,
                         [self = shared_from_this()](BodyEnd end, std::string body) {
                             if (self->abandoned()) return;
                             if (end == BodyEnd::whole) {
                                 self->answer.body = std::move(body);
                                 return self->finish();
                             }
                             if (end == BodyEnd::too_large) return self->fail(TOO_LARGE);
                             const bool slow = self->timed_out || end == BodyEnd::timed_out;
                             self->fail(slow ? TOO_SLOW : CUT_SHORT);
                         });
    }

    static gboolean on_deadline(gpointer data) {
        auto& self = *static_cast<State*>(data);
        self.deadline = 0;
        self.timed_out = true;
        g_cancellable_cancel(self.cancellable.get());
        return G_SOURCE_REMOVE;
    }

    // Reported on a later turn, as every outcome is.
    void refuse_later() {
        deadline = g_idle_add(
            [](gpointer data) {
                auto& self = *static_cast<State*>(data);
                self.deadline = 0;
                self.fail(NOT_ALLOWED);
                return G_SOURCE_REMOVE;
            },
            this);
    }

    void start(SoupSession* with, GUri* uri, const char* method) {
        session.reset(SOUP_SESSION(g_object_ref(with)));
        message.reset(soup_message_new_from_uri(method, uri));
        deadline =
            g_timeout_add_seconds(WEARABLE_REQUEST_TIME_LIMIT_SECONDS, &State::on_deadline, this);
    }
};

WearableRequest::WearableRequest(std::shared_ptr<State> state) : m_state(std::move(state)) {}

WearableRequest::~WearableRequest() {
    m_state->done = nullptr;
    m_state->stop_deadline();
    g_cancellable_cancel(m_state->cancellable.get());
}

std::unique_ptr<WearableRequest> WearableRequest::get(SoupSession* session, std::string_view url,
                                                      std::string_view access_token,
                                                      WearableAnswered done) {
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    const UriPtr uri(g_uri_parse(std::string(url).c_str(), URI_FLAGS, nullptr));
    if (!may_send_to(uri.get())) {
        state->refuse_later();
    } else {
        state->start(session, uri.get(), SOUP_METHOD_GET);
        const auto authorization = "Bearer " + std::string(access_token);
        soup_message_headers_replace(soup_message_get_request_headers(state->message.get()),
                                     "Authorization", authorization.c_str());
        state->send();
    }
    return std::unique_ptr<WearableRequest>(new WearableRequest(std::move(state)));
}

std::unique_ptr<WearableRequest> WearableRequest::post_form(SoupSession* session,
                                                            std::string_view url,
                                                            std::string_view form,
                                                            WearableAnswered done) {
    auto state = std::make_shared<State>();
    state->done = std::move(done);
    const UriPtr uri(g_uri_parse(std::string(url).c_str(), URI_FLAGS, nullptr));
    if (!may_send_to(uri.get())) {
        state->refuse_later();
    } else {
        state->start(session, uri.get(), SOUP_METHOD_POST);
        GBytes* body = g_bytes_new(form.data(), form.size());
        soup_message_set_request_body_from_bytes(state->message.get(),
                                                 "application/x-www-form-urlencoded", body);
        g_bytes_unref(body);
        state->send();
    }
    return std::unique_ptr<WearableRequest>(new WearableRequest(std::move(state)));
}

SoupSession* new_wearable_session() {
    const std::string agent =
        std::string(config::PRODUCT_NAME) + "/" + std::string(config::VERSION) + " (wearable)";
    // TLS certificates are checked by the session's default database; no
    // handler ever accepts one it refused.
    return soup_session_new_with_options("user-agent", agent.c_str(), "timeout",
                                         WEARABLE_REQUEST_TIME_LIMIT_SECONDS, "idle-timeout", 60u,
                                         "max-conns-per-host", 2, nullptr);
}

}  // namespace pemi::gtk
