/*
 * Checks the setup hook against fake windows: it moves the window labelled "pemi" into its corner
 * and starts a watcher thread. Placement may fail without stopping setup, while a watcher that
 * cannot start ends the process. RecordingStarter takes the place of real threads, and FakeWindow
 * answers the queries and records the moves.
 */
#include "main/setup.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "fake_window.hpp"

namespace {

using pemi::core::Extent;
using pemi::core::Monitor;
using pemi::core::Point;
using pemi_test::FakeAppHandle;
using pemi_test::FakeWindow;

// Records thread bodies instead of running them: a started watcher runs forever.
struct RecordingStarter {
    int started = 0;
    bool can_start = true;

    pemi_pet::ThreadStarter starter() {
        // The lambda keeps a pointer to this struct, so the struct must outlive each starter it
        // hands out.
        return [this](std::function<void()> body) {
            if (!can_start) return false;
            // An empty body is still reported as started but not counted, so the watcher count in
            // the test would expose it.
            started += body ? 1 : 0;
            return true;
        };
    }
};

TEST(Setup, PlacesTheWindowAndStartsTheWatcherWhereItCan) {
    // At scale 2 the margin is 48, so a 720 by 840 window goes to x = 2880 - 720 - 48 = 2112 and y
    // = 1800 - 840 - 48 = 912.
    const std::optional<Monitor> monitor = pemi_test::monitor_at({0, 0}, {2880, 1800}, 2.0);
    const auto failed = pemi::core::fail("query failed");
    const struct {
        const char* note;
        const char* label;
        FakeWindow::MonitorAnswer current;
        pemi::core::Result<Extent> size;
        pemi::core::Status move_answer;
        std::vector<Point> moves;
        int watchers;
    } cases[] = {
        {"placed and watched",
         "pemi",
         monitor,
         Extent{720, 840},
         pemi::core::done(),
         {{2112, 912}},
         1},
        {"failed move is ignored", "pemi", monitor, Extent{720, 840}, failed, {{2112, 912}}, 1},
        {"no monitor: watched, not placed",
         "pemi",
         std::optional<Monitor>{},
         Extent{720, 840},
         pemi::core::done(),
         {},
         1},
        {"failed size query: watched, not placed",
         "pemi",
         monitor,
         failed,
         pemi::core::done(),
         {},
         1},
        {"no window labelled pemi: nothing",
         "settings",
         monitor,
         Extent{720, 840},
         pemi::core::done(),
         {},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        FakeAppHandle app;
        auto window = std::make_shared<FakeWindow>();
        window->current = c.current;
        window->outer = c.size;
        window->move_answer = c.move_answer;
        app.windows[c.label] = window;
        RecordingStarter threads;

        const auto result =
            pemi_pet::setup(app, std::make_shared<std::atomic<bool>>(false), threads.starter());

        EXPECT_TRUE(result.ok());
        // This must be an ASSERT: the loop below indexes window->moves by the expected count.
        ASSERT_EQ(window->moves.size(), c.moves.size());
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            EXPECT_EQ(window->moves[i].x, c.moves[i].x);
            EXPECT_EQ(window->moves[i].y, c.moves[i].y);
        }
        EXPECT_EQ(threads.started, c.watchers);
        // The window is registered under another label here, so setup must not have touched it at
        // all.
        if (c.watchers == 0) {
            EXPECT_TRUE(window->calls.empty());
        }
    }
}

TEST(SetupDeathTest, StopsTheProcessWhenTheWatcherCannotStart) {
    // In this style the child process runs the test binary afresh up to the death statement,
    // instead of carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    FakeAppHandle app;
    app.windows["pemi"] = std::make_shared<FakeWindow>();
    RecordingStarter threads;
    threads.can_start = false;
    EXPECT_DEATH(
        (void)pemi_pet::setup(app, std::make_shared<std::atomic<bool>>(false), threads.starter()),
        "");
}

}  // namespace
