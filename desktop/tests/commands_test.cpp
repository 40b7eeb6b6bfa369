/*
 * Checks that set_interactive takes a JSON boolean under the key on and stores it in an atomic
 * flag held through a shared pointer, and that refused arguments leave the flag as it was. The
 * command table gets its state as a std::any holding an Interactive, so the second test reads the
 * flag back through the same any it handed in.
 */
#include "main/commands.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(SetInteractive, StoresABooleanAndRejectsAnythingElse) {
    const struct {
        json args;
        bool ok;
        bool flag_after;  // the flag starts true
    } cases[] = {
        {{{"on", false}}, true, false},
        {{{"on", true}}, true, true},
        {{{"on", true}, {"extra", 1}}, true, true},
        {json::object(), false, true},
        {{{"on", nullptr}}, false, true},
        {{{"on", 0}}, false, true},
        {{{"on", "false"}}, false, true},
        {{{"on", json::array({false})}}, false, true},
        {{{"On", false}}, false, true},
    };
    for (const auto& c : cases) {
        pemi_pet::Interactive interactive{std::make_shared<std::atomic<bool>>(true)};
        auto result = pemi_pet::set_interactive(interactive, c.args);
        EXPECT_EQ(result.ok(), c.ok) << c.args;
        if (result.ok()) {
            EXPECT_TRUE(result->is_null());
        }
        EXPECT_EQ(interactive.flag->load(), c.flag_after) << c.args;
    }
}

TEST(CommandTable, HandlesOnlySetInteractive) {
    const std::any state = pemi_pet::Interactive{std::make_shared<std::atomic<bool>>(false)};
    const json on{{"on", true}};

    // Names must match exactly: a trailing space, camel case or a prefix gives no answer at all.
    // The flag is read before the accepted name runs, to prove these misses did not touch it.
    for (const char* other : {"", "set_interactive ", "setInteractive", "plugin:set_interactive"})
        EXPECT_FALSE(pemi_pet::handle_command(other, on, state).has_value()) << other;
    EXPECT_FALSE(std::any_cast<pemi_pet::Interactive>(&state)->flag->load());
    EXPECT_TRUE(pemi_pet::handle_command("set_interactive", on, state).has_value());
    EXPECT_TRUE(std::any_cast<pemi_pet::Interactive>(&state)->flag->load());
}

}  // namespace
