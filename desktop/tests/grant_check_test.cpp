/*
 * Holds a table of window and call names against the permission check, using the capability the
 * configuration really defines. Each row names a window, a call and the expected answer, and one
 * loop asks is_granted about them all. The granted rows come first; the refused ones probe near
 * misses such as a changed case, a trailing space or a bare family prefix.
 */
#include "core/bridge/grant_check.hpp"

#include <gtest/gtest.h>

#include "config/capability_grants.hpp"

namespace {

// Built from the configured constants, while the rows spell their names out, so an edit to the
// configuration that changes a listed answer fails here.
const pemi::core::Capability PET{pemi::config::CAPABILITY_WINDOWS, pemi::config::CAPABILITY_GRANTS};

struct Case {
    const char* window;
    const char* op;
    bool granted;
};

TEST(Capability, GrantsOnlyTheListedCallsToThePetWindow) {
    const Case cases[] = {
        {"pemi", "window.scale_factor", true},
        {"pemi", "window.outer_position", true},
        {"pemi", "window.outer_size", true},
        {"pemi", "window.current_monitor", true},
        {"pemi", "window.set_position", true},
        {"pemi", "window.set_size", true},
        {"pemi", "window.start_dragging", true},
        {"pemi", "window.set_always_on_top", true},
        {"pemi", "window.minimize", true},
        {"pemi", "window.close", true},
        {"pemi", "window.is_visible", true},
        {"pemi", "event.emit_to", true},
        {"pemi", "app.version", true},
        // Setters that were not granted by name.
        {"pemi", "window.set_ignore_cursor_events", false},
        {"pemi", "window.set_fullscreen", false},
        {"pemi", "window.set_decorations", false},
        {"pemi", "window.maximize", false},
        {"pemi", "window.hide", false},
        // A family grant covers its members, not look-alikes or the family itself.
        {"pemi", "event.", false},
        {"pemi", "event", false},
        {"pemi", "events.emit", false},
        {"pemi", "app.*", false},
        {"pemi", "window.*", false},
        {"pemi", "", false},
        {"pemi", "Window.set_size", false},
        {"pemi", "window.set_size ", false},
        {"pemi", "shell.open", false},
        {"pemi", "fs.read_file", false},
        // Only the pet window holds the capability.
        {"other", "window.scale_factor", false},
        {"", "window.scale_factor", false},
        {"PEMI", "window.scale_factor", false},
    };
    // Rows share one expectation, so the message carries the window and the call that tell a
    // failing row apart.
    for (const auto& c : cases)
        EXPECT_EQ(pemi::core::is_granted(PET, c.window, c.op), c.granted)
            << c.window << " " << c.op;
}

}  // namespace
