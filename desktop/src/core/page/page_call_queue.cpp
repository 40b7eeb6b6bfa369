/*
 * Holds calls until a page can take them and judges the ones that failed. `submit` answers at once
 * when the outcome is known, else stores the call; a load, giving up or closing then releases the
 * stored calls with one outcome.
 */
#include "core/page/page_call_queue.hpp"

#include <utility>

namespace pemi::core {

AfterFailure after_failure(const CallFailure& failure) {
    if (failure.page_threw) return AfterFailure::fail;
    if (failure.page_died)
        return failure.resent >= PAGE_CALL_RESENDS ? AfterFailure::fail_died_twice
                                                   : AfterFailure::resend;
    return failure.news_awaited ? AfterFailure::fail : AfterFailure::wait_for_news;
}

void PageCallQueue::submit(Release release) {
    // Closing leaves `m_ready` as it was, so this test must come before the one for a ready page.
    if (m_closed) {
        release(*m_closed);
        return;
    }
    if (m_given_up) {
        release(*m_given_up);
        return;
    }
    if (m_ready) {
        release(done());
        return;
    }
    m_waiting.push_back(std::move(release));
}

void PageCallQueue::page_loaded() {
    if (m_reload_pending) return;
    m_ready = true;
    release_waiting(done());
}

void PageCallQueue::page_lost() {
    m_ready = false;
    m_reload_pending = true;
    ++m_pages_lost;
}

void PageCallQueue::reloading() { m_reload_pending = false; }

void PageCallQueue::give_up(const Error& why) {
    page_lost();
    // Set before the release, so that a call submitted again from a callback fails at once instead
    // of waiting.
    m_given_up = why;
    release_waiting(why);
}

void PageCallQueue::close(const Error& why) {
    m_closed = why;
    release_waiting(why);
}

// A released call may submit again (to the next page): the list is taken first.
void PageCallQueue::release_waiting(const Status& outcome) {
    auto waiting = std::exchange(m_waiting, {});
    for (auto& release : waiting) release(outcome);
}

}  // namespace pemi::core
