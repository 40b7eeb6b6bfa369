/*
 * Replays series of page deaths through ReloadBackoff and checks what it decides after the last
 * one. The times are computed from one starting point, so days of deaths are tested without
 * waiting.
 */
#include "core/page/reload_backoff.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemi::core {
namespace {

using namespace std::chrono_literals;
using Clock = ReloadBackoff::Clock;

struct Row {
    std::string note;
    std::vector<Clock::duration> deaths;  // since the first one
    // What the last death decides: a reload after `delay`, or giving up.
    bool give_up;
    // Compared only when the row does not give up; the 0ms in the other rows is a filler.
    std::chrono::milliseconds delay;
};

// Deaths at 0s, 30s and 61s show the sliding minute: by 61s the first has dropped out, two remain,
// and the delay is 2000ms. A death exactly 60s old no longer counts, one 59999ms old does.
const std::vector<Row> ROWS = {
    {"a first death reloads soon", {0s}, false, 500ms},
    {"a second one within the minute waits longer", {0s, 10s}, false, 2000ms},
    {"a third one within the minute gives up", {0s, 10s, 20s}, true, 0ms},
    {"three at once give up", {0s, 0s, 0s}, true, 0ms},
    {"the third just inside the minute gives up", {0s, 30s, 59999ms}, true, 0ms},
    {"a death a minute ago is forgotten", {0s, 60s}, false, 500ms},
    {"only the deaths of the last minute count", {0s, 30s, 61s}, false, 2000ms},
    {"a death a day, for days, never gives up", {0h, 24h, 48h, 72h}, false, 500ms},
    {"after a quiet minute the count starts again", {0s, 10s, 80s, 85s}, false, 2000ms},
    {"and a new burst gives up again", {0s, 10s, 80s, 85s, 90s}, true, 0ms},
};

TEST(ReloadBackoff, EachDeathReloadsLaterOrGivesUp) {
    for (const auto& row : ROWS) {
        // A fresh object for each row, because it remembers earlier deaths.
        ReloadBackoff backoff;
        const auto t0 = Clock::now();
        ReloadDecision last;
        for (std::size_t i = 0; i < row.deaths.size(); ++i) {
            last = backoff.crashed(t0 + row.deaths[i]);
            // Giving up is allowed only at a row's last death, so a longer row also checks the
            // decisions on the way.
            if (i + 1 < row.deaths.size()) {
                EXPECT_FALSE(last.give_up) << row.note << ": gave up at death " << i + 1;
            }
        }
        EXPECT_EQ(last.give_up, row.give_up) << row.note;
        if (!row.give_up) {
            EXPECT_EQ(last.delay, row.delay) << row.note;
        }
    }
}

}  // namespace
}  // namespace pemi::core
