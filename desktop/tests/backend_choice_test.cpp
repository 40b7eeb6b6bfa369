#include "core/window/backend_choice.hpp"

#include <gtest/gtest.h>

namespace {

using pemi::core::DisplayBackend;
using pemi::core::Session;
using pemi::core::WindowBackend;

// Three kinds of session: no Wayland at all, Wayland without the layer shell, and Wayland with it.
// Only the last can carry a layer surface.
const Session X11_ONLY{.wayland = false, .layer_shell_offered = false};
const Session GNOME{.wayland = true, .layer_shell_offered = false};
const Session SWAY{.wayland = true, .layer_shell_offered = true};

TEST(BackendChoice, OnItsOwnALayerSurfaceWhereTheSessionOffersOne) {
    const struct {
        Session session;
        DisplayBackend expected;
    } cases[] = {
        {X11_ONLY, DisplayBackend::x11},
        {GNOME, DisplayBackend::x11},
        {SWAY, DisplayBackend::layer_shell},
        // An offer without a Wayland session cannot be taken.
        {{.wayland = false, .layer_shell_offered = true}, DisplayBackend::x11},
    };
    for (const auto& c : cases) {
        const auto chosen = pemi::core::choose_display_backend(WindowBackend::automatic, c.session);
        ASSERT_TRUE(chosen.ok());
        EXPECT_EQ(*chosen, c.expected);
    }
}

// Forcing X11 wins even on SWAY, where the automatic choice would take the layer surface.
TEST(BackendChoice, X11CanBeForcedEverywhere) {
    for (const auto& session : {X11_ONLY, GNOME, SWAY}) {
        const auto chosen = pemi::core::choose_display_backend(WindowBackend::x11, session);
        ASSERT_TRUE(chosen.ok());
        EXPECT_EQ(*chosen, DisplayBackend::x11);
    }
}

TEST(BackendChoice, AForcedLayerSurfaceNeedsTheProtocolAndSaysWhyNot) {
    const auto on_sway = pemi::core::choose_display_backend(WindowBackend::layer_shell, SWAY);
    ASSERT_TRUE(on_sway.ok());
    EXPECT_EQ(*on_sway, DisplayBackend::layer_shell);
    EXPECT_EQ(pemi::core::choose_display_backend(WindowBackend::layer_shell, GNOME).error().message,
              "--backend=layer-shell: this Wayland compositor offers no layer shell");
    // X11_ONLY lacks both the session and the protocol; the missing session is reported, being the
    // more basic cause.
    EXPECT_EQ(
        pemi::core::choose_display_backend(WindowBackend::layer_shell, X11_ONLY).error().message,
        "--backend=layer-shell needs a Wayland session (WAYLAND_DISPLAY is not set)");
}

}  // namespace
