/*
 * Keeps one subscription fresh in a loop: fetch() starts a request, fetched() gives its answer to
 * m_calendar and passes on the news, and plan() sets the timer that calls fetch() again. A new
 * span enters beside this loop and is answered by m_calendar without a request of its own. A set
 * m_fetch means that a request is under way.
 */
#include "gtk/calendar/subscription_reader.hpp"

#include <libsoup/soup.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <utility>

#include "core/calendar/subscription_calendar.hpp"
#include "core/net/address_host.hpp"
#include "gtk/calendar/subscription_fetch.hpp"
#include "gtk/support/gobject_ptr.hpp"
#include "gtk/support/http_request.hpp"
#include "gtk/support/loop_timer.hpp"
#include "gtk/support/test_minute.hpp"

namespace pemi::gtk {
namespace {

using Clock = core::SubscriptionCalendar::Clock;

// The schedule's minute, which the loopback test build may shorten.
Clock::duration schedule_minute() {
    return std::chrono::duration_cast<Clock::duration>(
        test_minute("PEMI_TEST_SUBSCRIPTION_MINUTE_SECONDS"));
}

class SubscriptionReader final : public CalendarReader {
public:
    SubscriptionReader(std::string url, core::CalendarSpan span, EventsReport report)
        : m_url(std::move(url)),
          m_host(core::host_text(m_url)),
          m_report(std::move(report)),
          m_session(new_http_session("calendar subscription", 1)),
          m_calendar(Clock::now(), span, schedule_minute()) {
        fetch();
    }

    void read_span(core::CalendarSpan span) override {
        take(m_calendar.new_span(Clock::now(), span));
        // While a request is under way no timer is set here, since fetched() plans once it ends. A
        // timer set now could start a second fetch over the running one.
        if (!m_fetch) plan();
    }

    bool active() const override { return true; }

private:
    void fetch() {
        m_fetch = fetch_subscription(m_session.get(), m_url, m_calendar.schedule().validators(),
                                     [this](FetchOutcome outcome) { fetched(std::move(outcome)); });
    }

    void fetched(FetchOutcome outcome) {
        // Copied first, because the answer is moved away on the next line and the complaint still
        // needs its status.
        const int status = outcome.answer.status;
        auto news = m_calendar.answered(Clock::now(), std::move(outcome.answer));
        // A 200 that was no calendar is told by the reading's own reason.
        if (news.failed && status != 200) {
            // The request's own problem text comes first; a plain 404 without one reads "it
            // answered 404".
            complain(outcome.problem.empty() ? "it answered " + std::to_string(status)
                                             : std::string(outcome.problem));
        }
        take(std::move(news));
        // The fetch ends here, after its last use.
        m_fetch.reset();
        // Planned only after the calendar has taken in the answer, so the wait comes from the
        // updated schedule.
        plan();
    }

    void take(core::SubscriptionNews news) {
        for (const auto reason : news.skipped) complain(reason);
        // News without events makes no report, so whoever listens keeps what it was last told.
        if (news.events) m_report(std::move(*news.events));
    }

    void complain(std::string_view what) const {
        // The view need not end in a null character, so its length is passed along with it.
        std::fprintf(stderr, "pemi-pet: calendar subscription at %s: %.*s\n", m_host.c_str(),
                     static_cast<int>(what.size()), what.data());
    }

    // The timer for the next fetch, from the schedule.
    void plan() {
        const auto wait = m_calendar.schedule().wait_from(Clock::now());
        // Rounded up to whole milliseconds: a wait of 1.2 ms becomes 2, so the timer is not asked
        // to fire before the fetch is due.
        m_timer.start(std::chrono::ceil<std::chrono::milliseconds>(wait), [this] { fetch(); });
    }

    // Must stay declared before m_host, which is worked out from this member after the
    // constructor's argument has been moved into it.
    std::string m_url;
    std::string m_host;
    EventsReport m_report;
    GObjectPtr<SoupSession> m_session;
    core::SubscriptionCalendar m_calendar;
    // This and the timer come after the session and the calendar, so they are destroyed first,
    // while what their callbacks use still exists.
    std::unique_ptr<HttpRequest> m_fetch;
    LoopTimer m_timer;
};

}  // namespace

std::unique_ptr<CalendarReader> make_subscription_reader(std::string url, core::CalendarSpan span,
                                                         EventsReport report) {
    return std::make_unique<SubscriptionReader>(std::move(url), span, std::move(report));
}

}  // namespace pemi::gtk
