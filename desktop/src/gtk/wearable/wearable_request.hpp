#pragma once

#include <libsoup/soup.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gtk/support/http_request.hpp"

namespace pemi::gtk {

// What one request came to. `status` 0: no answer (`problem` says why, in a
// fixed text that holds nothing of the address, the token or the body).
struct WearableAnswer {
    int status = 0;
    std::string body;  // at most core::MAX_WEARABLE_ANSWER_BYTES; cut answers are failures
    std::optional<std::string> retry_after;
    std::string_view problem;
};

using WearableAnswered = std::function<void(WearableAnswer answer)>;

// The use the wearables' session is made for, and its connections to one host.
inline constexpr std::string_view WEARABLE_SESSION_USE = "wearable";
inline constexpr int WEARABLE_SESSION_CONNECTIONS = 2;

// One request to a wearable's service, redirects not followed, the body of
// every status read (a token endpoint says in its body why it refused);
// called and ended as an HttpRequest is.
//
// GET with "Authorization: Bearer `access_token`".
std::unique_ptr<HttpRequest> wearable_get(SoupSession* session, std::string_view url,
                                          std::string_view access_token, WearableAnswered done);
// POST of an application/x-www-form-urlencoded body.
std::unique_ptr<HttpRequest> wearable_post_form(SoupSession* session, std::string_view url,
                                                std::string_view form, WearableAnswered done);

}  // namespace pemi::gtk
