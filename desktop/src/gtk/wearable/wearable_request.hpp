#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gtk/support/http_exchange.hpp"

namespace pemi::gtk {

// How long one request may take, body included.
inline constexpr unsigned WEARABLE_REQUEST_TIME_LIMIT_SECONDS = EXCHANGE_TIME_LIMIT_SECONDS;

// What one request came to. `status` 0: no answer (`problem` says why, in a
// fixed text that holds nothing of the address, the token or the body).
struct WearableAnswer {
    int status = 0;
    std::string body;  // at most core::MAX_WEARABLE_ANSWER_BYTES; cut answers are failures
    std::optional<std::string> retry_after;
    std::string_view problem;
};

using WearableAnswered = std::function<void(WearableAnswer answer)>;

// One HTTPS request on the main loop (TLS checked by the session's defaults;
// redirects not followed). `done` is called once, unless the request is
// destroyed first: that cancels it, and nothing is called after.
class WearableRequest {
public:
    struct State;

    // GET with "Authorization: Bearer `access_token`".
    static std::unique_ptr<WearableRequest> get(SoupSession* session, std::string_view url,
                                                std::string_view access_token,
                                                WearableAnswered done);
    // POST of an application/x-www-form-urlencoded body.
    static std::unique_ptr<WearableRequest> post_form(SoupSession* session, std::string_view url,
                                                      std::string_view form, WearableAnswered done);
    ~WearableRequest();
    WearableRequest(const WearableRequest&) = delete;
    WearableRequest& operator=(const WearableRequest&) = delete;

private:
    explicit WearableRequest(std::shared_ptr<State> state);
    std::shared_ptr<State> m_state;
};

// A session for wearable requests: its own, with the time limit set.
SoupSession* new_wearable_session();

}  // namespace pemi::gtk
