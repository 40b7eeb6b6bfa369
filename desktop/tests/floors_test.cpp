/*
 * Holds the source tree to its layering rules. `read_includes` maps files to the headers they
 * include, and the checks on that map return the offences as text, so comparing with an empty
 * result prints what broke. The last test feeds the checks small made-up maps, since a check that
 * found nothing at all would pass on the real tree.
 */
#include <gtest/gtest.h>

#include "include_rules.hpp"

namespace pemi::tests {
namespace {

TEST(Floors, NoSourceIncludesAboveItsFloor) {
    const auto includes = read_includes(PEMI_REPO_ROOT "/desktop/src");
    // A wrong path or a failed read would give few or no files, and the checks below would then
    // pass without having looked at anything.
    ASSERT_GT(includes.size(), 50U);
    for (const auto& [file, headers] : includes)
        EXPECT_NE(floor_of(file), -1) << file << " stands on no known floor";
    EXPECT_EQ(upward_includes(includes), std::vector<std::string>{});
}

TEST(Floors, TheCoreKeepsItsModulesInRooms) {
    for (const auto& [file, headers] : read_includes(PEMI_REPO_ROOT "/desktop/src")) {
        // The search starts at 5, just past "core/": `core/result.hpp` has no further slash and is
        // in the top folder, while `core/window/window.cpp` has one and is in a room.
        const bool top = file.starts_with("core/") && file.find('/', 5) == std::string::npos;
        EXPECT_TRUE(!top || file == "core/result.hpp" || file == "core/geometry.hpp")
            << file << " lies in the core's top folder, which holds only what every room uses";
    }
}

TEST(Floors, TheCalendarModuleIncludesOnlyWhatItLinks) {
    EXPECT_EQ(unlinked_module_includes(read_includes(PEMI_REPO_ROOT "/desktop/src")),
              std::vector<std::string>{});
}

TEST(Floors, NoWearableRoomIncludesACalendarRoom) {
    EXPECT_EQ(wearable_calendar_includes(read_includes(PEMI_REPO_ROOT "/desktop/src")),
              std::vector<std::string>{});
}

TEST(Floors, NoModulesIncludeEachOtherInALoop) {
    EXPECT_EQ(module_loop(read_includes(PEMI_REPO_ROOT "/desktop/src")), "");
}

// The checks themselves, on small trees that break the rules.
TEST(Floors, TheChecksFindWhatBreaksTheRules) {
    // The third file includes downwards, from app to page, and so must not be reported; neither
    // must the include of `core/app/context.hpp`.
    const IncludeMap upward = {
        {"core/window/window.cpp", {"core/window/window.hpp", "gtk/window/pet_window.hpp"}},
        {"gtk/page/web_view.cpp", {"gtk/app/backend_state.hpp", "core/app/context.hpp"}},
        {"gtk/app/ending.cpp", {"gtk/page/page_calls.hpp"}},
    };
    EXPECT_EQ(
        upward_includes(upward),
        (std::vector<std::string>{"core/window/window.cpp includes gtk/window/pet_window.hpp",
                                  "gtk/page/web_view.cpp includes gtk/app/backend_state.hpp"}));

    // A header and its source count as one module, so the loop closes through `c.hpp` even though
    // `a.cpp` starts it.
    const IncludeMap loop = {
        {"gtk/desktop/a.cpp", {"gtk/desktop/a.hpp", "gtk/desktop/b.hpp"}},
        {"gtk/desktop/b.cpp", {"gtk/desktop/b.hpp", "gtk/desktop/c.hpp"}},
        {"gtk/desktop/c.hpp", {"gtk/desktop/a.hpp"}},
    };
    EXPECT_EQ(module_loop(loop),
              "gtk/desktop/a -> gtk/desktop/b -> gtk/desktop/c -> gtk/desktop/a");
    // `private_file` has a source file in this tree and `gobject_ptr` is a header alone; only the
    // first is reported.
    const IncludeMap module = {
        {"gtk/calendar/eds/eds_calendar.cpp",
         {"gtk/calendar/eds/eds_calendar.hpp", "core/calendar/ics_calendar.hpp",
          "gtk/support/gobject_ptr.hpp", "gtk/support/private_file.hpp"}},
        {"gtk/support/private_file.cpp", {"gtk/support/private_file.hpp"}},
        {"gtk/support/gobject_ptr.hpp", {}},
    };
    EXPECT_EQ(unlinked_module_includes(module),
              (std::vector<std::string>{
                  "gtk/calendar/eds/eds_calendar.cpp includes gtk/support/private_file.hpp"}));

    // A source that includes its own header must not count as a loop of one.
    const IncludeMap header_and_source = {
        {"core/x.cpp", {"core/x.hpp"}},
        {"core/x.hpp", {"core/y.hpp"}},
    };
    EXPECT_EQ(module_loop(header_and_source), "");
}

}  // namespace
}  // namespace pemi::tests
