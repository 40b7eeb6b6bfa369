#include "gtk/page_call.hpp"

#include <memory>

#include "gtk/backend_state.hpp"
#include "gtk/gobject_ptr.hpp"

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

struct Pending {
    BackendState& backend;
    core::PageCall call;
    PageAnswer answer;
    unsigned pages_lost;  // when the call was sent
    std::string why;      // why it failed, while waiting for news of a death
};

bool died_under(const Pending& pending) {
    return pending.backend.pages_lost != pending.pages_lost || pending.backend.failure;
}

// A failed call whose page died under it goes to the new page once loaded
// (or fails with the reason no page will); any other failure is its answer.
void settle_failed(std::unique_ptr<Pending> pending) {
    if (died_under(*pending)) {
        call_page(pending->backend, pending->call, std::move(pending->answer));
        return;
    }
    pending->answer(core::fail("Pemi did not take the request: " + pending->why));
}

void on_called(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
    GError* error = nullptr;
    GObjectPtr<JSCValue> value(webkit_web_view_call_async_javascript_function_finish(
        WEBKIT_WEB_VIEW(view), result, &error));
    if (!value) {
        pending->why = error ? error->message : "no answer";
        // A thrown error is the living page's answer.
        const bool page_threw = error && g_error_matches(error, WEBKIT_JAVASCRIPT_ERROR,
                                                         WEBKIT_JAVASCRIPT_ERROR_SCRIPT_FAILED);
        if (error) g_error_free(error);
        if (page_threw || died_under(*pending) || pending->backend.ending) {
            settle_failed(std::move(pending));
            return;
        }
        g_timeout_add_once(
            DEATH_NEWS_MS,
            [](gpointer late) {
                settle_failed(std::unique_ptr<Pending>(static_cast<Pending*>(late)));
            },
            pending.release());
        return;
    }
    if (!jsc_value_is_string(value.get())) {
        pending->answer(std::string());
        return;
    }
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(value.get()), g_free);
    pending->answer(std::string(text.get()));
}

void run_now(BackendState& backend, const core::PageCall& call, PageAnswer answer) {
    if (backend.ending) {
        answer(core::fail("Pemi is ending"));
        return;
    }
    if (!backend.view || !shows_app_page(backend.view)) {
        answer(core::fail("Pemi's page is not showing"));
        return;
    }
    const std::string body(call.body);
    webkit_web_view_call_async_javascript_function(
        backend.view, body.c_str(), static_cast<gssize>(body.size()),
        argument_texts(call.arguments), nullptr, nullptr, nullptr, on_called,
        new Pending{backend, call, std::move(answer), backend.pages_lost, {}});
}

void settle_waiting(BackendState& backend, const core::Status& go) {
    auto waiting = std::move(backend.waiting_for_page);
    backend.waiting_for_page.clear();
    for (auto& settle : waiting) settle(go);
}

}  // namespace

void call_page(BackendState& backend, const core::PageCall& call, PageAnswer answer) {
    // The app has given up and is ending: no page will take the call.
    if (backend.failure) {
        answer(*backend.failure);
        return;
    }
    if (backend.page_ready || backend.ending) {
        run_now(backend, call, std::move(answer));
        return;
    }
    backend.waiting_for_page.push_back(
        [&backend, call, answer = std::move(answer)](core::Status go) mutable {
            if (go)
                run_now(backend, call, std::move(answer));
            else
                answer(go.error());
        });
}

void page_loaded(BackendState& backend) {
    backend.page_ready = true;
    settle_waiting(backend, core::done());
}

void page_lost(BackendState& backend) {
    backend.page_ready = false;
    ++backend.pages_lost;
}

void page_given_up(BackendState& backend, const std::string& why) {
    page_lost(backend);
    settle_waiting(backend, core::fail(why));
}

}  // namespace pemi::gtk
