#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/page_call_queue.hpp"
#include "core/request.hpp"

namespace pemi::gtk {

// The call's value when it is a text (else empty), or why the call failed.
using PageAnswer = std::function<void(core::Result<std::string>)>;

// Calls into the pet's page from native code, each run once the page has
// loaded (the queue decides when), its values passed as arguments, never
// spliced into script text. A call in flight when its page dies goes to the
// next page. UI thread only.
class PageCalls {
public:
    // The view calls are sent to; null once it is gone.
    void send_to(WebKitWebView* view) { m_view = view; }
    // The app has failed: every later call fails with `why`.
    void fail_all(const core::Error& why) { m_failure = why; }
    // The app is ending: every later call is refused.
    void end() { m_ending = true; }

    void call(const core::PageCall& call, PageAnswer answer);

    // What happens to the page, as its view reports it.
    core::PageCallQueue& queue() { return m_queue; }
    bool page_ready() const { return m_queue.page_ready(); }

private:
    struct InFlight;
    void send_now(const core::PageCall& call, PageAnswer answer);
    void settle_failed(std::unique_ptr<InFlight> in_flight);
    bool died_under(const InFlight& in_flight) const;
    static void on_called(GObject* view, GAsyncResult* result, gpointer data);

    WebKitWebView* m_view = nullptr;
    core::PageCallQueue m_queue;
    std::optional<core::Error> m_failure;
    bool m_ending = false;
};

}  // namespace pemi::gtk
