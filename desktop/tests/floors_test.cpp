/*
 * Reads the includes of the real sources and expects no include of a higher floor and no loop
 * between modules, then runs the same two checks on small hand-made maps, since a check that finds
 * nothing would also pass on the real tree.
 */
#include <gtest/gtest.h>

#include "include_rules.hpp"

namespace pemi::tests {
namespace {

TEST(Floors, NoSourceIncludesAboveItsFloor) {
    const auto includes = read_includes(PEMI_REPO_ROOT "/desktop/src");
    // With an empty result the loop and the comparison below would pass with nothing checked.
    ASSERT_GT(includes.size(), 50U);
    for (const auto& [file, headers] : includes)
        EXPECT_NE(floor_of(file), -1) << file << " stands on no known floor";
    EXPECT_EQ(upward_includes(includes), std::vector<std::string>{});
}

TEST(Floors, NoModulesIncludeEachOtherInALoop) {
    EXPECT_EQ(module_loop(read_includes(PEMI_REPO_ROOT "/desktop/src")), "");
}

// The checks themselves, on small trees that break the rules.
TEST(Floors, TheChecksFindWhatBreaksTheRules) {
    const IncludeMap upward = {
        {"core/window.cpp", {"core/window.hpp", "gtk/window/pet_window.hpp"}},
        {"gtk/page/web_view.cpp", {"gtk/app/backend_state.hpp", "core/context.hpp"}},
        {"gtk/app/ending.cpp", {"gtk/page/page_calls.hpp"}},
    };
    EXPECT_EQ(
        upward_includes(upward),
        (std::vector<std::string>{"core/window.cpp includes gtk/window/pet_window.hpp",
                                  "gtk/page/web_view.cpp includes gtk/app/backend_state.hpp"}));

    // A source and its header count as one module, so the loop closes only through c.hpp's include
    // of a.hpp.
    const IncludeMap loop = {
        {"gtk/desktop/a.cpp", {"gtk/desktop/a.hpp", "gtk/desktop/b.hpp"}},
        {"gtk/desktop/b.cpp", {"gtk/desktop/b.hpp", "gtk/desktop/c.hpp"}},
        {"gtk/desktop/c.hpp", {"gtk/desktop/a.hpp"}},
    };
    EXPECT_EQ(module_loop(loop),
              "gtk/desktop/a -> gtk/desktop/b -> gtk/desktop/c -> gtk/desktop/a");
    // x.cpp including x.hpp stays within one module and is no loop.
    const IncludeMap header_and_source = {
        {"core/x.cpp", {"core/x.hpp"}},
        {"core/x.hpp", {"core/y.hpp"}},
    };
    EXPECT_EQ(module_loop(header_and_source), "");
}

}  // namespace
}  // namespace pemi::tests
