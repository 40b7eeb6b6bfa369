#include "gtk/calendar/subscription_fetch.hpp"

#include <utility>

#include "core/calendar/ics_calendar.hpp"
#include "core/net/address_policy.hpp"
#include "gtk/support/gobject_ptr.hpp"
#include "gtk/support/http_exchange.hpp"

namespace pemi::gtk {

namespace {

constexpr std::string_view NOT_ALLOWED = "its address is neither https nor on this machine";
constexpr std::string_view TOO_LARGE = "its calendar is larger than 1 MiB";
constexpr std::string_view BAD_REDIRECT = "it redirected to an address not followed";
constexpr std::string_view TOO_MANY_REDIRECTS = "it redirected too many times";

struct UriUnref {
    void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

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

    void send() {
        message.reset(soup_message_new_from_uri("GET", uri.get()));
        auto* headers = soup_message_get_request_headers(message.get());
        soup_message_headers_replace(headers, "Accept", "text/calendar, */*;q=0.1");
        if (!validators.etag.empty())
            soup_message_headers_replace(headers, "If-None-Match", validators.etag.c_str());
        if (!validators.last_modified.empty())
            soup_message_headers_replace(headers, "If-Modified-Since",
                                         validators.last_modified.c_str());
        exchange(
            session.get(), message.get(), cancellable.get(), core::MAX_ICS_BYTES,
            [](int status) { return status == 200; },
            [self = shared_from_this()](ExchangeAnswer got) { self->answered(std::move(got)); });
    }

    void answered(ExchangeAnswer got) {
        if (abandoned()) return;
        if (got.problem != ExchangeProblem::none)
            return fail(problem_text(got.problem, timed_out, TOO_LARGE));
        auto* headers = soup_message_get_response_headers(message.get());
        if (is_redirect(static_cast<guint>(got.status)))
            return redirect(soup_message_headers_get_one(headers, "Location"));
        auto header = [&](const char* name) {
            const char* value = soup_message_headers_get_one(headers, name);
            return std::string(value != nullptr ? value : "");
        };
        core::SubscriptionAnswer answer;
        answer.status = got.status;
        answer.validators = {header("ETag"), header("Last-Modified")};
        answer.retry_after = header("Retry-After");
        answer.body = std::move(got.body);
        finish({std::move(answer), {}});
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
