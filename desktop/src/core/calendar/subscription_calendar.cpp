/*
 * Turns each answer to a subscription's request into news for the caller, and moves the fetch
 * schedule along with it. A full answer is parsed over the current span and, unless the parser
 * refuses it, kept so that a new span can be read from it without a download. Both paths go
 * through the same comparison with the events last reported, so unchanged events are not reported
 * twice.
 */
#include "core/calendar/subscription_calendar.hpp"

#include <algorithm>
#include <utility>

namespace pemi::core {

namespace {

// The order counts: the same events in another sequence compare as different.
bool same_events(const std::vector<CalendarEvent>& a, const std::vector<CalendarEvent>& b) {
    return std::ranges::equal(a, b, [](const CalendarEvent& x, const CalendarEvent& y) {
        return x.start == y.start && x.all_day == y.all_day && x.date == y.date &&
               x.title == y.title;
    });
}

}  // namespace

SubscriptionCalendar::SubscriptionCalendar(Clock::time_point start, CalendarSpan span,
                                           Clock::duration minute, IcsParser parse)
    : m_schedule(start, minute), m_span(span), m_parse(std::move(parse)) {}

SubscriptionNews SubscriptionCalendar::read(std::string_view body, bool* refused) {
    auto reading = m_parse(body, m_span);
    *refused = reading.refused;
    SubscriptionNews news;
    news.skipped = std::move(reading.skipped);
    if (reading.refused) return news;
    // Before the first report m_reported holds nothing, so even an empty calendar is reported
    // once; after that an empty list is news only if the last one had events.
    if (!m_reported || !same_events(*m_reported, reading.events)) {
        m_reported = reading.events;
        news.events = std::move(reading.events);
    }
    return news;
}

SubscriptionNews SubscriptionCalendar::answered(Clock::time_point now, SubscriptionAnswer answer) {
    switch (answer_for(answer.status)) {
        case Answer::Fresh: {
            bool refused = false;
            auto news = read(answer.body, &refused);
            if (refused) {
                m_schedule.failed(now, answer.status);
                news.failed = true;
                return news;
            }
            // Moved only after the parser has read it through a view and accepted it; a refused
            // body leaves the earlier one in place for new_span.
            m_body = std::move(answer.body);
            m_schedule.fresh(now, std::move(answer.validators));
            return news;
        }
        case Answer::NotModified:
            // Only an answer to validators this calendar sent means "what you have".
            if (m_body) {
                m_schedule.not_modified(now, answer.validators);
                return {};
            }
            break;
        case Answer::Failed:
            break;
    }
    // A 304 with no kept body also ends here: there is nothing it could confirm, so it backs off
    // like any other failure.
    m_schedule.failed(now, answer.status, answer.retry_after);
    SubscriptionNews news;
    news.failed = true;
    return news;
}

SubscriptionNews SubscriptionCalendar::new_span(Clock::time_point now, CalendarSpan span) {
    m_span = span;
    m_schedule.day_rolled(now);
    if (!m_body) return {};
    bool refused = false;
    return read(*m_body, &refused);
}

}  // namespace pemi::core
