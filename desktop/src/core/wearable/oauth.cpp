/*
 * Builds and reads the texts of an OAuth 2 authorization code sign-in: the address the browser
 * opens, the address it comes back to, the form bodies for the token endpoint and that endpoint's
 * answers. Outgoing parameters go through one helper that percent-encodes their values. An
 * incoming address is cut into parts, its query decoded into a list, and single parameters looked
 * up in a way that tells absent from repeated. The state and the PKCE challenge given to the first
 * step must match the state and verifier passed to the later ones. Nothing is kept between calls.
 */
#include "core/wearable/oauth.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <vector>

#include "core/support/shallow_json.hpp"
#include "core/wearable/wearable_reading.hpp"

namespace pemi::core {

namespace {

using nlohmann::json;

// Assumed when a token answer does not say how long its access token lasts.
constexpr std::int64_t DEFAULT_EXPIRES_IN = 60 * 60;
// A longer lifetime than a year is read as a year.
constexpr std::int64_t MAX_EXPIRES_IN = 365 * 24 * 60 * 60;
// An error code is named in a message only when it looks like one.
constexpr std::size_t MAX_ERROR_CODE = 64;

// Compared exactly, case included, and consulted by sign_in_revoked only for a status of 400.
constexpr std::array<std::string_view, 3> REVOKING_ERRORS = {"invalid_grant", "invalid_client",
                                                             "unauthorized_client"};

// Takes an unsigned char because std::isalnum is undefined for the negative values a plain char
// can hold.
bool unreserved(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Gives -1 for a character that is no hex digit, which form_decoded tests for before it combines
// two digits.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A form-encoded value: '+' is a space, %XX a byte. Nothing when an escape is broken.
std::optional<std::string> form_decoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            decoded.push_back(' ');
        } else if (text[i] != '%') {
            decoded.push_back(text[i]);
        } else {
            // Both digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it,
            // while "%41" passes and gives 4 * 16 + 1 = 65, an 'A'.
            if (i + 2 >= text.size()) return std::nullopt;
            const int high = hex_value(text[i + 1]);
            const int low = hex_value(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            decoded.push_back(static_cast<char>(high * 16 + low));
            // Steps over the two digits; the loop's own increment steps over the '%'.
            i += 2;
        }
    }
    return decoded;
}

struct Parameter {
    std::string name;
    std::string value;
};

// A query's parameters, or nothing when one is not readable.
std::optional<std::vector<Parameter>> query_parameters(std::string_view query) {
    std::vector<Parameter> parameters;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const auto pair = query.substr(0, amp);
        // Without a further '&' the rest becomes empty, which ends the loop after this pair.
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        // Stray separators are tolerated: "a=1&&b=2" gives two parameters.
        if (pair.empty()) continue;
        // Only the first '=' separates, so "a=b=c" is the name "a" with the value "b=c". A pair
        // without '=' is a name with an empty value.
        const auto equals = pair.find('=');
        auto name = form_decoded(pair.substr(0, equals));
        auto value = form_decoded(equals == std::string_view::npos ? std::string_view()
                                                                   : pair.substr(equals + 1));
        // One broken escape makes the whole query unreadable, so no caller works from a partial
        // list.
        if (!name || !value) return std::nullopt;
        parameters.push_back({std::move(*name), std::move(*value)});
    }
    return parameters;
}

// The value of the parameter `name`: nothing inside when it is absent,
// nothing at all when it is named twice.
std::optional<std::optional<std::string>> only_value(const std::vector<Parameter>& parameters,
                                                     std::string_view name) {
    std::optional<std::string> found;
    for (const auto& parameter : parameters) {
        if (parameter.name != name) continue;
        // A second occurrence is refused even when both values agree, so the result never depends
        // on which one was picked.
        if (found) return std::nullopt;
        found = parameter.value;
    }
    // An empty `found` still fills the outer optional, which is how a caller tells an absent
    // parameter from a repeated one.
    return found;
}

std::string lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lowered;
}

// An absolute address cut into the parts a redirect is compared by.
struct Address {
    std::string scheme;  // lower case
    std::string host;    // lower case
    int port = 0;        // the scheme's own when none is written
    std::string_view path;
    std::string_view query;
};

// Accepts http and https only. `path` and `query` of the result are views into `text` (or a
// literal), so the text must outlive the Address; `scheme` and `host` are copies.
std::optional<Address> address_parts(std::string_view text) {
    const auto scheme_end = text.find("://");
    if (scheme_end == std::string_view::npos || scheme_end == 0) return std::nullopt;
    Address address;
    address.scheme = lower(text.substr(0, scheme_end));
    if (address.scheme == "http")
        address.port = 80;
    else if (address.scheme == "https")
        address.port = 443;
    else
        return std::nullopt;
    text.remove_prefix(scheme_end + 3);
    // The fragment goes first, so that a '#' part cannot end up in the host, the path or the last
    // query value.
    if (const auto fragment = text.find('#'); fragment != std::string_view::npos)
        text = text.substr(0, fragment);
    const auto authority_end = text.find_first_of("/?");
    auto authority = text.substr(0, authority_end);
    text =
        authority_end == std::string_view::npos ? std::string_view() : text.substr(authority_end);
    // User information has no place in a redirect address.
    if (authority.find('@') != std::string_view::npos) return std::nullopt;
    const auto bracket = authority.rfind(']');
    const auto colon = authority.rfind(':');
    // A colon starts a port only when it follows the closing bracket of an IPv6 host: "[::1]:8080"
    // is split at its last colon, "[::1]" is left whole.
    if (colon != std::string_view::npos && (bracket == std::string_view::npos || colon > bracket)) {
        const auto port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        // A colon with nothing after it keeps the scheme's own port.
        if (!port.empty()) {
            // Five digits at most keep the sum below at 99999 or less, well inside an int, before
            // the range is checked.
            if (port.size() > 5 ||
                !std::ranges::all_of(port, [](char c) { return c >= '0' && c <= '9'; }))
                return std::nullopt;
            address.port = 0;
            for (const char c : port) address.port = address.port * 10 + (c - '0');
            if (address.port == 0 || address.port > 65535) return std::nullopt;
        }
    }
    if (authority.empty()) return std::nullopt;
    address.host = lower(authority);
    const auto question = text.find('?');
    address.path = text.substr(0, question);
    if (address.path.empty()) address.path = "/";
    if (question != std::string_view::npos) address.query = text.substr(question + 1);
    return address;
}

// An error code as RFC 6749 spells them, safe to repeat to the user.
bool plain_error_code(std::string_view code) {
    return !code.empty() && code.size() <= MAX_ERROR_CODE &&
           std::ranges::all_of(code, [](char c) { return (c >= 'a' && c <= 'z') || c == '_'; });
}

// `name` is appended as it stands, so it must need no encoding; the callers here pass literals.
// Only `value` is encoded.
void add_parameter(std::string& form, std::string_view name, std::string_view value) {
    if (!form.empty()) form.push_back('&');
    form += name;
    form.push_back('=');
    form += percent_encoded(value);
}

// A token goes into a request header: printable ASCII only.
bool token_text(std::string_view text) {
    // Space, control characters, DEL and bytes above it fail, whether char is signed or not. An
    // empty text passes, so callers test for that themselves.
    return std::ranges::all_of(text, [](char c) { return c > ' ' && c < 0x7f; });
}

}  // namespace

// Works byte by byte, so a UTF-8 "é" becomes "%C3%A9". A space becomes "%20", not '+'.
std::string percent_encoded(std::string_view text) {
    static constexpr char HEX[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(text.size());
    for (const char c : text) {
        // Unsigned, so that the shift below gives an index from 0 to 15 for bytes above 0x7f as
        // well.
        const auto byte = static_cast<unsigned char>(c);
        if (unreserved(byte)) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(HEX[byte >> 4]);
            encoded.push_back(HEX[byte & 0x0f]);
        }
    }
    return encoded;
}

std::string authorization_address(const WearableService& service, std::string_view authorize,
                                  const AuthorizationRequest& request) {
    std::string query;
    add_parameter(query, "response_type", "code");
    add_parameter(query, "client_id", request.client_id);
    add_parameter(query, "redirect_uri", service.redirect);
    add_parameter(query, "scope", service.scopes);
    add_parameter(query, "state", request.state);
    if (service.pkce) {
        add_parameter(query, "code_challenge", request.challenge);
        add_parameter(query, "code_challenge_method", "S256");
    }
    std::string address(authorize);
    // An authorize address that already carries a query is extended rather than given a second
    // '?'.
    address.push_back(authorize.find('?') == std::string_view::npos ? '?' : '&');
    return address + query;
}

// Does not ask for a code: a refusal carrying the right state also counts as coming back, and
// code_from_redirect can then report it.
bool returns_to_sign_in(std::string_view method, std::string_view request_path,
                        std::string_view query, std::string_view path, std::string_view state) {
    if (method != "GET" || request_path != path || state.empty()) return false;
    const auto parameters = query_parameters(query);
    if (!parameters) return false;
    const auto returned = only_value(*parameters, "state");
    // Three steps: not named twice, present, and equal to the expected state.
    return returned && *returned && **returned == state;
}

Result<std::string> code_from_redirect(std::string_view address, std::string_view redirect,
                                       std::string_view state, std::string_view shown_name) {
    // Leading whitespace would otherwise spoil the scheme, and a trailing newline would become
    // part of the last parameter's value.
    while (!address.empty() && std::isspace(static_cast<unsigned char>(address.front())))
        address.remove_prefix(1);
    while (!address.empty() && std::isspace(static_cast<unsigned char>(address.back())))
        address.remove_suffix(1);
    // Both addresses take the same path through address_parts, so letter case in scheme or host
    // and a written default port make no difference. The query is left out of the comparison
    // because it carries the answer.
    const auto expected = address_parts(redirect);
    const auto given = address_parts(address);
    if (!expected || !given || given->scheme != expected->scheme || given->host != expected->host ||
        given->port != expected->port || given->path != expected->path)
        return fail("that is not the address the sign-in returns to (" + std::string(redirect) +
                    ")");
    const auto parameters = query_parameters(given->query);
    if (!parameters) return fail("the address the sign-in returned to could not be read");
    const auto only = [&parameters](std::string_view name) -> Result<std::optional<std::string>> {
        auto found = only_value(*parameters, name);
        if (!found)
            return fail("the address the sign-in returned to names '" + std::string(name) +
                        "' twice");
        return std::move(*found);
    };
    PEMI_TRY(returned_state, only("state"));
    // An empty expected state matches nothing, not even an address with "state=".
    if (!returned_state || state.empty() || *returned_state != state)
        return fail(
            "the address belongs to another sign-in (its state does not match): start again");
    // Looked at before the code, so an address holding both counts as a refusal.
    PEMI_TRY(error, only("error"));
    if (error) {
        const std::string who = shown_name.empty() ? "The service" : std::string(shown_name);
        // The code is repeated only when it is short and made of lower-case letters and
        // underscores; otherwise the message leaves it out.
        if (plain_error_code(*error)) return fail(who + " refused the sign-in (" + *error + ")");
        return fail(who + " refused the sign-in");
    }
    PEMI_TRY(code, only("code"));
    if (!code || code->empty()) return fail("the address the sign-in returned to holds no code");
    return std::move(*code);
}

// `redirect_uri` comes from the same field as in authorization_address, because RFC 6749 requires
// the two to be identical.
std::string code_grant_form(const WearableService& service, std::string_view code,
                            std::string_view client_id, std::string_view client_secret,
                            std::string_view verifier) {
    std::string form;
    add_parameter(form, "grant_type", "authorization_code");
    add_parameter(form, "code", code);
    add_parameter(form, "redirect_uri", service.redirect);
    add_parameter(form, "client_id", client_id);
    add_parameter(form, "client_secret", client_secret);
    if (service.pkce) add_parameter(form, "code_verifier", verifier);
    return form;
}

std::string refresh_form(std::string_view refresh_token, std::string_view client_id,
                         std::string_view client_secret) {
    std::string form;
    add_parameter(form, "grant_type", "refresh_token");
    add_parameter(form, "refresh_token", refresh_token);
    add_parameter(form, "client_id", client_id);
    add_parameter(form, "client_secret", client_secret);
    return form;
}

Result<Tokens> read_token_answer(std::string_view body, std::int64_t now,
                                 std::string_view previous_refresh) {
    // Measured before parsing, so an oversized body costs no parsing work.
    if (body.size() > MAX_WEARABLE_ANSWER_BYTES) return fail("the token answer is too large");
    const json answer = parse_shallow(body);
    if (!answer.is_object()) return fail("the token answer is not a JSON object");
    const auto access = answer.find("access_token");
    if (access == answer.end() || !access->is_string() ||
        access->get_ref<const std::string&>().empty() ||
        !token_text(access->get_ref<const std::string&>()))
        return fail("the token answer holds no access token");
    const auto type = answer.find("token_type");
    if (type == answer.end() || !type->is_string() ||
        lower(type->get_ref<const std::string&>()) != "bearer")
        return fail("the token answer's token is not a Bearer token");
    Tokens tokens;
    tokens.access = access->get<std::string>();

    std::int64_t expires_in = DEFAULT_EXPIRES_IN;
    // Absent and null both leave the default of an hour; a number written as a string is refused
    // below.
    if (const auto expires = answer.find("expires_in");
        expires != answer.end() && !expires->is_null()) {
        if (!expires->is_number()) return fail("the token answer's expires_in is not a number");
        const double seconds = expires->get<double>();
        // Written as a negation so that NaN, which fails each comparison, is refused too.
        if (!(seconds >= 0)) return fail("the token answer's expires_in is negative");
        // Capped while still a double, since casting a value beyond int64 is undefined: 3599.9
        // becomes 3599, and 1e300 becomes 31536000.
        expires_in = static_cast<std::int64_t>(
            std::min(std::floor(seconds), static_cast<double>(MAX_EXPIRES_IN)));
    }
    tokens.expires_at = now + expires_in;

    // The earlier token stands unless the answer brings a non-empty one; absent, null and "" all
    // leave it.
    tokens.refresh = std::string(previous_refresh);
    if (const auto refresh = answer.find("refresh_token");
        refresh != answer.end() && !refresh->is_null()) {
        if (!refresh->is_string() || !token_text(refresh->get_ref<const std::string&>()))
            return fail("the token answer's refresh token is not readable");
        if (!refresh->get_ref<const std::string&>().empty())
            tokens.refresh = refresh->get<std::string>();
    }
    return tokens;
}

// A 401 is enough by itself, whatever the body. A 400 counts only with one of the listed codes,
// and any other status, such as a 500, leaves the sign-in standing.
bool sign_in_revoked(int status, std::string_view body) {
    if (status == 401) return true;
    if (status != 400 || body.size() > MAX_WEARABLE_ANSWER_BYTES) return false;
    const json answer = parse_shallow(body);
    // A 400 whose body is not the expected JSON gives no evidence of revocation, so the answer is
    // false.
    if (!answer.is_object()) return false;
    const auto error = answer.find("error");
    if (error == answer.end() || !error->is_string()) return false;
    return std::ranges::find(REVOKING_ERRORS, error->get_ref<const std::string&>()) !=
           REVOKING_ERRORS.end();
}

}  // namespace pemi::core
