/*
 * Polls one wearable service on a timer and reports each outcome to its owner. A poll goes from
 * the timer through the kept secrets and, if due, a token refresh to the service's own requests,
 * and ends in answered(), failed() or signed_out(). Those three update the schedule and the
 * report, and finish() then hands the report over and arms the next poll. The steps are chained by
 * callbacks on the main loop, and m_busy keeps a second poll from starting between them.
 */
#include "gtk/wearable/service_connector.hpp"

#include <glib.h>

#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "core/net/retry_after.hpp"
#include "core/wearable/oauth.hpp"
#include "core/wearable/token_use.hpp"
#include "core/wearable/wearable_reading.hpp"
#include "core/wearable/wearable_schedule.hpp"
#include "gtk/support/gobject_ptr.hpp"
#include "gtk/support/http_request.hpp"
#include "gtk/support/loop_timer.hpp"
#include "gtk/wearable/poll_clock.hpp"
#include "gtk/wearable/secret_store.hpp"
#include "gtk/wearable/wearable_address.hpp"
#include "gtk/wearable/wearable_request.hpp"

namespace pemi::gtk {
namespace {

using Clock = std::chrono::system_clock;

// Token expiry is counted in real Unix seconds, so this does not use m_clock, which may run faster
// than real time.
std::int64_t wall_seconds() { return g_get_real_time() / G_USEC_PER_SEC; }

// The local date `days_back` days before today, YYYY-MM-DD.
std::string local_date(int days_back = 0) {
    // Steps by calendar days, not by 24 hours, so a clock change does not shift the date. On
    // 2024-03-01, one day back is 2024-02-29.
    GDateTime* now = g_date_time_new_now_local();
    GDateTime* day = g_date_time_add_days(now, -days_back);
    gchar* text = g_date_time_format(day, "%Y-%m-%d");
    std::string date(text);
    g_free(text);
    g_date_time_unref(day);
    g_date_time_unref(now);
    return date;
}

// 503 is included because, like 429, it may come with a Retry-After header.
bool is_rate_limit(int status) { return status == 429 || status == 503; }

// Every path that starts in poll() has to reach finish(). A path that stops short leaves m_busy
// set, and arm() then never starts the timer again.
class ServiceConnector final : public WearableConnector {
public:
    // Keeps a reference to `service`, which must outlive the connector. The first poll is armed at
    // once but runs from the timer, so nothing is reported during construction.
    ServiceConnector(const core::WearableService& service, ConnectorReported reported)
        : m_service(service),
          m_reported(std::move(reported)),
          m_session(new_http_session(WEARABLE_SESSION_USE, WEARABLE_SESSION_CONNECTIONS)),
          m_schedule(m_clock.now()) {
        arm();
    }

    void poll_now() override {
        if (m_report.state == core::ConnectionState::signed_out) return;
        // The schedule is told even while a poll is running. arm() then does nothing, and finish()
        // picks up the new time.
        m_schedule.poll_soon(m_clock.now());
        arm();
    }

private:
    // Replaces any timer already set, so it can be called repeatedly without polls piling up. With
    // no next poll in the schedule, the timer stays stopped.
    void arm() {
        m_timer.stop();
        if (m_busy) return;
        const auto next = m_schedule.next_poll();
        if (!next) return;
        // The difference is in schedule time, so it is converted to real time; a poll already due
        // gets a wait of zero.
        m_timer.start(m_clock.real_wait(*next - m_clock.now()), [this] { poll(); });
    }

    void poll() {
        m_busy = true;
        m_schedule.polling(m_clock.now());
        // Tokens whose store failed last time come first: they are newer than those in m_secrets,
        // whose refresh token the service may no longer accept.
        if (m_secrets && m_renewed.unstored()) return keep_renewed([this] { with_fresh_token(); });
        if (m_secrets) return with_fresh_token();
        // Asked only while m_secrets is empty. Later polls use the copy in memory.
        lookup_secrets_async(m_service.wearable, m_alive,
                             [this](core::Result<std::optional<WearableSecrets>> found) {
                                 if (!found) return failed(0, std::nullopt, "no Secret Service");
                                 // The lookup worked but nothing is kept for this wearable, which
                                 // is treated like a sign-out by the service.
                                 if (!*found) return signed_out();
                                 m_secrets = std::move(**found);
                                 with_fresh_token();
                             });
    }

    void with_fresh_token() {
        if (m_token_use.poll_starts(m_secrets->tokens.expires_at, wall_seconds()) ==
            core::TokenUse::Next::refresh)
            return refresh([this] { read_day(); });
        read_day();
    }

    // Trades the refresh token for new tokens, has them stored, and only then runs `then`.
    void refresh(std::function<void()> then) {
        const auto form = core::refresh_form(m_secrets->tokens.refresh, m_secrets->client_id,
                                             m_secrets->client_secret);
        // Made from inside the last request's callback, which may end it there.
        m_request = wearable_post_form(
            m_session.get(), wearable_address(m_service.token), form,
            [this, then = std::move(then)](WearableAnswer answer) {
                if (answer.status != 200) {
                    // Only an answer that means the sign-in was revoked ends it; other failures
                    // keep the secrets and are tried again later.
                    if (core::sign_in_revoked(answer.status, answer.body)) return signed_out();
                    return failed(answer.status, answer.retry_after, answer.problem);
                }
                // OAuth 2.0 lets the answer leave out a new refresh token, so the current one is
                // passed along.
                auto tokens =
                    core::read_token_answer(answer.body, wall_seconds(), m_secrets->tokens.refresh);
                if (!tokens) return failed(0, std::nullopt, "an unreadable token answer");
                m_renewed.received(std::move(*tokens));
                keep_renewed(then);
            });
    }

    // The renewed tokens go to the Secret Service before they are used; a
    // store that fails is tried again at the next poll.
    void keep_renewed(std::function<void()> then) {
        // Needs m_renewed to hold unstored tokens; both callers see to that. The change is made on
        // a copy, so m_secrets keeps the old tokens until the store succeeds.
        WearableSecrets renewed = *m_secrets;
        renewed.tokens = *m_renewed.unstored();
        store_secrets_async(
            m_service.wearable, renewed, m_alive,
            [this, then = std::move(then)](core::Status kept) {
                // m_renewed is told the outcome either way, before the failure returns, so that it
                // knows whether the tokens still need storing.
                auto tokens = m_renewed.stored(static_cast<bool>(kept));
                if (!kept)
                    return failed(0, std::nullopt,
                                  "its renewed sign-in could not be kept: " + kept.error().message);
                if (tokens) m_secrets->tokens = std::move(*tokens);
                then();
            });
    }

    // GET with the access token, refreshed and asked again as m_token_use says.
    void get(std::string url, std::function<void(WearableAnswer)> answered) {
        // The callback keeps its own copies of `url` and `answered`, because after a refresh the
        // same request is made again with the new access token.
        m_request =
            wearable_get(m_session.get(), url, m_secrets->tokens.access,
                         [this, url, answered = std::move(answered)](WearableAnswer answer) {
                             // Each answer's status passes through m_token_use, the repeated
                             // request's too, so it decides whether another refusal means a
                             // refresh or a sign-out.
                             switch (m_token_use.answered(answer.status)) {
                                 case core::TokenUse::Next::signed_out:
                                     return signed_out();
                                 case core::TokenUse::Next::refresh:
                                     return refresh([this, url, answered] { get(url, answered); });
                                 case core::TokenUse::Next::go_on:
                                     break;
                             }
                             answered(std::move(answer));
                         });
    }

    void read_day() {
        if (m_service.wearable == core::Wearable::oura) return read_oura();
        read_whoop();
    }

    void read_oura() {
        // Asks for yesterday and today by local date. On 2024-03-01 the query is
        // start_date=2024-02-29&end_date=2024-03-01.
        const std::string url = wearable_address(m_service.api) +
                                "/daily_readiness?start_date=" + local_date(1) +
                                "&end_date=" + local_date();
        get(url, [this](WearableAnswer answer) {
            if (answer.status != 200)
                return failed(answer.status, answer.retry_after, answer.problem);
            auto reading = core::read_oura_readiness(answer.body);
            if (!reading) return failed(0, std::nullopt, "an answer of an unknown shape");
            answered(std::move(*reading));
        });
    }

    // Takes two requests: the latest cycle's id, then that cycle's recovery. An id of 93845 leads
    // to "/cycle/93845/recovery".
    void read_whoop() {
        get(wearable_address(m_service.api) + "/cycle?limit=1", [this](WearableAnswer answer) {
            if (answer.status != 200)
                return failed(answer.status, answer.retry_after, answer.problem);
            auto cycle = core::read_whoop_latest_cycle(answer.body);
            if (!cycle) return failed(0, std::nullopt, "an answer of an unknown shape");
            // An empty answer is still a successful poll: it leaves the connector waiting and the
            // previous reading in the report.
            if (!*cycle) return answered(std::nullopt);
            const auto url =
                wearable_address(m_service.api) + "/cycle/" + std::to_string(**cycle) + "/recovery";
            get(url, [this](WearableAnswer recovery) {
                // The cycle has no recovery yet.
                if (recovery.status == 404)
                    return answered(core::WearableReading{.day = local_date(),
                                                          .score = core::ScoreState::pending,
                                                          .recovery = {},
                                                          .metrics = {}});
                if (recovery.status != 200)
                    return failed(recovery.status, recovery.retry_after, recovery.problem);
                auto reading = core::read_whoop_recovery(recovery.body, local_date());
                if (!reading) return failed(0, std::nullopt, "an answer of an unknown shape");
                answered(std::move(*reading));
            });
        });
    }

    // Ends a poll that got through. Only a reading dated today whose score is no longer pending
    // counts as connected; yesterday's reading is reported too, but with the state waiting.
    void answered(std::optional<core::WearableReading> reading) {
        const bool today =
            reading && reading->day == local_date() && reading->score != core::ScoreState::pending;
        m_schedule.answered(m_clock.now(), today);
        // Without a new reading the previous one stays in the report.
        if (reading) m_report.reading = std::move(reading);
        m_report.last_success = wall_seconds();
        m_report.state = today ? core::ConnectionState::connected : core::ConnectionState::waiting;
        finish();
    }

    // A status of 0 stands for a failure without an HTTP status, and `problem` is then what gets
    // printed. The last reading and last_success stay in the report.
    void failed(int status, const std::optional<std::string>& retry_after,
                std::string_view problem) {
        std::optional<std::chrono::seconds> wait;
        // The header counts only for the rate-limit statuses; otherwise the schedule gets no wait
        // from the service. It is read against real time, since it may hold an HTTP date.
        if (is_rate_limit(status) && retry_after)
            wait = core::retry_after(*retry_after, Clock::now());
        m_schedule.failed(m_clock.now(), wait);
        // Tested before the state changes below, so a run of failures prints one line, at its
        // start.
        if (m_report.state != core::ConnectionState::offline) {
            std::cerr << "pemi-pet: " << m_service.shown_name << " could not be read (";
            if (status)
                std::cerr << "HTTP " << status;
            else
                std::cerr << problem;
            std::cerr << "); trying again later\n";
        }
        m_report.state = core::ConnectionState::offline;
        finish();
    }

    void signed_out() {
        m_schedule.signed_out();
        // Drops the copy in memory only; the item in the Secret Service is not removed here.
        m_secrets.reset();
        std::cerr << "pemi-pet: " << m_service.shown_name
                  << " signed Pemi out; run 'pemi-pet connect " << m_service.name
                  << "' to sign in again\n";
        m_report.state = core::ConnectionState::signed_out;
        finish();
    }

    void finish() {
        // Cleared before the report goes out, so that a poll_now() made from within the callback
        // can arm the timer.
        m_busy = false;
        m_reported(m_report);
        arm();
    }

    const core::WearableService& m_service;
    ConnectorReported m_reported;
    // Lent as a weak_ptr to the Secret Service calls. It expires with the connector, and their
    // callbacks then leave `this` alone.
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    GObjectPtr<SoupSession> m_session;
    PollClock m_clock;
    core::PollSchedule m_schedule;
    std::optional<WearableSecrets> m_secrets;
    core::TokenUse m_token_use;
    // Holds tokens the service has issued until the Secret Service has kept them.
    core::RenewedTokens m_renewed;
    // One slot is enough, because the requests of a poll follow one another.
    std::unique_ptr<HttpRequest> m_request;
    ConnectorReport m_report;
    LoopTimer m_timer;
    bool m_busy = false;
};

}  // namespace

std::unique_ptr<WearableConnector> make_service_connector(const core::WearableService& service,
                                                          ConnectorReported reported) {
    return std::make_unique<ServiceConnector>(service, std::move(reported));
}

}  // namespace pemi::gtk
