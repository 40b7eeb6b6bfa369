#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace pemi::core {

// The clipboard's image travels to the page as the bytes its owner offered,
// checked here against their header first: the page's sandboxed web process
// decodes them, never this process.

// The media types read from the clipboard, in order of preference.
inline constexpr std::string_view CLIPBOARD_IMAGE_TYPES[] = {"image/png", "image/jpeg"};

// Larger than any screenshot: a 5K screen's PNG stays far below both.
inline constexpr std::size_t MAX_CLIPBOARD_IMAGE_BYTES = 16 * 1024 * 1024;
inline constexpr std::int64_t MAX_CLIPBOARD_IMAGE_PIXELS = 64LL * 1024 * 1024;

struct ImageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The size that the header of `bytes` declares, when they begin as an image of
// `media_type` must: PNG's signature and IHDR, or JPEG's start of image and
// its first frame header.
Result<ImageSize> declared_image_size(std::string_view media_type, std::string_view bytes);

// `bytes` as a data URL of `media_type`, when they are within the size limits
// and their header is sound; nothing here decodes the pixels.
Result<std::string> clipboard_image_url(std::string_view media_type, std::string_view bytes);

}  // namespace pemi::core
