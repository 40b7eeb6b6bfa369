#include "main/watcher.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "fake_window.hpp"

namespace {

using namespace std::chrono_literals;
using pemi::core::CursorPoint;
using pemi::core::Extent;
using pemi::core::Point;
using pemi_test::FakeAppHandle;
using pemi_test::FakeWindow;

// The rows fit a radius of 0.42 of the smaller side, with the edge itself counted as inside. A 720
// by 840 window at (2112, 912) has its centre at (2472, 1332) and a radius of 302.4, so row 1634,
// 302 below the centre, is in and row 1635 is out. The diagonal point lies 126 and 168 from its
// centre, which makes exactly 210, or 0.42 of 500.
TEST(InsideOrb, CircleAroundTheCentreWithRadiusFromTheSmallerSide) {
    // The odd-sized rows guard the half pixel: at 101 by 101 the centre is 50.5 and the radius
    // 42.42, so 92.9 is 42.4 away and in, while 8 is 42.5 away and out. A centre cut down to 50
    // would turn both answers round. The point at 240.9 is 100.9 below its centre; a radius taken
    // from the height, 117.6, would wrongly let it in.
    const struct {
        const char* note;
        CursorPoint cursor;
        Point position;
        Extent size;
        bool inside;
    } cases[] = {
        {"last row inside the circle", {2472, 1634}, {2112, 912}, {720, 840}, true},
        {"first row past the circle", {2472, 1635}, {2112, 912}, {720, 840}, false},
        {"centre", {2472, 1332}, {2112, 912}, {720, 840}, true},
        {"window corner", {2112, 912}, {2112, 912}, {720, 840}, false},
        {"exactly on the circle, straight out", {92, 50}, {0, 0}, {100, 100}, true},
        {"exactly on the circle, diagonally", {386, 488}, {10, 20}, {500, 600}, true},
        {"radius 100.8 from the width: just in", {220.7, 140}, {0, 0}, {240, 280}, true},
        {"radius 100.8 from the width: just out", {220.9, 140}, {0, 0}, {240, 280}, false},
        {"radius not taken from the taller side", {120, 240.9}, {0, 0}, {240, 280}, false},
        {"odd size: centre keeps the half (in)", {92.9, 50.5}, {0, 0}, {101, 101}, true},
        {"odd size: centre keeps the half (out)", {8, 50.5}, {0, 0}, {101, 101}, false},
        {"negative desktop coordinates", {-200, -100}, {-400, -300}, {400, 400}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pemi_pet::inside_orb(c.cursor, c.position, c.size), c.inside) << c.note;
    }
}

// One watcher cycle: what changes before it, and the setter calls it must make.
struct Step {
    // Which of the fakes answers with an error in this cycle; the others answer normally.
    enum class Failing { nothing, cursor, position, size, setter };

    // Stored in order before the cycle runs, so the watcher sees just the last value. An empty
    // list leaves the flag as the step before left it.
    std::vector<bool> flag_writes = {};  // set_interactive calls since the last cycle
    CursorPoint cursor = {};
    Extent size{720, 840};
    Failing failing = Failing::nothing;
    // Left empty, it demands that the cycle make no setter call; it doesn't leave the calls
    // unchecked.
    std::vector<bool> sets = {};  // set_ignore_cursor_events calls: true passes, false catches
};

// The centre of the 720 by 840 window that run_steps places at (2112, 912).
constexpr CursorPoint IN{2472, 1332};
// Lies 18 pixels in from the window's corner: over the window but well outside the circle, so a
// test against the window's bounds alone would give the wrong answer.
constexpr CursorPoint OUT{2130, 930};
constexpr bool PASS = true;
constexpr bool CATCH = false;
using F = Step::Failing;

// Runs one watcher over `steps`, checking each cycle's setter calls.
void run_steps(const std::vector<Step>& steps, pemi::core::InputShapeMode mode, FakeAppHandle& app,
               const std::shared_ptr<FakeWindow>& window) {
    auto flag = std::make_shared<std::atomic<bool>>(false);
    // One watcher lives through all the steps, because the state it last applied carries over from
    // cycle to cycle. The flag and the fakes are changed after it was built, and it has to see
    // those changes.
    pemi_pet::Watcher watcher({window, app, flag, mode});

    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("cycle " + std::to_string(i + 1));
        // Relaxed order is enough, since the stores and the cycle that reads them run on this one
        // thread.
        for (bool on : step.flag_writes) flag->store(on, std::memory_order_relaxed);
        const auto failed = pemi::core::fail("no answer");
        // Every answer is set anew in each step, so a failure lasts for one cycle and the next one
        // starts with working fakes.
        app.cursor =
            step.failing == F::cursor ? pemi::core::Result<CursorPoint>(failed) : step.cursor;
        window->position =
            step.failing == F::position ? pemi::core::Result<Point>(failed) : Point{2112, 912};
        window->inner = step.failing == F::size ? pemi::core::Result<Extent>(failed) : step.size;
        window->ignore_answer =
            step.failing == F::setter ? pemi::core::Status(failed) : pemi::core::done();
        // Cleared so that the check below sees this cycle's calls alone. window->calls is left to
        // grow, which lets a caller look at the whole run afterwards.
        window->ignore_settings.clear();

        watcher.cycle();

        EXPECT_EQ(window->ignore_settings, step.sets);
    }
}

TEST(Watcher, IssuesASetterOnlyWhenTheWantedStateChanges) {
    // No state counts as applied before the first cycle, so that cycle calls the setter even if
    // the window already catches. A failed query decides nothing: the state applied earlier
    // stands, and a later cycle wanting the same state calls nothing. A failed setter is taken as
    // applied, so the next call waits for a change. In the last row the cursor stays put, 302
    // below the centre and inside 302.4; at 240 by 280 the centre moves to (2232, 1052) and the
    // radius shrinks to 100.8, which leaves the cursor outside.
    const struct {
        const char* note;
        std::vector<Step> steps;
    } scenarios[] = {
        {"first cycle outside passes once, resting issues nothing",
         {{.cursor = OUT, .sets = {PASS}}, {.cursor = OUT}, {.cursor = OUT}}},
        {"first cycle inside catches once although the window already catches",
         {{.cursor = IN, .sets = {CATCH}}, {.cursor = IN}}},
        {"entering and leaving switch once each",
         {{.cursor = OUT, .sets = {PASS}},
          {.cursor = IN, .sets = {CATCH}},
          {.cursor = IN},
          {.cursor = OUT, .sets = {PASS}}}},
        {"flag true catches once and stays, whatever the cursor does",
         {{.flag_writes = {true}, .cursor = OUT, .sets = {CATCH}},
          {.cursor = OUT},
          {.cursor = IN}}},
        {"flag true twice issues at most one call",
         {{.cursor = OUT, .sets = {PASS}},
          {.flag_writes = {true, true}, .cursor = OUT, .sets = {CATCH}},
          {.flag_writes = {true}, .cursor = OUT}}},
        {"flag true then false within one period changes nothing",
         {{.cursor = OUT, .sets = {PASS}}, {.flag_writes = {true, false}, .cursor = OUT}}},
        {"flag true while the cursor is in the orb issues nothing",
         {{.cursor = IN, .sets = {CATCH}}, {.flag_writes = {true}, .cursor = OUT}}},
        {"flag back to false passes again outside",
         {{.flag_writes = {true}, .cursor = OUT, .sets = {CATCH}},
          {.flag_writes = {false}, .cursor = OUT, .sets = {PASS}}}},
        {"failed cursor query skips the cycle",
         {{.cursor = OUT, .failing = F::cursor}, {.cursor = OUT, .sets = {PASS}}}},
        {"failed position query keeps the applied state",
         {{.cursor = OUT, .sets = {PASS}},
          {.cursor = IN, .failing = F::position},
          {.cursor = OUT}}},
        {"failed size query keeps the applied state",
         {{.cursor = IN, .sets = {CATCH}}, {.cursor = OUT, .failing = F::size}, {.cursor = IN}}},
        {"failed setter counts as applied and is not retried",
         {{.cursor = OUT, .failing = F::setter, .sets = {PASS}},
          {.cursor = OUT},
          {.cursor = IN, .sets = {CATCH}}}},
        {"failed setter under the flag is not retried",
         {{.flag_writes = {true}, .cursor = OUT, .failing = F::setter, .sets = {CATCH}},
          {.cursor = OUT}}},
        {"the circle follows the live window size",
         {{.cursor = {2472, 1634}, .size = {720, 840}, .sets = {CATCH}},
          {.cursor = {2472, 1634}, .size = {240, 280}, .sets = {PASS}}}},
    };

    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.note);
        // A layer surface's watcher follows the cursor it was told of alike.
        for (const auto mode : {pemi::core::InputShapeMode::whole_window,
                                pemi::core::InputShapeMode::orb_following_cursor}) {
            SCOPED_TRACE(static_cast<int>(mode));
            FakeAppHandle app;
            auto window = std::make_shared<FakeWindow>();
            run_steps(scenario.steps, mode, app, window);
        }
    }
}

TEST(Watcher, QueriesCursorPositionAndSizeInOrderOnlyWhileTheFlagIsFalse) {
    FakeAppHandle app;
    auto window = std::make_shared<FakeWindow>();
    window->position = Point{2112, 912};
    window->inner = Extent{720, 840};
    app.cursor = OUT;
    auto flag = std::make_shared<std::atomic<bool>>(false);
    pemi_pet::Watcher watcher({window, app, flag});

    watcher.cycle();
    watcher.cycle();
    EXPECT_EQ(app.cursor_queries, 2);
    // Both cycles ask for position and size, as the window may have moved or changed size, but
    // only the first calls the setter, since the second wants the same state.
    EXPECT_EQ(window->calls,
              (std::vector<std::string>{"outer_position", "inner_size", "set_ignore_cursor_events",
                                        "outer_position", "inner_size"}));
    EXPECT_EQ(watcher.applied(), pemi_pet::Applied::passing);

    // With the flag set the window has to catch wherever the cursor is, so the queries are
    // skipped: the cursor count stays at 2, and two more cycles add a single setter call.
    flag->store(true);
    window->calls.clear();
    watcher.cycle();
    watcher.cycle();
    EXPECT_EQ(app.cursor_queries, 2);
    EXPECT_EQ(window->calls, (std::vector<std::string>{"set_ignore_cursor_events"}));
    EXPECT_EQ(watcher.applied(), pemi_pet::Applied::catching);
}

// Behind XWayland the orb's circle catches by itself while the flag is false:
// the watcher only switches between that and the whole window with the flag,
// and never asks where the cursor is, which that X server may not know.
TEST(Watcher, InTheOrbModeFollowsOnlyTheFlag) {
    // The flag alone decides here, false for passing and true for catching; the cursor moves in
    // the steps show that they change nothing. In the last row a different query would fail in
    // each cycle, and still all three setter calls come.
    const struct {
        const char* note;
        std::vector<Step> steps;
    } scenarios[] = {
        {"first cycle passes once, wherever the cursor is",
         {{.cursor = IN, .sets = {PASS}}, {.cursor = OUT}, {.cursor = IN}}},
        {"flag true catches once, flag false passes again",
         {{.cursor = OUT, .sets = {PASS}},
          {.flag_writes = {true}, .cursor = OUT, .sets = {CATCH}},
          {.cursor = IN},
          {.flag_writes = {false}, .cursor = IN, .sets = {PASS}}}},
        {"flag true then false within one period changes nothing",
         {{.cursor = OUT, .sets = {PASS}}, {.flag_writes = {true, false}, .cursor = IN}}},
        {"a failed setter counts as applied",
         {{.cursor = OUT, .failing = F::setter, .sets = {PASS}}, {.cursor = OUT}}},
        {"failing queries do not matter",
         {{.cursor = OUT, .failing = F::cursor, .sets = {PASS}},
          {.flag_writes = {true}, .failing = F::position, .sets = {CATCH}},
          {.flag_writes = {false}, .failing = F::size, .sets = {PASS}}}},
    };

    for (const auto& scenario : scenarios) {
        SCOPED_TRACE(scenario.note);
        FakeAppHandle app;
        auto window = std::make_shared<FakeWindow>();
        run_steps(scenario.steps, pemi::core::InputShapeMode::orb, app, window);
        // The fakes count over the whole run, so a query made in any one cycle would show up in
        // these two checks.
        EXPECT_EQ(app.cursor_queries, 0);
        for (const auto& call : window->calls) EXPECT_EQ(call, "set_ignore_cursor_events");
    }
}

// Each period the watcher waits while the window is off the screen, after its
// sleep and before it asks where the cursor is: once the window shows again
// its first cycle comes at once.
TEST(Watcher, WaitsWhileTheWindowIsOffTheScreenBeforeEachCycle) {
    struct LoggingApp : FakeAppHandle {
        std::vector<std::string>& log;
        explicit LoggingApp(std::vector<std::string>& log) : log(log) {}
        pemi::core::Result<CursorPoint> cursor_position() override {
            log.push_back("cursor");
            return FakeAppHandle::cursor_position();
        }
        void wait_until_shown() override { log.push_back("wait until shown"); }
    };
    std::vector<std::string> log;
    LoggingApp app(log);
    auto window = std::make_shared<FakeWindow>();
    pemi_pet::Watcher watcher({window, app, std::make_shared<std::atomic<bool>>(false)});
    std::chrono::steady_clock::time_point now{};
    const pemi_pet::Pace pace{[&] { return now; },
                              [&](std::chrono::steady_clock::duration time) {
                                  log.push_back("sleep");
                                  now += time;
                              }};
    pemi_pet::watch_once(watcher, pace);
    pemi_pet::watch_once(watcher, pace);
    EXPECT_EQ(log, (std::vector<std::string>{"sleep", "wait until shown", "cursor", "sleep",
                                             "wait until shown", "cursor"}));
}

// The period is 60 ms. With sleeps that end after 25 ms at the latest, the watcher asks for 60,
// then 60 - 25 = 35, then 35 - 25 = 10, which is short enough to run to its end.
TEST(SleepPeriod, SleepsTheRemainderWhenASleepEndsEarly) {
    const struct {
        const char* note;
        std::chrono::milliseconds longest_sleep;  // the fake sleep returns after at most this
        std::vector<std::chrono::milliseconds> asked;
    } cases[] = {
        {"uninterrupted", 1000ms, {60ms}},
        {"cut short twice", 25ms, {60ms, 35ms, 10ms}},
        {"woken after 59 ms", 59ms, {60ms, 1ms}},
    };
    for (const auto& c : cases) {
        std::chrono::steady_clock::time_point now{};
        std::vector<std::chrono::milliseconds> asked;
        const pemi_pet::Pace pace{
            [&] { return now; },
            [&](std::chrono::steady_clock::duration time) {
                asked.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(time));
                // The clock advances by what was slept, not by what was asked for; this is what
                // leaves a remainder to ask for again.
                now += std::min<std::chrono::steady_clock::duration>(time, c.longest_sleep);
            },
        };
        pemi_pet::sleep_period(pace, pemi_pet::WATCHER_PERIOD);
        EXPECT_EQ(asked, c.asked) << c.note;
        // The pieces have to add up to the period exactly, as 25 + 25 + 10 or 59 + 1, so early
        // wake-ups neither shorten nor stretch it.
        EXPECT_EQ(now.time_since_epoch(), 60ms) << c.note;
    }
}

}  // namespace
