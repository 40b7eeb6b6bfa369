/*
 * Carries one flag from poll_starts() to answered() to allow a single refresh, and holds renewed
 * tokens until storing them succeeds.
 */
#include "core/wearable/token_use.hpp"

#include <utility>

namespace pemi::core {

TokenUse::Next TokenUse::poll_starts(std::int64_t expires_at, std::int64_t now) {
    // Also resets the flag for the new poll. With expires_at 1000, the token is refreshed from 940
    // on, not at 939.
    m_refreshed = expires_at - TOKEN_EXPIRY_MARGIN_SECONDS <= now;
    return m_refreshed ? Next::refresh : Next::go_on;
}

TokenUse::Next TokenUse::answered(int status) {
    if (status != 401) return Next::go_on;
    if (m_refreshed) return Next::signed_out;
    m_refreshed = true;
    return Next::refresh;
}

void RenewedTokens::received(Tokens tokens) { m_unstored = std::move(tokens); }

std::optional<Tokens> RenewedTokens::stored(bool kept) {
    if (!kept) return std::nullopt;
    // A plain move would leave m_unstored engaged, holding moved-from tokens.
    return std::exchange(m_unstored, std::nullopt);
}

}  // namespace pemi::core
