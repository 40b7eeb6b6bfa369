/*
 * Replays short scripts of events against PageCallQueue and checks which calls it releases, in
 * what order and with what outcome. A submitted call is a callback that the queue runs with a
 * Status: success when a page is up, a failure when none will come. The later tests cover calls
 * that were already sent: mark and died_since tell whether their page has gone since, and
 * after_failure chooses between failing, waiting and sending again.
 */
#include "core/page/page_call_queue.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemi::core {
namespace {

// Each step is one event; each call records how it was released.
//   "call NAME"   a call arrives
//   "loaded"      the page's load finished
//   "lost"        the page's web process died
//   "reloading"   a new page was asked for
//   "give up"     no page will load again
//   "close"       the app is ending
struct Row {
    std::string note;
    std::vector<std::string> steps;
    // Releases in order: "NAME sent" or "NAME failed: WHY".
    std::vector<std::string> released;
    // This speaks of the page alone: it can be true while calls fail, as when a load finishes
    // after a close.
    bool ready_after;
};

// After "lost", a "loaded" counts only once "reloading" has come; until then it is taken as the
// dead page's. "give up" and "close" are final for calls: a later load makes the page ready again,
// yet new calls still fail with the reason given then.
const std::vector<Row> ROWS = {
    {"a call before the first load waits for it",
     {"call a", "call b", "loaded"},
     {"a sent", "b sent"},
     true},
    {"a call after the load goes at once", {"loaded", "call a"}, {"a sent"}, true},
    {"after a death calls wait for the new page", {"loaded", "lost", "call a"}, {}, false},
    {"the dead page's own end of load sends nothing",
     {"loaded", "lost", "call a", "loaded"},
     {},
     false},
    {"the new page's load sends the waiting calls",
     {"loaded", "lost", "call a", "reloading", "loaded"},
     {"a sent"},
     true},
    {"giving up fails the waiting calls and every later one",
     {"call a", "lost", "give up", "call b"},
     {"a failed: gone", "b failed: gone"},
     false},
    {"closing fails the waiting calls and every later one, even with a page up",
     {"call a", "close", "loaded", "call b"},
     {"a failed: ending", "b failed: ending"},
     true},
    {"a load after giving up sends nothing",
     {"give up", "reloading", "loaded", "call a"},
     {"a failed: gone"},
     true},
};

TEST(PageCallQueue, CallsWaitForAPageAndFailWhenNoneWillCome) {
    for (const auto& row : ROWS) {
        PageCallQueue queue;
        std::vector<std::string> released;
        for (const auto& step : row.steps) {
            if (step.starts_with("call ")) {
                const auto name = step.substr(5);
                // The name is captured by value because the callback may run in a later step, when
                // this local is gone.
                queue.submit([&released, name](Status outcome) {
                    released.push_back(outcome ? name + " sent"
                                               : name + " failed: " + outcome.error().message);
                });
            } else if (step == "loaded") {
                queue.page_loaded();
            } else if (step == "lost") {
                queue.page_lost();
            } else if (step == "reloading") {
                queue.reloading();
            } else if (step == "give up") {
                queue.give_up(fail("gone"));
            } else if (step == "close") {
                queue.close(fail("ending"));
            } else {
                // FAIL leaves the test at once, so a misspelled step cannot pass as one without
                // effect.
                FAIL() << row.note << ": unknown step " << step;
            }
        }
        EXPECT_EQ(released, row.released) << row.note;
        EXPECT_EQ(queue.page_ready(), row.ready_after) << row.note;
    }
}

TEST(PageCallQueue, ACallKnowsWhetherItsPageDiedUnderIt) {
    PageCallQueue queue;
    queue.page_loaded();
    // A mark belongs to the page that is up when it is taken. Losing that page turns the answer
    // for it to true, while a mark taken after the reload starts anew.
    const auto sent = queue.mark();
    EXPECT_FALSE(queue.died_since(sent));
    queue.page_lost();
    EXPECT_TRUE(queue.died_since(sent));
    queue.reloading();
    queue.page_loaded();
    const auto resent = queue.mark();
    EXPECT_FALSE(queue.died_since(resent));
    queue.give_up(fail("gone"));
    // Giving up counts as a death for a call already sent, even without a page_lost before it.
    EXPECT_TRUE(queue.died_since(resent));
}

// A throw decides first, even if the page died as well. Then a death means resending when resent
// is 0 and fail_died_twice when it is 1. With neither, the call waits once for news and then
// fails.
TEST(PageCallQueue, AFailedCallGoesToTheNextPageOnceAtMost) {
    struct Case {
        std::string note;
        CallFailure failure;
        AfterFailure next;
    };
    const std::vector<Case> cases = {
        {"the page threw: its answer", {.page_threw = true}, AfterFailure::fail},
        {"the page threw as it died: still its answer",
         {.page_threw = true, .page_died = true},
         AfterFailure::fail},
        {"no news of a death yet: wait for it", {}, AfterFailure::wait_for_news},
        {"no death after the wait: its own failure", {.news_awaited = true}, AfterFailure::fail},
        {"its page died: the next page", {.page_died = true}, AfterFailure::resend},
        {"its page died after the wait: the next page",
         {.page_died = true, .news_awaited = true},
         AfterFailure::resend},
        {"the second page died under it too: no third",
         {.page_died = true, .resent = 1},
         AfterFailure::fail_died_twice},
    };
    for (const auto& c : cases) EXPECT_EQ(after_failure(c.failure), c.next) << c.note;
}

}  // namespace
}  // namespace pemi::core
