/*
 * Chooses which image type to read from a clipboard's offer, and turns the bytes read into a data
 * URL. clipboard_image_url runs the cheap checks first: the byte limit, then the header's declared
 * size, then the pixel limit; only bytes that pass them all are encoded. The header parsers must
 * compare each offset with the size before they read, because the byte helpers do not.
 */
#include "core/bridge/clipboard_image.hpp"

#include <algorithm>

namespace pemi::core {
namespace {

constexpr std::string_view PNG_SIGNATURE{"\x89PNG\r\n\x1a\n", 8};
constexpr std::uint32_t PNG_IHDR_LENGTH = 13;
constexpr std::uint32_t PNG_MAX_SIDE = 0x7fffffff;

// The cast matters where char is signed: 0x89 would otherwise widen to 0xffffff89 and spoil the
// shifted sums. The caller must know that `at` is inside `bytes`.
std::uint32_t byte_at(std::string_view bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]);
}

std::uint32_t big_endian_32(std::string_view bytes, std::size_t at) {
    return byte_at(bytes, at) << 24 | byte_at(bytes, at + 1) << 16 | byte_at(bytes, at + 2) << 8 |
           byte_at(bytes, at + 3);
}

std::uint32_t big_endian_16(std::string_view bytes, std::size_t at) {
    return byte_at(bytes, at) << 8 | byte_at(bytes, at + 1);
}

// The signature, then the IHDR chunk: length, type, width, height.
Result<ImageSize> png_size(std::string_view bytes) {
    if (!bytes.starts_with(PNG_SIGNATURE)) return fail("the clipboard's PNG is not a PNG");
    // 24 bytes are the signature (8), length (4), type (4), width (4) and height (4). The size
    // test comes first, so the reads after it stay inside.
    if (bytes.size() < 24 || big_endian_32(bytes, 8) != PNG_IHDR_LENGTH ||
        bytes.substr(12, 4) != "IHDR")
        return fail("the clipboard's PNG has no image header");
    const ImageSize size{big_endian_32(bytes, 16), big_endian_32(bytes, 20)};
    // With both sides under 2^31, their product also fits the signed 64-bit count in
    // clipboard_image_url.
    if (size.width > PNG_MAX_SIDE || size.height > PNG_MAX_SIDE)
        return fail("the clipboard's PNG has a damaged image header");
    return size;
}

// Start-of-frame markers: every C0 to CF but DHT (C4), JPG (C8) and DAC (CC).
bool starts_frame(std::uint32_t marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Markers that stand alone, without a length: TEM and the restart markers.
bool stands_alone(std::uint32_t marker) {
    return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7);
}

// The start of image, then segments up to the first frame header, which holds
// the height and the width.
Result<ImageSize> jpeg_size(std::string_view bytes) {
    if (bytes.size() < 2 || byte_at(bytes, 0) != 0xff || byte_at(bytes, 1) != 0xd8)
        return fail("the clipboard's JPEG is not a JPEG");
    std::size_t at = 2;
    while (at + 1 < bytes.size()) {
        // Each round must start on the 0xff before a marker; anything else means the walk has lost
        // the segments.
        if (byte_at(bytes, at) != 0xff) break;
        const std::uint32_t marker = byte_at(bytes, at + 1);
        if (marker == 0xff) {  // fill byte
            ++at;
            continue;
        }
        at += 2;
        if (stands_alone(marker)) continue;
        // After a start of scan (DA) comes coded data that has no segment lengths to walk by, so
        // the frame header must have come before it.
        if (marker == 0xd9 || marker == 0xda || at + 2 > bytes.size()) break;
        const std::uint32_t length = big_endian_16(bytes, at);
        // The length counts its own two bytes, so a smaller one is damaged.
        if (length < 2) break;
        if (starts_frame(marker)) {
            // Length (2), precision (1), height (2) and width (2) take 7 bytes, which puts the
            // height at 3 and the width at 5.
            if (length < 7 || at + 7 > bytes.size()) break;
            return ImageSize{big_endian_16(bytes, at + 5), big_endian_16(bytes, at + 3)};
        }
        // An APP0 segment right after the start of image has its length at 4; a length of 16 moves
        // on to 20, the next marker. A length past the end stops the loop, and the image is
        // refused.
        at += length;
    }
    return fail("the clipboard's JPEG has no frame header");
}

std::string base64(std::string_view bytes) {
    static constexpr char DIGITS[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text;
    text.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t at = 0; at < bytes.size(); at += 3) {
        const std::size_t count = std::min<std::size_t>(3, bytes.size() - at);
        std::uint32_t group = byte_at(bytes, at) << 16;
        if (count > 1) group |= byte_at(bytes, at + 1) << 8;
        if (count > 2) group |= byte_at(bytes, at + 2);
        // `count` bytes fill count + 1 digits and the rest is padding: the single byte "M" (0x4d)
        // gives digits 19 and 16, so "TQ==".
        for (std::size_t digit = 0; digit < 4; ++digit)
            text += digit <= count ? DIGITS[(group >> (18 - 6 * digit)) & 0x3f] : '=';
    }
    return text;
}

}  // namespace

std::optional<std::string_view> image_type_to_read(std::span<const std::string> offered) {
    const auto offers = [offered](std::string_view type) {
        return std::find(offered.begin(), offered.end(), type) != offered.end();
    };
    if (std::any_of(std::begin(PLAIN_TEXT_TYPES), std::end(PLAIN_TEXT_TYPES), offers))
        return std::nullopt;
    // Walks our order, not the clipboard's: an offer of JPEG, then PNG, still gives PNG. The view
    // returned points into this constant table, so it outlives `offered`.
    for (const auto type : CLIPBOARD_IMAGE_TYPES)
        if (offers(type)) return type;
    return std::nullopt;
}

Result<ImageSize> declared_image_size(std::string_view media_type, std::string_view bytes) {
    if (media_type == "image/png") return png_size(bytes);
    if (media_type == "image/jpeg") return jpeg_size(bytes);
    return fail("the clipboard's " + std::string(media_type) + " is not a type the pet reads");
}

Result<std::string> clipboard_image_url(std::string_view media_type, std::string_view bytes) {
    if (bytes.size() > MAX_CLIPBOARD_IMAGE_BYTES) return fail("the clipboard image is too large");
    PEMI_TRY(size, declared_image_size(media_type, bytes));
    if (size.width == 0 || size.height == 0) return fail("the clipboard image is empty");
    // Widened before multiplying: in 32 bits, 65536 x 65536 would wrap to 0 and pass the limit.
    if (static_cast<std::int64_t>(size.width) * size.height > MAX_CLIPBOARD_IMAGE_PIXELS)
        return fail("the clipboard image is too large");
    return "data:" + std::string(media_type) + ";base64," + base64(bytes);
}

}  // namespace pemi::core
