#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/result.hpp"

namespace pemi::core {

// Every call into the page is answered within this, waiting for a page
// included; else it fails with PAGE_CALL_TOO_LATE.
inline constexpr std::chrono::seconds PAGE_CALL_DEADLINE{30};
inline constexpr std::string_view PAGE_CALL_TOO_LATE =
    "Pemi's page did not answer within 30 seconds";
// A call whose page died under it goes to the next page this many times;
// once more and it fails with PAGE_DIED_TWICE.
inline constexpr unsigned PAGE_CALL_RESENDS = 1;
inline constexpr std::string_view PAGE_DIED_TWICE =
    "the page stopped while carrying out the request";
// What a call not yet answered, or a later one, gets while the app ends.
inline constexpr std::string_view PAGE_CALLS_ENDED = "Pemi is ending";

// What is known of a call that failed.
struct CallFailure {
    // The page threw: the living page's answer.
    bool page_threw = false;
    // The page it was sent to has died since (or the queue gave up).
    bool page_died = false;
    // It has already waited for news of a death: WebKit fails the calls in
    // flight before it tells of their page's death.
    bool news_awaited = false;
    // How often it went to a new page after its page died.
    unsigned resent = 0;
};

enum class AfterFailure {
    fail,             // with the reason it failed
    wait_for_news,    // a moment, then judged again
    resend,           // to the next page
    fail_died_twice,  // PAGE_DIED_TWICE
};

// What becomes of a failed call: a request whose page died under it goes to
// the next page once, never again, since a request that itself brings the page
// down must not take every new page with it, and one the dead page carried out
// must not run again and again.
AfterFailure after_failure(const CallFailure& failure);

// The calls other starts make into the page, and the page they wait for.
// A call goes to the page once it has loaded; while there is none (at start,
// and after its web process died until a new page has loaded) calls wait, and
// once no page will load again they fail with the reason. The queue counts the
// pages lost, so a call that failed can tell whether its page died under it.
// It decides; the backend sends.
class PageCallQueue {
public:
    // Called with done() to send the call now, or with why it cannot be sent.
    using Release = std::function<void(Status)>;
    // How many pages had been lost when a call was sent.
    using Mark = unsigned;

    // A call: released at once while a page is up or after giving up, else it
    // waits for the next page.
    void submit(Release release);
    // The page's load finished. Ignored for the load of a page whose process
    // died (until `reloading`); otherwise the waiting calls go to it.
    void page_loaded();
    // The page's web process died: later calls wait for a new page.
    void page_lost();
    // A new page has been asked for: the next finished load is its.
    void reloading();
    // No page will load again: waiting and later calls fail with `why`.
    void give_up(const Error& why);
    // The app is ending: waiting and later calls fail with `why`.
    void close(const Error& why);

    bool page_ready() const { return m_ready; }
    // The load that finishes now is a dead page's, not the new one.
    bool reload_pending() const { return m_reload_pending; }
    Mark mark() const { return m_pages_lost; }
    // Whether the page a call was sent to at `sent` has died since (or the
    // queue gave up).
    bool died_since(Mark sent) const { return m_pages_lost != sent || m_given_up.has_value(); }

private:
    void release_waiting(const Status& outcome);

    bool m_ready = false;
    bool m_reload_pending = false;
    Mark m_pages_lost = 0;
    std::optional<Error> m_given_up;
    std::optional<Error> m_closed;
    std::vector<Release> m_waiting;
};

}  // namespace pemi::core
