#pragma once

#include <cstdint>
#include <optional>

#include "core/wearable/oauth.hpp"

namespace pemi::core {

// An access token this close to its end is refreshed before it is used.
inline constexpr std::int64_t TOKEN_EXPIRY_MARGIN_SECONDS = 60;

// What one poll does with its access token. It is refreshed at most once a
// poll: first, when it is about to end, or when the service refuses it (a
// 401), and then the refused request is asked again. A refusal after a
// refresh ends the sign-in.
class TokenUse {
public:
    enum class Next { go_on, refresh, signed_out };

    // At a poll's start: the token's end and now, in wall-clock seconds.
    Next poll_starts(std::int64_t expires_at, std::int64_t now);
    // After the answer to a request the token was sent with.
    Next answered(int status);

private:
    bool m_refreshed = false;
};

// Tokens a refresh handed out, used only once the Secret Service keeps them:
// a service that rotates refresh tokens ends the old one with the refresh,
// so a sign-in held only in memory would be lost with a restart. Until they
// are kept, storing them is tried again before anything else; the old
// refresh token is never sent again meanwhile.
class RenewedTokens {
public:
    // A refresh answered; newer than any still waiting.
    void received(Tokens tokens);
    // What waits to be stored, if anything.
    const std::optional<Tokens>& unstored() const { return m_unstored; }
    // The store's outcome: the tokens to use from now on, once kept.
    std::optional<Tokens> stored(bool kept);

private:
    std::optional<Tokens> m_unstored;
};

}  // namespace pemi::core
