#pragma once

#include <array>
#include <string_view>

namespace pemi::core {

// Without a GPU (a bare virtual machine, a CI runner) the desktop's GL is a
// software rasteriser, and every frame the web view shows costs CPU in the
// rasteriser's threads and in the copies between buffers. There some of
// WebKit's settings save CPU and memory; on a GPU they would take away its
// fast path, so they apply only to a software renderer.
struct EnvironmentSetting {
    std::string_view name;
    std::string_view value;
};

inline constexpr std::array SOFTWARE_GL_SETTINGS{
    // Skia draws the page's layers (text, panels, the bubble) on the CPU
    // instead of through the GL, whose textures and caches then hold some
    // 40 MiB less in the web process, for no more CPU; on a GPU it would move
    // that drawing onto the CPU. The compositing stays WebKit's GL path:
    // without it (no DMA-BUF renderer, or no compositing mode) the orb's
    // additive glow comes out white and streaked.
    EnvironmentSetting{"WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1"},
};

// Whether the GL renderer named `renderer` (GL_RENDERER) rasterises in software.
bool is_software_renderer(std::string_view renderer);

}  // namespace pemi::core
