#pragma once

#include <libsoup/soup.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gtk/support/gobject_ptr.hpp"
#include "gtk/support/http_exchange.hpp"

namespace pemi::gtk {

// What one request sends, and how far it goes for an answer.
struct HttpAsk {
    std::string method = "GET";
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> form;  // an application/x-www-form-urlencoded body
    std::size_t cap = 0;              // the largest body read
    std::function<bool(int status)> wants_body = [](int) { return true; };
    std::size_t redirects = 0;   // how many are followed, as core::may_redirect allows
    std::string_view too_large;  // the problem of a body past `cap`
};

// What one request came to. `status` 0: no answer, and `problem` says why
// in a fixed text that holds nothing of the address.
struct HttpOutcome {
    int status = 0;
    std::string body;
    std::string_view problem;
    GObjectPtr<SoupMessage> message;  // the last one sent, for its answer's headers

    std::optional<std::string> header(const char* name) const;
};

using HttpDone = std::function<void(HttpOutcome outcome)>;

// One request on the main loop, to https or to this machine only, within
// EXCHANGE_TIME_LIMIT_SECONDS in all. `done` is called once, on a later
// turn, a refused address's outcome too. Destroying the request cancels it
// and nothing is called after; its owner may destroy it from inside `done`.
class HttpRequest {
public:
    struct State;

    HttpRequest(SoupSession* session, HttpAsk ask, HttpDone done);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

private:
    std::shared_ptr<State> m_state;
};

// A session for one use of the product's ("calendar subscription"): TLS
// checked by the default database, EXCHANGE_TIME_LIMIT_SECONDS per exchange,
// at most `connections` to one host.
GObjectPtr<SoupSession> new_http_session(std::string_view use, int connections);

}  // namespace pemi::gtk
