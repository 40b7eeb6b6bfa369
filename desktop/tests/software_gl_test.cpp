/*
 * Checks which renderer names is_software_renderer takes for software drawing.
 */
#include "core/page/software_gl.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemi::core {
namespace {

struct Row {
    std::string renderer;
    bool software;
};

// GL_RENDERER strings as drivers report them.
const std::vector<Row> ROWS = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
    {"softpipe", true},
    {"Software Rasterizer (swrast)", true},
    {"Google SwiftShader", true},
    {"LLVMPIPE (LLVM 19.1.7, 128 bits)", true},
    {"AMD Radeon RX 6600 (navy_flounder, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
    {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
    {"virgl (AMD Radeon RX 6600)", false},
    {"", false},
};

// Case is ignored, as the LLVMPIPE row shows. "LLVM" alone must not count, since the AMD driver's
// string contains it too, and an empty name is not treated as software.
TEST(SoftwareGl, OnlyASoftwareRasteriserCounts) {
    for (const auto& row : ROWS) {
        EXPECT_EQ(is_software_renderer(row.renderer), row.software) << row.renderer;
    }
}

}  // namespace
}  // namespace pemi::core
