#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "core/wearable/wearable_services.hpp"

namespace pemi::core {

// An OAuth 2 authorization code request (RFC 6749 4.1, PKCE RFC 7636 S256).
struct AuthorizationRequest {
    std::string client_id;
    std::string state;      // random, checked on the way back
    std::string challenge;  // base64url(SHA-256(verifier)), sent only where the service takes PKCE
};

// The address the browser opens: the service's authorize address with
// response_type=code, client_id, redirect_uri, scope, state and, with PKCE,
// code_challenge and code_challenge_method=S256, each percent-encoded.
std::string authorization_address(const WearableService& service, std::string_view authorize,
                                  const AuthorizationRequest& request);

// Whether a request that reached the sign-in's loopback listener is the
// browser coming back from this sign-in: a GET to `path` whose query names
// `state` once, as `state`. Anyone on the machine (or a web page) can reach the
// listener; the rest are turned away without ending the wait.
bool returns_to_sign_in(std::string_view method, std::string_view request_path,
                        std::string_view query, std::string_view path, std::string_view state);

// The code in the address the browser was sent back to. Refused: another
// address than `redirect` (scheme, host, port and path), a state other than
// `state` (checked first: an address with another state says nothing about
// this sign-in, not even a refusal), an `error` parameter (its code, such as
// access_denied, named, and the service by `shown_name`), or no code. The
// messages never repeat the address or the code.
Result<std::string> code_from_redirect(std::string_view address, std::string_view redirect,
                                       std::string_view state,
                                       std::string_view shown_name = "the service");

// application/x-www-form-urlencoded bodies for the token endpoint (client
// credentials in the body).
std::string code_grant_form(const WearableService& service, std::string_view code,
                            std::string_view client_id, std::string_view client_secret,
                            std::string_view verifier);
std::string refresh_form(std::string_view refresh_token, std::string_view client_id,
                         std::string_view client_secret);

struct Tokens {
    std::string access;
    std::string refresh;
    std::int64_t expires_at = 0;  // seconds since the epoch
};

// A token endpoint's JSON answer (depth-limited): access_token, token_type
// (Bearer, in any case, the only kind Pemi knows how to send), expires_in,
// refresh_token. A service that rotates refresh tokens sends a new one; one
// that does not leaves `previous_refresh` in place.
Result<Tokens> read_token_answer(std::string_view body, std::int64_t now,
                                 std::string_view previous_refresh);

// True when a token endpoint's error answer (400/401 with
// {"error":"invalid_grant"} and the like) means the user must sign in again.
bool sign_in_revoked(int status, std::string_view body);

std::string percent_encoded(std::string_view text);

}  // namespace pemi::core
