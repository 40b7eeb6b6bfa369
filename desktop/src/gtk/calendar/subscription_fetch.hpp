#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <string_view>

#include "core/calendar/subscription_calendar.hpp"
#include "gtk/support/http_request.hpp"

namespace pemi::gtk {

// What one fetch came to: the answer, and when there was none (status 0) or
// it was cut, why, in a fixed text that holds nothing of the address.
struct FetchOutcome {
    core::SubscriptionAnswer answer;
    std::string_view problem;
};

using FetchDone = std::function<void(FetchOutcome outcome)>;

// One GET of a subscription's address, the validators sent, up to three
// redirects followed, a 200's body read up to
// core::MAX_ICS_BYTES; called and ended as an HttpRequest is.
std::unique_ptr<HttpRequest> fetch_subscription(SoupSession* session, std::string_view url,
                                                const core::Validators& validators, FetchDone done);

}  // namespace pemi::gtk
