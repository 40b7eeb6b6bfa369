#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "core/app/request.hpp"
#include "core/page/page_call_queue.hpp"

namespace pemi::gtk {

// The call's value when it is a text (else empty), or why the call failed.
using PageAnswer = std::function<void(core::Result<std::string>)>;

// Calls into the pet's page from native code, each run once the page has
// loaded (the queue decides when), its values passed as arguments, never
// spliced into script text. Every call is answered exactly once: by the page,
// or with why not (no answer within `core::PAGE_CALL_DEADLINE`, the app
// ending). A page that leaves a call unanswered for 10 s has stopped and is
// ended; a call in flight when its page dies goes to the next page once.
// UI thread only.
class PageCalls {
public:
    // The view calls are sent to; null once it is gone.
    void send_to(WebKitWebView* view) { m_view = view; }
    // The app has failed: every later call fails with `why`.
    void fail_all(const core::Error& why) { m_failure = why; }
    // The app is ending: every call not yet answered, and every later one,
    // fails with "Pemi is ending".
    void end();

    void call(const core::PageCall& call, PageAnswer answer);

    // What happens to the page, as its view reports it.
    core::PageCallQueue& queue() { return m_queue; }
    bool page_ready() const { return m_queue.page_ready(); }

private:
    class Once;
    struct InFlight;
    void submit(const core::PageCall& call, std::shared_ptr<Once> once, unsigned resent);
    void send_now(const core::PageCall& call, std::shared_ptr<Once> once, unsigned resent);
    // Ends the page's web process if it leaves the call unanswered too long.
    void watch_for_stall(const std::shared_ptr<Once>& once);
    void settle_failed(std::unique_ptr<InFlight> in_flight, bool page_threw, bool news_awaited);
    bool died_under(const InFlight& in_flight) const;
    static void on_called(GObject* view, GAsyncResult* result, gpointer data);

    WebKitWebView* m_view = nullptr;
    core::PageCallQueue m_queue;
    std::optional<core::Error> m_failure;
    bool m_ending = false;
    // The calls not yet answered.
    std::list<std::weak_ptr<Once>> m_open;
};

}  // namespace pemi::gtk
