#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace pemi::core {

// The clipboard's image travels to the page as the bytes its owner offered,
// checked here against their header first: the page's sandboxed web process
// decodes them, never this process.

// The media types read from the clipboard, in order of preference.
inline constexpr std::string_view CLIPBOARD_IMAGE_TYPES[] = {"image/png", "image/jpeg"};

// The clipboard's types that make a paste a text paste. Many programs offer
// text and an image together (spreadsheet cells, part of a web page); pasting
// their text must not send the image.
inline constexpr std::string_view PLAIN_TEXT_TYPES[] = {
    "text/plain", "text/plain;charset=utf-8", "UTF8_STRING", "STRING", "TEXT", "COMPOUND_TEXT"};

// The image type to read from a clipboard that offers `offered`: the first of
// CLIPBOARD_IMAGE_TYPES it offers, or nothing when it offers none, or offers
// plain text.
std::optional<std::string_view> image_type_to_read(std::span<const std::string> offered);

// Larger than any screenshot: a 5K screen's PNG stays far below the bytes,
// and an 8K screen (7680 x 4320, 33 megapixels) below the pixels. A few
// hundred bytes of progressive JPEG can declare far more, and decoding that
// would cost the web process hundreds of MiB.
inline constexpr std::size_t MAX_CLIPBOARD_IMAGE_BYTES = 16 * 1024 * 1024;
inline constexpr std::int64_t MAX_CLIPBOARD_IMAGE_PIXELS = 36LL * 1000 * 1000;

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
