#include "core/window/shown_gate.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace pemi::core {
namespace {

using namespace std::chrono_literals;

TEST(ShownGate, PassesWhileShownAndHoldsAWaiterUntilShownAgain) {
    ShownGate gate;
    gate.wait_until_shown();  // shown from the start: returns at once

    gate.set_shown(false);
    std::atomic<bool> passed = false;
    std::thread waiter([&] {
        gate.wait_until_shown();
        passed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(passed) << "passed while the window was off the screen";
    gate.set_shown(false);  // hidden for another reason: still held
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(passed);
    gate.set_shown(true);
    waiter.join();
    EXPECT_TRUE(passed);
}

}  // namespace
}  // namespace pemi::core
