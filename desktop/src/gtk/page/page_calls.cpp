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

}  // namespace

struct PageCalls::InFlight {
    PageCalls& calls;
    core::PageCall call;
    PageAnswer answer;
    core::PageCallQueue::Mark sent;
    std::string why;  // why it failed, while waiting for news of a death
};

void PageCalls::call(const core::PageCall& call, PageAnswer answer) {
    // The app has given up and is ending: no page will take the call.
    if (m_failure) {
        answer(*m_failure);
        return;
    }
    if (m_ending) {
        send_now(call, std::move(answer));
        return;
    }
    m_queue.submit([this, call, answer = std::move(answer)](core::Status outcome) mutable {
        if (outcome)
            send_now(call, std::move(answer));
        else
            answer(outcome.error());
    });
}

void PageCalls::send_now(const core::PageCall& call, PageAnswer answer) {
    if (m_ending) {
        answer(core::fail("Pemi is ending"));
        return;
    }
    if (!m_view || !shows_app_page(m_view)) {
        answer(core::fail("Pemi's page is not showing"));
        return;
    }
    const std::string body(call.body);
    webkit_web_view_call_async_javascript_function(
        m_view, body.c_str(), static_cast<gssize>(body.size()), argument_texts(call.arguments),
        nullptr, nullptr, nullptr, on_called,
        new InFlight{*this, call, std::move(answer), m_queue.mark(), {}});
}

bool PageCalls::died_under(const InFlight& in_flight) const {
    return m_queue.died_since(in_flight.sent) || m_failure;
}

// A failed call whose page died under it goes to the new page once loaded
// (or fails with the reason no page will); a call whose page did not die
// fails with its own reason.
void PageCalls::settle_failed(std::unique_ptr<InFlight> in_flight) {
    if (died_under(*in_flight)) {
        call(in_flight->call, std::move(in_flight->answer));
        return;
    }
    in_flight->answer(core::fail("Pemi did not take the request: " + in_flight->why));
}

void PageCalls::on_called(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<InFlight> in_flight(static_cast<InFlight*>(data));
    auto& calls = in_flight->calls;
    GError* error = nullptr;
    GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, &error));
    if (!value) {
        in_flight->why = error ? error->message : "no answer";
        // A thrown error is the living page's answer.
        const bool page_threw = error && g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR,
                                                         WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED);
        if (error) g_error_free(error);
        if (page_threw || calls.died_under(*in_flight) || calls.m_ending) {
            calls.settle_failed(std::move(in_flight));
            return;
        }
        g_timeout_add_once(
            DEATH_NEWS_MS,
            [](gpointer late) {
                std::unique_ptr<InFlight> waited(static_cast<InFlight*>(late));
                auto& owner = waited->calls;
                owner.settle_failed(std::move(waited));
            },
            in_flight.release());
        return;
    }
    if (!jsc_value_is_string(value.get())) {
        in_flight->answer(std::string());
        return;
    }
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value.get()), g_free);
    in_flight->answer(std::string(text.get()));
}

}  // namespace pemi::gtk
