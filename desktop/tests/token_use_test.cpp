#include "core/wearable/token_use.hpp"

#include <gtest/gtest.h>

#include <optional>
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

TEST(RenewedTokens, AreUsedOnlyOnceStoredAndKeptUntilThen) {
    const Tokens first{"access-1", "refresh-1", 100};
    const Tokens second{"access-2", "refresh-2", 200};
    struct Step {
        std::optional<Tokens> received;  // a refresh answered, or else a store's outcome
        bool kept = false;
        std::optional<std::string> used;      // the refresh token to use after a store
        std::optional<std::string> unstored;  // what waits after the step
    };
    const struct {
        std::string note;
        std::vector<Step> steps;
    } cases[] = {
        {"kept at once, then used",
         {{first, false, std::nullopt, "refresh-1"},
          {std::nullopt, true, "refresh-1", std::nullopt}}},
        {"a failed store uses nothing and keeps them for the next try",
         {{first, false, std::nullopt, "refresh-1"},
          {std::nullopt, false, std::nullopt, "refresh-1"},
          {std::nullopt, false, std::nullopt, "refresh-1"},
          {std::nullopt, true, "refresh-1", std::nullopt}}},
        {"a newer refresh replaces what waits",
         {{first, false, std::nullopt, "refresh-1"},
          {std::nullopt, false, std::nullopt, "refresh-1"},
          {second, false, std::nullopt, "refresh-2"},
          {std::nullopt, true, "refresh-2", std::nullopt}}},
        {"a store with nothing waiting uses nothing",
         {{std::nullopt, true, std::nullopt, std::nullopt}}},
    };
    for (const auto& c : cases) {
        RenewedTokens renewed;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const auto& step = c.steps[i];
            std::optional<std::string> used;
            if (step.received) {
                renewed.received(*step.received);
            } else if (auto tokens = renewed.stored(step.kept)) {
                used = tokens->refresh;
            }
            EXPECT_EQ(used, step.used) << c.note << ", step " << i;
            std::optional<std::string> unstored;
            if (renewed.unstored()) unstored = renewed.unstored()->refresh;
            EXPECT_EQ(unstored, step.unstored) << c.note << ", step " << i;
        }
    }
}

}  // namespace
}  // namespace pemi::core
