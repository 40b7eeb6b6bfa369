/*
 * Splits an absolute display path at its last slash and accepts it only if its folder equals the
 * runtime directory.
 */
#include "core/window/wayland_socket.hpp"

namespace pemi::core {

Result<std::string> wayland_display_for_sandbox(std::string_view display,
                                                std::string_view runtime_dir) {
    if (!display.starts_with('/')) return std::string(display);
    while (runtime_dir.size() > 1 && runtime_dir.ends_with('/')) runtime_dir.remove_suffix(1);
    const auto slash = display.find_last_of('/');
    // "/run/user/1000/wayland-0" splits at index 14 into "/run/user/1000" and "wayland-0"; a slash
    // at index 0 keeps "/" as the folder, not an empty string.
    const auto folder = display.substr(0, slash == 0 ? 1 : slash);
    const auto name = display.substr(slash + 1);
    if (!runtime_dir.empty() && folder == runtime_dir && !name.empty()) return std::string(name);
    return fail("the Wayland display " + std::string(display) +
                " lies outside XDG_RUNTIME_DIR, where the page's sandbox cannot reach it; "
                "name it relative to XDG_RUNTIME_DIR, or start with --backend=x11");
}

}  // namespace pemi::core
