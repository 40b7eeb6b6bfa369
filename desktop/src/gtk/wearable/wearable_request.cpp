#include "gtk/wearable/wearable_request.hpp"

#include <utility>

#include "config/identity.hpp"
#include "core/net/address_policy.hpp"
#include "core/wearable/wearable_reading.hpp"
#include "gtk/support/gobject_ptr.hpp"
#include "gtk/support/http_exchange.hpp"

namespace pemi::gtk {
namespace {

constexpr std::string_view NOT_ALLOWED = "its address is neither https nor on this machine";
constexpr std::string_view TOO_LARGE = "its answer is larger than 256 KiB";

constexpr auto URI_FLAGS = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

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

    // The answer of every status is read, errors' too: a token endpoint says
    // in its body why it refused.
    void send() {
        soup_message_headers_replace(soup_message_get_request_headers(message.get()), "Accept",
                                     "application/json");
        exchange(
            session.get(), message.get(), cancellable.get(), core::MAX_WEARABLE_ANSWER_BYTES,
            [](int) { return true; },
            [self = shared_from_this()](ExchangeAnswer got) { self->answered(std::move(got)); });
    }

    void answered(ExchangeAnswer got) {
        if (abandoned()) return;
        if (got.problem != ExchangeProblem::none)
            return fail(problem_text(got.problem, timed_out, TOO_LARGE));
        answer.status = got.status;
        answer.body = std::move(got.body);
        auto* headers = soup_message_get_response_headers(message.get());
        if (const char* retry_after = soup_message_headers_get_one(headers, "Retry-After"))
            answer.retry_after = retry_after;
        finish();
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
