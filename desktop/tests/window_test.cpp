/*
 * Runs one table of window operations through three conditions: a live window, a destroyed one,
 * and one whose UI thread drops its work. A fake window runs the hop inline, so a test can read
 * its counters as soon as a call returns. A last test covers the size check, which must refuse a
 * bad size before any hop takes place.
 */
#include "core/window/window.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/window/drawn_area.hpp"
#include "fake_window.hpp"

namespace {

using pemi::core::Window;

// A fake window that counts its hops to the UI thread, and can lose its UI thread.
class HoppingWindow : public pemi_test::ManagedWindow {
public:
    int hops = 0;
    bool ui_thread_running = true;

protected:
    // Work runs on the caller's thread before this returns. The hop is counted first, so dropped
    // work still counts as a hop.
    void run_on_ui_thread(const std::function<void()>& work) override {
        ++hops;
        if (ui_thread_running) work();
    }
};

// Every operation of the seam, each as one call that reports whether it succeeded.
const struct {
    const char* name;
    // The bool keeps only success or failure, so a check on the error text has to call the window
    // directly.
    std::function<bool(Window&)> call;
} OPERATIONS[] = {
    {"current_monitor", [](Window& w) { return w.current_monitor().ok(); }},
    {"primary_monitor", [](Window& w) { return w.primary_monitor().ok(); }},
    {"available_monitors", [](Window& w) { return w.available_monitors().ok(); }},
    {"scale_factor", [](Window& w) { return w.scale_factor().ok(); }},
    {"outer_position", [](Window& w) { return w.outer_position().ok(); }},
    {"outer_size", [](Window& w) { return w.outer_size().ok(); }},
    {"inner_size", [](Window& w) { return w.inner_size().ok(); }},
    {"set_outer_position",
     [](Window& w) {
         return w.set_outer_position({10, 20}).ok();
     }},
    {"set_size", [](Window& w) { return w.set_size(360, 420).ok(); }},
    {"set_ignore_cursor_events", [](Window& w) { return w.set_ignore_cursor_events(true).ok(); }},
    {"start_dragging", [](Window& w) { return w.start_dragging().ok(); }},
    {"set_always_on_top", [](Window& w) { return w.set_always_on_top(true).ok(); }},
    {"minimize", [](Window& w) { return w.minimize().ok(); }},
    {"close", [](Window& w) { return w.close().ok(); }},
    {"set_drawn_area", [](Window& w) { return w.set_drawn_area({}).ok(); }},
};

TEST(WindowSeam, EveryCallHopsOnceAndReachesItsHook) {
    for (const auto& operation : OPERATIONS) {
        // A fresh window for each operation starts the counts at zero, so one call cannot hide
        // another's missing or extra hop.
        HoppingWindow window;
        // The result is ignored because the two lacked operations fail even on a live window; only
        // the path taken matters here.
        operation.call(window);
        EXPECT_EQ(window.hops, 1) << operation.name;
        // Two operations the fake backend lacks fail in the base's hook, not before it.
        const std::string name = operation.name;
        const bool lacked = name == "available_monitors" || name == "set_drawn_area";
        EXPECT_EQ(window.calls.size(), lacked ? 0u : 1u) << operation.name;
    }
}

TEST(WindowSeam, OnceTheWindowIsGoneEveryCallFailsWithoutReachingAHook) {
    for (const auto& operation : OPERATIONS) {
        HoppingWindow window;
        window.destroy();
        EXPECT_FALSE(operation.call(window)) << operation.name;
        EXPECT_TRUE(window.calls.empty()) << operation.name;
    }
}

TEST(WindowSeam, ACallWhoseWorkNeverRanFailsAsGone) {
    for (const auto& operation : OPERATIONS) {
        HoppingWindow window;
        // With the work dropped, no hook can supply a result, so the call itself has to report the
        // failure.
        window.ui_thread_running = false;
        EXPECT_FALSE(operation.call(window)) << operation.name;
    }
    HoppingWindow window;
    window.ui_thread_running = false;
    const auto size = window.outer_size();
    // ASSERT rather than EXPECT, since reading the error below makes sense only if the call
    // failed.
    ASSERT_FALSE(size.ok());
    EXPECT_EQ(size.error().message, "the pet window no longer exists");
}

TEST(WindowSeam, ASizeThatIsNotPositiveIsRefusedBeforeTheHop) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> sizes[] = {
        {0, 420}, {360, 0.5}, {-1, -1}, {nan, 420}, {360, inf}};
    for (const auto& [width, height] : sizes) {
        HoppingWindow window;
        EXPECT_FALSE(window.set_size(width, height).ok()) << width << " x " << height;
        EXPECT_EQ(window.hops, 0) << width << " x " << height;
        EXPECT_TRUE(window.resizes.empty());
    }
    HoppingWindow window;
    EXPECT_TRUE(window.set_size(1, 1).ok());
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ(window.resizes, (std::vector<std::pair<double, double>>{{1, 1}}));
}

}  // namespace
