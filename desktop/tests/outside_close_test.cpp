/*
 * Checks what outside_close answers for two backends, each with the ending flag off and on. The
 * flag matters on the layer surface alone: off keeps the window, on ends Pemi. On X11 both values
 * end Pemi. A failing row is named by its note.
 */
#include "core/window/outside_close.hpp"

#include <gtest/gtest.h>

#include <string>

namespace pemi::core {
namespace {

TEST(OutsideClose, OnlyALayerSurfaceOfAPetNotEndingIsKept) {
    const struct {
        std::string note;
        DisplayBackend backend;
        bool ending;
        OutsideClose outcome;
    } cases[] = {
        {"the compositor drops the layer surface of an output that went",
         DisplayBackend::layer_shell, false, OutsideClose::keeps_window},
        {"a close while Pemi ends lets the layer surface go", DisplayBackend::layer_shell, true,
         OutsideClose::ends_pemi},
        {"a window manager's close of the X11 window ends Pemi", DisplayBackend::x11, false,
         OutsideClose::ends_pemi},
        {"and while ending", DisplayBackend::x11, true, OutsideClose::ends_pemi},
    };
    for (const auto& c : cases) EXPECT_EQ(outside_close(c.backend, c.ending), c.outcome) << c.note;
}

}  // namespace
}  // namespace pemi::core
