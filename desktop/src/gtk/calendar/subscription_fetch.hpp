#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/calendar/subscription_calendar.hpp"
#include "gtk/support/http_exchange.hpp"

namespace pemi::gtk {

// An address read as libsoup reads it: its path and query kept as written.
inline constexpr GUriFlags SUBSCRIPTION_URI_FLAGS = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

// How long one fetch may take, redirects and body included.
inline constexpr unsigned FETCH_TIME_LIMIT_SECONDS = EXCHANGE_TIME_LIMIT_SECONDS;

// What one fetch came to: the answer, and when there was none (status 0) or
// it was cut, why, in a fixed text that holds nothing of the address.
struct FetchOutcome {
    core::SubscriptionAnswer answer;
    std::string_view problem;
};

using FetchDone = std::function<void(FetchOutcome outcome)>;

// One GET of a subscription's address on the main loop: the validators sent,
// redirects followed only as core::may_redirect allows, a 200's body read up
// to core::MAX_ICS_BYTES. `done` is called once, unless the fetch is destroyed
// first: destroying it cancels whatever is under way, and nothing is called
// after that.
class SubscriptionFetch {
public:
    struct State;

    SubscriptionFetch(SoupSession* session, std::string_view url,
                      const core::Validators& validators, FetchDone done);
    ~SubscriptionFetch();
    SubscriptionFetch(const SubscriptionFetch&) = delete;
    SubscriptionFetch& operator=(const SubscriptionFetch&) = delete;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace pemi::gtk
