#include "core/wearable/token_use.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemi::core {
namespace {

using Next = TokenUse::Next;

TEST(TokenUse, RefusedTokensAreRefreshedOnceAPoll) {
    constexpr std::int64_t NOW = 1'000'000;
    const struct {
        std::string note;
        std::int64_t expires_at;
        Next first;
        std::vector<int> statuses;  // the answers, in order
        std::vector<Next> nexts;    // what each leads to
    } cases[] = {
        {"a fresh token that works",
         NOW + 3600,
         Next::go_on,
         {200, 200},
         {Next::go_on, Next::go_on}},
        {"a 401 refreshes, and the asked-again request works",
         NOW + 3600,
         Next::go_on,
         {401, 200},
         {Next::refresh, Next::go_on}},
        {"a 401 after that refresh ends the sign-in",
         NOW + 3600,
         Next::go_on,
         {401, 401},
         {Next::refresh, Next::signed_out}},
        {"a token about to end is refreshed first", NOW + 59, Next::refresh, {200}, {Next::go_on}},
        {"a token at the margin is refreshed first", NOW + 60, Next::refresh, {200}, {Next::go_on}},
        {"just past the margin it is used as it is", NOW + 61, Next::go_on, {200}, {Next::go_on}},
        {"a 401 after refreshing first ends the sign-in",
         NOW - 10,
         Next::refresh,
         {401},
         {Next::signed_out}},
        {"other refusals are the request's own",
         NOW + 3600,
         Next::go_on,
         {403, 404, 429, 500},
         {Next::go_on, Next::go_on, Next::go_on, Next::go_on}},
    };
    for (const auto& c : cases) {
        TokenUse use;
        EXPECT_EQ(use.poll_starts(c.expires_at, NOW), c.first) << c.note;
        for (std::size_t i = 0; i < c.statuses.size(); ++i)
            EXPECT_EQ(use.answered(c.statuses[i]), c.nexts[i]) << c.note << ", answer " << i;
    }
}

TEST(TokenUse, EachPollMayRefreshAgain) {
    TokenUse use;
    EXPECT_EQ(use.poll_starts(2000, 1000), Next::go_on);
    EXPECT_EQ(use.answered(401), Next::refresh);
    EXPECT_EQ(use.poll_starts(5000, 1000), Next::go_on);
    EXPECT_EQ(use.answered(401), Next::refresh);
    EXPECT_EQ(use.poll_starts(1000, 1000), Next::refresh);
    EXPECT_EQ(use.answered(401), Next::signed_out);
}

}  // namespace
}  // namespace pemi::core
