/*
 * Settles which backend to use from the request and what the session offers. An explicit request
 * is met or fails; only the automatic one falls back to X11.
 */
#include "core/window/backend_choice.hpp"

namespace pemi::core {

Result<DisplayBackend> choose_display_backend(WindowBackend asked, const Session& session) {
    const bool layer_shell = session.wayland && session.layer_shell_offered;
    switch (asked) {
        case WindowBackend::x11:
            return DisplayBackend::x11;
        case WindowBackend::layer_shell:
            // Tested before layer_shell, which is false here too, so that the error names the
            // missing session.
            if (!session.wayland)
                return fail(
                    "--backend=layer-shell needs a Wayland session (WAYLAND_DISPLAY is not set)");
            if (!layer_shell)
                return fail("--backend=layer-shell: this Wayland compositor offers no layer shell");
            return DisplayBackend::layer_shell;
        case WindowBackend::automatic:
            break;
    }
    return layer_shell ? DisplayBackend::layer_shell : DisplayBackend::x11;
}

}  // namespace pemi::core
