#include "gtk/page/page_calls.hpp"

#include <memory>

#include "gtk/page/page_bridge.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

// Each argument travels as its JSON text: the web view takes only a few kinds
// of values (no lists, no truth values), and a text always arrives exactly.
GVariant* argument_texts(const nlohmann::json& arguments) {
    GVariantBuilder texts;
    g_variant_builder_init(&texts, G_VARIANT_TYPE_VARDICT);
    for (const auto& [name, value] : arguments.items()) {
        const auto text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        g_variant_builder_add(&texts, "{sv}", name.c_str(), g_variant_new_string(text.c_str()));
    }
    return g_variant_builder_end(&texts);
}

// WebKit fails the calls in flight before it tells of their page's death;
// the news follows within a moment.
constexpr guint DEATH_NEWS_MS = 1000;
// The page's functions answer at once: a page that leaves a call unanswered
// this long has stopped, and is ended as if it had crashed. WebKit notices a
// stopped page only when input reaches it, which a pet left alone never gets.
constexpr guint STALLED_AFTER_S = 10;

}  // namespace

// A call's answer, given once. Whoever gives it first (the page, the
// deadline, the app ending) lets go of the requester; later ones find it given.
class PageCalls::Once {
public:
    explicit Once(PageAnswer answer) : m_answer(std::move(answer)) {}
    ~Once() { stop_deadline(); }
    Once(const Once&) = delete;
    Once& operator=(const Once&) = delete;

    bool given() const { return !m_answer; }
    void give(core::Result<std::string> value) {
        if (given()) return;
        stop_deadline();
        auto answer = std::exchange(m_answer, nullptr);
        answer(std::move(value));
    }
    void start_deadline(const std::shared_ptr<Once>& self) {
        const auto seconds = std::chrono::seconds(core::PAGE_CALL_DEADLINE).count();
        m_deadline = g_timeout_add_seconds_full(
            G_PRIORITY_DEFAULT, static_cast<guint>(seconds),
            [](gpointer data) {
                if (auto once = static_cast<std::weak_ptr<Once>*>(data)->lock()) {
                    once->m_deadline = 0;
                    once->give(core::fail(std::string(core::PAGE_CALL_TOO_LATE)));
                }
                return G_SOURCE_REMOVE;
            },
            new std::weak_ptr<Once>(self),
            [](gpointer data) { delete static_cast<std::weak_ptr<Once>*>(data); });
    }

private:
    void stop_deadline() {
        if (m_deadline) g_source_remove(m_deadline);
        m_deadline = 0;
    }

    PageAnswer m_answer;
    guint m_deadline = 0;
};

struct PageCalls::InFlight {
    PageCalls& calls;
    core::PageCall call;
    std::shared_ptr<Once> once;
    unsigned resent;  // how often it went to a new page after its page died
    core::PageCallQueue::Mark sent;
    std::string why;  // why it failed, while waiting for news of a death
};

void PageCalls::call(const core::PageCall& call, PageAnswer answer) {
    auto once = std::make_shared<Once>(std::move(answer));
    // The app has given up and is ending: no page will take the call.
    if (m_failure) {
        once->give(*m_failure);
        return;
    }
    if (m_ending) {
        once->give(core::fail(std::string(core::PAGE_CALLS_ENDED)));
        return;
    }
    std::erase_if(m_open, [](const auto& open) { return open.expired(); });
    m_open.push_back(once);
    once->start_deadline(once);
    submit(call, std::move(once), 0);
}

void PageCalls::end() {
    if (m_ending) return;
    m_ending = true;
    m_queue.close(core::fail(std::string(core::PAGE_CALLS_ENDED)));
    for (const auto& open : std::exchange(m_open, {}))
        if (auto once = open.lock()) once->give(core::fail(std::string(core::PAGE_CALLS_ENDED)));
}

void PageCalls::submit(const core::PageCall& call, std::shared_ptr<Once> once, unsigned resent) {
    m_queue.submit([this, call, once, resent](core::Status outcome) {
        if (once->given()) return;
        if (outcome)
            send_now(call, once, resent);
        else
            once->give(outcome.error());
    });
}

void PageCalls::send_now(const core::PageCall& call, std::shared_ptr<Once> once, unsigned resent) {
    if (!m_view || !shows_app_page(m_view)) {
        once->give(core::fail("Pemi's page is not showing"));
        return;
    }
    const std::string body(call.body);
    watch_for_stall(once);
    webkit_web_view_call_async_javascript_function(
        m_view, body.c_str(), static_cast<gssize>(body.size()), argument_texts(call.arguments),
        nullptr, nullptr, nullptr, on_called,
        new InFlight{*this, call, std::move(once), resent, m_queue.mark(), {}});
}

void PageCalls::watch_for_stall(const std::shared_ptr<Once>& once) {
    struct Stall {
        PageCalls& calls;
        std::weak_ptr<Once> once;
        core::PageCallQueue::Mark sent;
    };
    g_timeout_add_seconds_full(
        G_PRIORITY_DEFAULT, STALLED_AFTER_S,
        [](gpointer data) {
            const auto& stall = *static_cast<Stall*>(data);
            auto& calls = stall.calls;
            const auto once = stall.once.lock();
            const bool unanswered = once && !once->given();
            if (unanswered && !calls.m_ending && calls.m_view &&
                !calls.m_queue.died_since(stall.sent))
                webkit_web_view_terminate_web_process(calls.m_view);
            return G_SOURCE_REMOVE;
        },
        new Stall{*this, once, m_queue.mark()},
        [](gpointer data) { delete static_cast<Stall*>(data); });
}

bool PageCalls::died_under(const InFlight& in_flight) const {
    return m_queue.died_since(in_flight.sent) || m_failure;
}

void PageCalls::settle_failed(std::unique_ptr<InFlight> in_flight, bool page_threw,
                              bool news_awaited) {
    auto& once = *in_flight->once;
    if (once.given()) return;
    const auto next = core::after_failure({
        .page_threw = page_threw,
        .page_died = died_under(*in_flight),
        .news_awaited = news_awaited,
        .resent = in_flight->resent,
    });
    switch (next) {
        case core::AfterFailure::fail:
            once.give(core::fail("Pemi did not take the request: " + in_flight->why));
            return;
        case core::AfterFailure::fail_died_twice:
            once.give(core::fail(std::string(core::PAGE_DIED_TWICE)));
            return;
        case core::AfterFailure::resend:
            // The app has given up and is ending: no page will take it.
            if (m_failure)
                once.give(*m_failure);
            else
                submit(in_flight->call, in_flight->once, in_flight->resent + 1);
            return;
        case core::AfterFailure::wait_for_news:
            g_timeout_add_once(
                DEATH_NEWS_MS,
                [](gpointer late) {
                    std::unique_ptr<InFlight> waited(static_cast<InFlight*>(late));
                    auto& owner = waited->calls;
                    owner.settle_failed(std::move(waited), false, true);
                },
                in_flight.release());
            return;
    }
}

void PageCalls::on_called(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<InFlight> in_flight(static_cast<InFlight*>(data));
    GError* error = nullptr;
    GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, &error));
    if (!value) {
        in_flight->why = error ? error->message : "no answer";
        const bool page_threw = error && g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR,
                                                         WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED);
        if (error) g_error_free(error);
        auto& calls = in_flight->calls;
        calls.settle_failed(std::move(in_flight), page_threw, false);
        return;
    }
    if (!jsc_value_is_string(value.get())) {
        in_flight->once->give(std::string());
        return;
    }
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value.get()), g_free);
    in_flight->once->give(std::string(text.get()));
}

}  // namespace pemi::gtk
