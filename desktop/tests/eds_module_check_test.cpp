#include <gtest/gtest.h>

#include "gtk/calendar/eds_reader.hpp"

namespace {

using pemi::gtk::eds_module_refusal;

// Only a module of the pet's own build is taken; one that does not say, or
// says another build (a prefix of the pet's id included), is refused.
TEST(EdsModuleCheck, OnlyThePetsOwnBuildIsTaken) {
    const struct {
        const char* module_id;
        bool taken;
    } cases[] = {
        {"3f2a9c", true},   {"3f2a9d", false}, {"3f2a9", false},
        {"3f2a9c0", false}, {"", false},       {nullptr, false},
    };
    for (const auto& c : cases) {
        const auto refused = eds_module_refusal(c.module_id, "3f2a9c");
        EXPECT_EQ(!refused.has_value(), c.taken) << (c.module_id ? c.module_id : "(none)");
        // Said on one line of standard error.
        if (refused) {
            EXPECT_EQ(refused->find('\n'), std::string::npos);
        }
    }
}

}  // namespace
