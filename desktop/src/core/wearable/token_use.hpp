#pragma once

#include <cstdint>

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

}  // namespace pemi::core
