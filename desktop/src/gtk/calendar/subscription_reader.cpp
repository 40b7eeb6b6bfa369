#include "gtk/calendar/subscription_reader.hpp"

#include <libsoup/soup.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>

#include "config/identity.hpp"
#include "config/test_build.hpp"
#include "core/calendar/subscription_calendar.hpp"
#include "gtk/calendar/subscription_fetch.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

using Clock = core::SubscriptionCalendar::Clock;

// The loopback test build may shorten the schedule's minute to this many
// seconds, so that a test sees refreshes and backoff in seconds.
constexpr const char* TEST_MINUTE_VARIABLE = "PEMI_TEST_SUBSCRIPTION_MINUTE_SECONDS";

Clock::duration schedule_minute() {
    if (config::test_build()) {
        if (const char* value = g_getenv(TEST_MINUTE_VARIABLE)) {
            const long seconds = std::strtol(value, nullptr, 10);
            if (seconds >= 1 && seconds <= 60) return std::chrono::seconds(seconds);
        }
    }
    return std::chrono::minutes(1);
}

std::string host_of(const std::string& url) {
    GUri* uri = g_uri_parse(url.c_str(), SUBSCRIPTION_URI_FLAGS, nullptr);
    if (uri == nullptr) return "an unreadable address";
    const char* host = g_uri_get_host(uri);
    std::string out = host != nullptr ? host : "an address without a host";
    g_uri_unref(uri);
    return out;
}

GObjectPtr<SoupSession> make_session() {
    const std::string agent = std::string(config::PRODUCT_NAME) + "/" +
                              std::string(config::VERSION) + " (calendar subscription)";
    // TLS certificates are checked by the session's default database; no
    // handler ever accepts one it refused.
    return GObjectPtr<SoupSession>(soup_session_new_with_options(
        "user-agent", agent.c_str(), "timeout", FETCH_TIME_LIMIT_SECONDS, "idle-timeout", 60u,
        "max-conns-per-host", 1, nullptr));
}

class SubscriptionReader final : public CalendarReader {
public:
    SubscriptionReader(std::string url, core::CalendarSpan span, EventsReport report)
        : m_url(std::move(url)),
          m_host(host_of(m_url)),
          m_report(std::move(report)),
          m_session(make_session()),
          m_calendar(Clock::now(), span, schedule_minute()) {
        fetch();
    }

    ~SubscriptionReader() override {
        if (m_timer != 0) g_source_remove(m_timer);
    }

    void read_span(core::CalendarSpan span) override {
        take(m_calendar.new_span(Clock::now(), span));
        if (!m_fetch) plan();
    }

    bool active() const override { return true; }

private:
    void fetch() {
        m_fetch = std::make_unique<SubscriptionFetch>(
            m_session.get(), m_url, m_calendar.schedule().validators(),
            [this](FetchOutcome outcome) { fetched(std::move(outcome)); });
    }

    void fetched(FetchOutcome outcome) {
        const int status = outcome.answer.status;
        auto news = m_calendar.answered(Clock::now(), std::move(outcome.answer));
        // A 200 that was no calendar is told by the reading's own reason.
        if (news.failed && status != 200) {
            complain(outcome.problem.empty() ? "it answered " + std::to_string(status)
                                             : std::string(outcome.problem));
        }
        take(std::move(news));
        // The fetch ends here, after its last use.
        m_fetch.reset();
        plan();
    }

    void take(core::SubscriptionNews news) {
        for (const auto reason : news.skipped) complain(reason);
        if (news.events) m_report(std::move(*news.events));
    }

    void complain(std::string_view what) const {
        std::fprintf(stderr, "pemi-pet: calendar subscription at %s: %.*s\n", m_host.c_str(),
                     static_cast<int>(what.size()), what.data());
    }

    // The timer for the next fetch, from the schedule.
    void plan() {
        if (m_timer != 0) g_source_remove(m_timer);
        const auto wait = m_calendar.schedule().wait_from(Clock::now());
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(wait).count();
        m_timer = g_timeout_add_seconds(
            static_cast<guint>(seconds),
            [](gpointer data) {
                auto& self = *static_cast<SubscriptionReader*>(data);
                self.m_timer = 0;
                self.fetch();
                return G_SOURCE_REMOVE;
            },
            this);
    }

    std::string m_url;
    std::string m_host;
    EventsReport m_report;
    GObjectPtr<SoupSession> m_session;
    core::SubscriptionCalendar m_calendar;
    std::unique_ptr<SubscriptionFetch> m_fetch;
    guint m_timer = 0;
};

}  // namespace

std::unique_ptr<CalendarReader> make_subscription_reader(std::string url, core::CalendarSpan span,
                                                         EventsReport report) {
    return std::make_unique<SubscriptionReader>(std::move(url), span, std::move(report));
}

}  // namespace pemi::gtk
