/*
 * Pins down which Wayland display name a sandboxed program is given. A bare name passes unchanged,
 * and an absolute path is cut to its last part when it lies directly inside the runtime directory.
 * The refused rows hold a path elsewhere, one in a subdirectory, one with no name after the slash,
 * and an empty runtime directory.
 */
#include "core/window/wayland_socket.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pemi::core {
namespace {

TEST(WaylandSocket, TheSandboxFindsTheDisplayInsideTheRuntimeDirectory) {
    const struct {
        std::string display;
        std::string runtime_dir;
        std::optional<std::string> for_sandbox;  // none: refused
    } cases[] = {
        {"wayland-0", "/run/user/1000", "wayland-0"},
        {"/run/user/1000/wayland-1", "/run/user/1000", "wayland-1"},
        {"/run/user/1000/wayland-1", "/run/user/1000/", "wayland-1"},
        {"/tmp/wayland-1", "/run/user/1000", std::nullopt},
        {"/run/user/1000/sub/wayland-1", "/run/user/1000", std::nullopt},
        {"/run/user/1000/", "/run/user/1000", std::nullopt},
        {"/run/user/1000/wayland-1", "", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto got = wayland_display_for_sandbox(c.display, c.runtime_dir);
        if (c.for_sandbox) {
            // This stops the test before *got is read from a refused result.
            ASSERT_TRUE(got.ok()) << c.display << ": " << got.error().message;
            EXPECT_EQ(*got, *c.for_sandbox) << c.display;
        } else {
            EXPECT_FALSE(got.ok()) << c.display;
        }
    }
}

}  // namespace
}  // namespace pemi::core
