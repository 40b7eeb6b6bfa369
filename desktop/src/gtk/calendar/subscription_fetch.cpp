/*
 * Turns a subscription's address and the validators of an earlier answer into one conditional GET,
 * and the HTTP outcome into the answer that `done` receives. The caller owns the request returned.
 */
#include "gtk/calendar/subscription_fetch.hpp"

#include <utility>

#include "core/calendar/ics_calendar.hpp"

namespace pemi::gtk {
namespace {

constexpr std::size_t MAX_REDIRECTS = 3;

}  // namespace

std::unique_ptr<HttpRequest> fetch_subscription(SoupSession* session, std::string_view url,
                                                const core::Validators& validators,
                                                FetchDone done) {
    HttpAsk ask;
    ask.url = std::string(url);
    ask.headers = {{"Accept", "text/calendar, */*;q=0.1"}};
    // An empty validator sends no header. With either one sent, a server whose calendar has not
    // changed may answer 304 without a body.
    if (!validators.etag.empty()) ask.headers.emplace_back("If-None-Match", validators.etag);
    if (!validators.last_modified.empty())
        ask.headers.emplace_back("If-Modified-Since", validators.last_modified);
    ask.cap = core::MAX_ICS_BYTES;
    ask.wants_body = [](int status) { return status == 200; };
    ask.redirects = MAX_REDIRECTS;
    ask.too_large = "its calendar is larger than 1 MiB";
    return std::make_unique<HttpRequest>(
        session, std::move(ask), [done = std::move(done)](HttpOutcome outcome) {
            core::SubscriptionAnswer answer;
            answer.status = outcome.status;
            // A header the server left out becomes an empty string, which a later fetch given
            // these validators treats as nothing to send.
            answer.validators = {outcome.header("ETag").value_or(""),
                                 outcome.header("Last-Modified").value_or("")};
            answer.retry_after = outcome.header("Retry-After").value_or("");
            answer.body = std::move(outcome.body);
            done({std::move(answer), outcome.problem});
        });
}

}  // namespace pemi::gtk
