/*
 * Pins the text side of a wearable sign-in in the order a sign-in goes through it: the
 * authorization address, the redirect that brings the code back, the forms that ask for tokens and
 * the answers to them. The tests hand strings and a fixed time to free functions and compare what
 * comes back. They share the two service descriptions, the redirects and the state declared
 * between them. Refused redirects are told apart by a part of their message, and marker values in
 * the input check that codes and tokens stay out of those messages.
 */
#include "core/wearable/oauth.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/wearable/wearable_reading.hpp"

namespace pemi::core {
namespace {

// The expected addresses and forms below spell out the redirect, the scopes and the PKCE use of
// these two descriptions, so a change to either service shows up there as a failure.
const WearableService& OURA = wearable_service(Wearable::oura);
const WearableService& WHOOP = wearable_service(Wearable::whoop);

TEST(OAuth, PercentEncodingKeepsOnlyTheUnreservedCharacters) {
    EXPECT_EQ(percent_encoded("AZaz09-._~"), "AZaz09-._~");
    // A space becomes %20, not the + of form encoding, and a literal + becomes %2B, so neither can
    // be taken for the other when decoded. The escape sign itself becomes %25.
    EXPECT_EQ(percent_encoded("a b+c/d?e&f=g%h"), "a%20b%2Bc%2Fd%3Fe%26f%3Dg%25h");
    // Encoding goes by byte, not by character: é is C3 A9 in UTF-8 and gives two escapes. The
    // newline, 0A, keeps its leading zero, as an escape needs two digits.
    EXPECT_EQ(percent_encoded("é\n"), "%C3%A9%0A");
    EXPECT_EQ(percent_encoded(""), "");
}

TEST(OAuth, AuthorizationAddressWithAndWithoutPkce) {
    // In order: the client id, the state and the PKCE challenge, as their places in the expected
    // address show. The state holds unreserved characters only and so appears unchanged, while the
    // space in the client id becomes %20.
    const AuthorizationRequest request{"my app", "s-1_~.",
                                       "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"};
    // The base has no query yet, so the first parameter follows a '?'. The scopes form one value,
    // joined by encoded spaces.
    EXPECT_EQ(authorization_address(OURA, OURA.authorize, request),
              "https://cloud.ouraring.com/oauth/authorize?response_type=code&client_id=my%20app"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A47920%2Foura"
              "&scope=daily%20heartrate%20personal&state=s-1_~."
              "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"
              "&code_challenge_method=S256");
    // The base comes from the second argument, not from the service, so the same description also
    // works against another server, here a local one.
    EXPECT_EQ(authorization_address(WHOOP, "http://127.0.0.1:47931/oauth/oauth2/auth?x=1", request),
              "http://127.0.0.1:47931/oauth/oauth2/auth?x=1&response_type=code&client_id=my%20app"
              "&redirect_uri=https%3A%2F%2F127.0.0.1%2Fpemi-pet%2Fwhoop"
              "&scope=read%3Arecovery%20read%3Acycles%20offline&state=s-1_~.")
        << "no challenge where the service takes no PKCE; an address with a query gains '&'";
}

// The redirects are written out again here instead of being read from the services, so they do not
// follow a change there. The first needs its port in the address; the second has none and stands
// for the default one.
constexpr std::string_view LOOPBACK = "http://127.0.0.1:47920/oura";
constexpr std::string_view PASTED = "https://127.0.0.1/pemi-pet/whoop";
// The capital S lets a row differ from it by case alone, as st4te-x does, and the hyphen may
// arrive as %2D, which must still match.
constexpr std::string_view STATE = "St4te-x";

// Parameters may come in either order, with others beside them or an empty one between two '&'. A
// fragment is left out, the scheme matches in any case, port 443 equals no port under https, and
// blanks around the address are dropped. In the third row a%2Bb+c%3D reads as "a+b c=": the bare +
// is a space and %2B is a plus.
TEST(OAuth, CodeFromTheRightRedirect) {
    struct Case {
        std::string address;
        std::string_view redirect;
        std::string code;
    };
    const std::vector<Case> cases = {
        {"http://127.0.0.1:47920/oura?code=abc&state=St4te-x", LOOPBACK, "abc"},
        {"http://127.0.0.1:47920/oura?state=St4te-x&code=abc&scope=daily", LOOPBACK, "abc"},
        {"HTTP://127.0.0.1:47920/oura?code=a%2Bb+c%3D&state=St4te%2Dx", LOOPBACK, "a+b c="},
        {"http://127.0.0.1:47920/oura?code=abc&state=St4te-x#_=_", LOOPBACK, "abc"},
        {"  https://127.0.0.1/pemi-pet/whoop?code=abc&state=St4te-x\n", PASTED, "abc"},
        {"https://127.0.0.1:443/pemi-pet/whoop?code=abc&&state=St4te-x", PASTED, "abc"},
    };
    for (const auto& c : cases) {
        const auto code = code_from_redirect(c.address, c.redirect, STATE, "Oura");
        // An assertion rather than an expectation, since the next line reads the code, which a
        // refusal does not have.
        ASSERT_TRUE(code) << c.address << ": " << code.error().message;
        EXPECT_EQ(*code, c.code) << c.address;
    }
}

// The checks have an order that the messages reveal: first the address, then the state, and only
// then an error or a missing code. So error=access_denied without the right state is reported as a
// state that does not match, not as the service's refusal; a redirect that is not part of this
// sign-in cannot speak for the service.
TEST(OAuth, CodeFromRedirectRefusals) {
    struct Case {
        std::string address;
        std::string_view redirect;
        std::string message;  // a part of it
    };
    const std::string wrong_address = "not the address the sign-in returns to";
    const std::string wrong_state = "its state does not match";
    // Scheme, host, port and path must all agree, and the path counts case: /Oura is refused
    // although HTTP in capitals passes above, and localhost is not taken for 127.0.0.1. The state
    // is compared after decoding, so St4te-x%20 ends in a space and fails. A name given twice is
    // refused even when both values agree. A broken escape, %zz or a %2 cut short, makes the
    // redirect unreadable.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:47921/oura?code=SECRETCODE&state=St4te-x", LOOPBACK, wrong_address},
        {"http://127.0.0.1/oura?code=SECRETCODE&state=St4te-x", LOOPBACK, wrong_address},
        {"https://127.0.0.1:47920/oura?code=SECRETCODE&state=St4te-x", LOOPBACK, wrong_address},
        {"http://localhost:47920/oura?code=SECRETCODE&state=St4te-x", LOOPBACK, wrong_address},
        {"http://127.0.0.1:47920/Oura?code=SECRETCODE&state=St4te-x", LOOPBACK, wrong_address},
        {"http://127.0.0.1:47920/oura/x?code=SECRETCODE&state=St4te-x", LOOPBACK, wrong_address},
        {"http://127.0.0.1:47920?code=SECRETCODE&state=St4te-x", LOOPBACK, wrong_address},
        {"http://me@127.0.0.1:47920/oura?code=SECRETCODE&state=St4te-x", LOOPBACK, wrong_address},
        {"http://127.0.0.1:99999/oura?code=SECRETCODE&state=St4te-x", LOOPBACK, wrong_address},
        {"http://127.0.0.1:47920/oura?code=SECRETCODE&state=St4te-x", PASTED, wrong_address},
        {"https://127.0.0.1.example/pemi-pet/whoop?code=SECRETCODE&state=St4te-x", PASTED,
         wrong_address},
        {"SECRETCODE", PASTED, wrong_address},
        {"", PASTED, wrong_address},
        {"http://127.0.0.1:47920/oura?code=SECRETCODE&state=other", LOOPBACK, wrong_state},
        {"http://127.0.0.1:47920/oura?code=SECRETCODE&state=st4te-x", LOOPBACK, wrong_state},
        {"http://127.0.0.1:47920/oura?code=SECRETCODE&state=St4te-x%20", LOOPBACK, wrong_state},
        {"http://127.0.0.1:47920/oura?code=SECRETCODE", LOOPBACK, wrong_state},
        {"http://127.0.0.1:47920/oura?code=SECRETCODE&state=", LOOPBACK, wrong_state},
        {"http://127.0.0.1:47920/oura?code=SECRETCODE&state=St4te-x&state=St4te-x", LOOPBACK,
         "names 'state' twice"},
        {"http://127.0.0.1:47920/oura?code=SECRETCODE&code=SECRETCODE&state=St4te-x", LOOPBACK,
         "names 'code' twice"},
        {"http://127.0.0.1:47920/oura?state=St4te-x", LOOPBACK, "holds no code"},
        {"http://127.0.0.1:47920/oura?code=&state=St4te-x", LOOPBACK, "holds no code"},
        {"http://127.0.0.1:47920/oura?code=SECRETCODE%zz&state=St4te-x", LOOPBACK,
         "could not be read"},
        {"http://127.0.0.1:47920/oura?code=SECRETCODE%2&state=St4te-x", LOOPBACK,
         "could not be read"},
        {"http://127.0.0.1:47920/oura?error=access_denied&state=St4te-x", LOOPBACK,
         "Oura refused the sign-in (access_denied)"},
        {"http://127.0.0.1:47920/oura?error=access_denied", LOOPBACK, wrong_state},
        {"http://127.0.0.1:47920/oura?error=access_denied&state=other", LOOPBACK, wrong_state},
        {"http://127.0.0.1:47920/oura?error=%3Cb%3ESECRETCODE+said&state=St4te-x", LOOPBACK,
         "Oura refused the sign-in"},
    };
    for (const auto& c : cases) {
        const auto code = code_from_redirect(c.address, c.redirect, STATE, "Oura");
        ASSERT_FALSE(code) << c.address;
        const auto& message = code.error().message;
        EXPECT_NE(message.find(c.message), std::string::npos) << c.address << ": " << message;
        // The code in these rows is the marker, so finding it would mean that the message repeats
        // what came in. The last row puts the marker into the error value instead: it decodes to
        // text with angle brackets and spaces, and the refusal is reported without quoting it,
        // whereas the plain word access_denied is quoted.
        EXPECT_EQ(message.find("SECRETCODE"), std::string::npos) << c.address << ": " << message;
    }
}

TEST(OAuth, CodeFromRedirectNamesTheServiceWhenTold) {
    // No service name is passed here, so the message falls back to "the service".
    const auto refused = code_from_redirect(
        "https://127.0.0.1/pemi-pet/whoop?error=access_denied&state=St4te-x", PASTED, STATE);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "the service refused the sign-in (access_denied)");
    // Both states are empty and therefore equal, so equality alone must not be enough to accept a
    // redirect.
    EXPECT_FALSE(code_from_redirect("https://127.0.0.1/pemi-pet/whoop?code=a&state=", PASTED, ""))
        << "an empty state of ours matches nothing";
}

// Tells whether a request belongs to this sign-in, not whether the sign-in worked: a refusal with
// the right state returns true, and code_from_redirect is what turns it into a message. Browsers
// ask for /favicon.ico by themselves, and that path does not count even with the right state.
TEST(OAuth, OnlyAGetToThePathWithThisSignInsStateReturnsToIt) {
    struct Case {
        std::string_view note;
        std::string_view method;
        std::string_view path;
        std::string_view query;
        bool returns;
    };
    // The state must stand in the query exactly once: a second one spoils it, whether it differs
    // or is the same. An escape that does not read, as in code=%zz, spoils the whole query
    // although the state after it is fine. The path is compared whole, so /oura/x is not /oura.
    const std::vector<Case> cases = {
        {"the browser coming back", "GET", "/oura", "code=c&state=St4te-x", true},
        {"with the state encoded", "GET", "/oura", "state=St4te%2Dx&code=c&scope=daily", true},
        {"a refusal of this sign-in", "GET", "/oura", "error=access_denied&state=St4te-x", true},
        {"another state", "GET", "/oura", "code=c&state=other", false},
        {"no state", "GET", "/oura", "code=c", false},
        {"an injected refusal", "GET", "/oura", "error=access_denied", false},
        {"an empty state", "GET", "/oura", "code=c&state=", false},
        {"the state twice", "GET", "/oura", "code=c&state=St4te-x&state=St4te-x", false},
        {"another state beside it", "GET", "/oura", "state=other&code=c&state=St4te-x", false},
        {"a query that does not read", "GET", "/oura", "code=%zz&state=St4te-x", false},
        {"another path", "GET", "/favicon.ico", "state=St4te-x", false},
        {"a longer path", "GET", "/oura/x", "state=St4te-x", false},
        {"a POST", "POST", "/oura", "code=c&state=St4te-x", false},
        {"a HEAD", "HEAD", "/oura", "code=c&state=St4te-x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(returns_to_sign_in(c.method, c.path, c.query, "/oura", STATE), c.returns)
            << c.note;
    EXPECT_FALSE(returns_to_sign_in("GET", "/oura", "code=c&state=", "/oura", ""))
        << "an empty state of ours matches nothing";
}

TEST(OAuth, TokenForms) {
    // Each value is encoded before it is joined in. The & in the secret would otherwise end the
    // value there and start a new parameter; it goes out as %26. The comparison is of the whole
    // text, so the order of the parameters is pinned too.
    EXPECT_EQ(code_grant_form(OURA, "c/1", "id", "se cret&", "verifier-1"),
              "grant_type=authorization_code&code=c%2F1"
              "&redirect_uri=http%3A%2F%2F127.0.0.1%3A47920%2Foura"
              "&client_id=id&client_secret=se%20cret%26&code_verifier=verifier-1");
    // The verifier is passed but left out, as this service takes no PKCE; the form ends with the
    // client secret.
    EXPECT_EQ(
        code_grant_form(WHOOP, "c", "id", "s", "unused"),
        "grant_type=authorization_code&code=c"
        "&redirect_uri=https%3A%2F%2F127.0.0.1%2Fpemi-pet%2Fwhoop&client_id=id&client_secret=s");
    // Refreshing takes no service description, so the form has neither a redirect nor a verifier.
    EXPECT_EQ(refresh_form("r+1", "id", "s"),
              "grant_type=refresh_token&refresh_token=r%2B1&client_id=id&client_secret=s");
}

// Passed in as the current time, so each expiry is a plain sum: a lifetime of 60 seconds must give
// NOW + 60.
constexpr std::int64_t NOW = 1797577200;  // 2026-12-18 07:00 UTC

// The refresh token held so far, R-old, is handed in with each answer. Only a non-empty text
// replaces it; when the field is absent, null or empty the old one stays, so the caller does not
// lose its way to refresh. A field of another type, such as a list, refuses the whole answer.
TEST(OAuth, TokenAnswers) {
    struct Case {
        std::string note;
        std::string body;
        std::optional<Tokens> tokens;  // nothing: refused
    };
    // A missing lifetime falls back to 3600 seconds, but one that is there must be a number and
    // not negative. 59.9 is cut to 59, and 1e300, more than a 64-bit integer can hold, is capped
    // at 365 days, 31536000 seconds. The token type must be there as text and say bearer in any
    // case. In the last row the filler alone has MAX_WEARABLE_ANSWER_BYTES bytes, so the JSON
    // around it takes the body over the limit.
    const std::vector<Case> cases = {
        {"a full answer",
         R"({"access_token":"A1","token_type":"bearer","expires_in":86400,"refresh_token":"R2"})",
         Tokens{"A1", "R2", NOW + 86400}},
        {"a rotated refresh token replaces the old one",
         R"({"access_token":"A1","token_type":"Bearer","expires_in":3600,"refresh_token":"R-new"})",
         Tokens{"A1", "R-new", NOW + 3600}},
        {"no refresh token keeps the old one",
         R"({"access_token":"A1","token_type":"bearer","expires_in":60})",
         Tokens{"A1", "R-old", NOW + 60}},
        {"so do a null and an empty one",
         R"({"access_token":"A1","token_type":"bearer","expires_in":60,"refresh_token":null})",
         Tokens{"A1", "R-old", NOW + 60}},
        {"an empty one",
         R"({"access_token":"A1","token_type":"bearer","expires_in":60,"refresh_token":""})",
         Tokens{"A1", "R-old", NOW + 60}},
        {"no lifetime is taken as an hour", R"({"access_token":"A1","token_type":"BEARER"})",
         Tokens{"A1", "R-old", NOW + 3600}},
        {"a fractional lifetime is cut to the second",
         R"({"access_token":"A1","token_type":"bearer","expires_in":59.9})",
         Tokens{"A1", "R-old", NOW + 59}},
        {"an endless lifetime is a year",
         R"({"access_token":"A1","token_type":"bearer","expires_in":1e300})",
         Tokens{"A1", "R-old", NOW + 365 * 24 * 3600}},
        {"no token type", R"({"access_token":"A1","expires_in":60})", std::nullopt},
        {"a token of another type", R"({"access_token":"A1","token_type":"mac","expires_in":60})",
         std::nullopt},
        {"a token type that is not text",
         R"({"access_token":"A1","token_type":["bearer"],"expires_in":60})", std::nullopt},
        {"no access token", R"({"refresh_token":"R2","token_type":"bearer","expires_in":60})",
         std::nullopt},
        {"an empty access token", R"({"access_token":"","expires_in":60})", std::nullopt},
        {"an access token that is not text", R"({"access_token":12,"expires_in":60})",
         std::nullopt},
        {"an access token that would break a header", "{\"access_token\":\"A\\r\\nX: y\"}",
         std::nullopt},
        {"a lifetime as text", R"({"access_token":"A1","token_type":"bearer","expires_in":"3600"})",
         std::nullopt},
        {"a negative lifetime", R"({"access_token":"A1","token_type":"bearer","expires_in":-5})",
         std::nullopt},
        {"a refresh token that is not text",
         R"({"access_token":"A1","token_type":"bearer","refresh_token":[1]})", std::nullopt},
        {"an error answer", R"({"error":"invalid_grant"})", std::nullopt},
        {"a list", R"([{"access_token":"A1"}])", std::nullopt},
        {"not JSON", "access_token=A1&expires_in=60", std::nullopt},
        {"nested too deep",
         R"({"access_token":"A1","x":)" + std::string(100, '[') + std::string(100, ']') + "}",
         std::nullopt},
        {"too large",
         R"({"access_token":"A1","x":")" + std::string(MAX_WEARABLE_ANSWER_BYTES, 'x') + "\"}",
         std::nullopt},
    };
    for (const auto& c : cases) {
        const auto tokens = read_token_answer(c.body, NOW, "R-old");
        // Success is compared first and a mismatch stops the test, because the lines below read
        // either the error or both sets of tokens.
        ASSERT_EQ(tokens.ok(), c.tokens.has_value()) << c.note;
        if (!tokens) {
            // A refused answer can still hold a readable access token, as in the rows with a bad
            // lifetime, and the message must not repeat it.
            EXPECT_EQ(tokens.error().message.find("A1"), std::string::npos) << c.note;
            continue;
        }
        EXPECT_EQ(tokens->access, c.tokens->access) << c.note;
        EXPECT_EQ(tokens->refresh, c.tokens->refresh) << c.note;
        EXPECT_EQ(tokens->expires_at, c.tokens->expires_at) << c.note;
    }
}

// A 401 means signing in again with or without a body; a 400 does only when its JSON names one of
// the three errors. That name must be text in this exact case, so INVALID_GRANT, a list holding
// the name and the bare word do not count. The status comes before the body: 403 and 429 with
// invalid_grant give false, and so do 500 and 0.
TEST(OAuth, WhichRefusalsMeanSigningInAgain) {
    struct Case {
        int status;
        std::string body;
        bool revoked;
    };
    const std::vector<Case> cases = {
        {400, R"({"error":"invalid_grant"})", true},
        {400, R"({"error":"invalid_client","error_description":"x"})", true},
        {400, R"({"error":"unauthorized_client"})", true},
        {401, R"({"error":"invalid_client"})", true},
        {401, "", true},
        {400, R"({"error":"invalid_request"})", false},
        {400, R"({"error":"INVALID_GRANT"})", false},
        {400, R"({"error":["invalid_grant"]})", false},
        {400, "invalid_grant", false},
        {400, "", false},
        {403, R"({"error":"invalid_grant"})", false},
        {429, R"({"error":"invalid_grant"})", false},
        {500, "", false},
        {0, "", false},
        {200, R"({"access_token":"A"})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sign_in_revoked(c.status, c.body), c.revoked) << c.status << " " << c.body;
}

}  // namespace
}  // namespace pemi::core
