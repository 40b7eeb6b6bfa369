/*
 * Checks as a table that the input shape mode follows from the display backend and, on X11 alone,
 * from whether the server sits behind XWayland. Each row goes through choose_input_shape_mode, and
 * its note is printed when the answer differs. On a layer surface both values of the flag give
 * orb_following_cursor.
 */
#include "core/window/input_shape_mode.hpp"

#include <gtest/gtest.h>

namespace {

using pemi::core::DisplayBackend;
using pemi::core::InputShapeMode;

TEST(InputShapeMode, TheOrbAloneCatchesWhereTheCursorIsNotKnownEverywhere) {
    const struct {
        const char* note;
        DisplayBackend backend;
        bool xwayland;
        InputShapeMode expected;
    } cases[] = {
        {"an X server of its own", DisplayBackend::x11, false, InputShapeMode::whole_window},
        {"an X server behind XWayland", DisplayBackend::x11, true, InputShapeMode::orb},
        {"a layer surface", DisplayBackend::layer_shell, false,
         InputShapeMode::orb_following_cursor},
        // The extension is an X server's; a layer surface never asks for it.
        {"a layer surface, whatever is said of XWayland", DisplayBackend::layer_shell, true,
         InputShapeMode::orb_following_cursor},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pemi::core::choose_input_shape_mode(c.backend, c.xwayland), c.expected) << c.note;
    }
}

}  // namespace
