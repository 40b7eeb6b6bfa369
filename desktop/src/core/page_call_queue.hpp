#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/result.hpp"

namespace pemi::core {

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
    std::vector<Release> m_waiting;
};

}  // namespace pemi::core
