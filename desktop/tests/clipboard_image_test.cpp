/*
 * Checks how a clipboard image becomes a data URL for the page, and what is refused on the way. A
 * type is picked from what the clipboard offers; the bytes are judged by the size their header
 * declares and by their own length, without decoding pixels, and handed over unchanged as base64.
 * Small builders make headers with chosen dimensions and no pixels, so huge images can be tested
 * with a few dozen bytes.
 */
#include "core/bridge/clipboard_image.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pemi::core::clipboard_image_url;

// Writes the low `bytes` bytes of the value, highest first: big_endian(640, 2) shifts by 8 and
// then by 0 and gives 0x02 0x80. Higher bits are dropped, so a two-byte field holds at most 65535.
std::string big_endian(std::uint32_t value, int bytes) {
    std::string text;
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
        text += static_cast<char>((value >> shift) & 0xff);
    return text;
}

// A PNG's signature and image header declaring `width` x `height`, and no pixels.
std::string png_header(std::uint32_t width, std::uint32_t height) {
    // The 13 is the length of the header data: 4 bytes of width, 4 of height and 5 more. Literals
    // with zero bytes in them need their length passed to std::string, since a plain C string
    // would end at the first zero.
    return std::string("\x89PNG\r\n\x1a\n", 8) + big_endian(13, 4) + "IHDR" + big_endian(width, 4) +
           big_endian(height, 4) + std::string("\x08\x02\0\0\0", 5) + big_endian(0, 4);
}

// A JPEG's start of image, a JFIF segment and a baseline frame header.
std::string jpeg_header(std::uint32_t width, std::uint32_t height) {
    // The frame header stores height before width, the reverse of PNG.
    return std::string("\xff\xd8\xff\xe0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 20) +
           std::string("\xff\xc0\x00\x11\x08", 5) + big_endian(height, 2) + big_endian(width, 2) +
           std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01\xff\xd9", 12);
}

// A real 2 x 1 PNG, and the same as the page receives it.
const std::string TWO_PIXELS(
    "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52\x00\x00\x00\x02\x00\x00\x00"
    "\x01\x08\x02\x00\x00\x00\x7b\x40\xe8\xdd\x00\x00\x00\x0f\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf"
    "\xc0\xc0\xf0\x9f\x01\x00\x07\xff\x01\xff\x01\x7f\x89\xa7\x00\x00\x00\x00\x49\x45\x4e\x44\xae"
    "\x42\x60\x82",
    72);
constexpr const char* TWO_PIXELS_URL =
    "data:image/png;base64,"
    "iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAIAAAB7QOjdAAAAD0lEQVR4nGP4z8DA8J8BAAf/"
    "Af8Bf4mnAAAAAElFTkSuQmCC";

TEST(ClipboardImage, HandsOverASoundImageAsItsOwnBytes) {
    const auto png = clipboard_image_url("image/png", TWO_PIXELS);
    ASSERT_TRUE(png.ok()) << png.error().message;
    EXPECT_EQ(*png, TWO_PIXELS_URL);

    const auto jpeg = clipboard_image_url("image/jpeg", jpeg_header(640, 480));
    ASSERT_TRUE(jpeg.ok()) << jpeg.error().message;
    EXPECT_EQ(*jpeg,
              "data:image/jpeg;base64,/9j/4AAQSkZJRgABAQAAAQABAAD/wAARCAHgAoADASIAAhEBAxEB/9k=");
}

TEST(ClipboardImage, ReadsTheSizeTheHeaderDeclares) {
    const auto png = pemi::core::declared_image_size("image/png", png_header(2560, 1600));
    ASSERT_TRUE(png.ok()) << png.error().message;
    EXPECT_EQ(png->width, 2560u);
    EXPECT_EQ(png->height, 1600u);
    // Fill bytes and a comment before the frame header.
    const std::string jpeg =
        std::string("\xff\xd8\xff\xff\xfe\x00\x04hi", 9) + jpeg_header(1170, 2532).substr(2);
    // The spliced JPEG drops its own first two bytes because the prefix already holds the start
    // marker. The comment's length of 4 counts its own two bytes as well as "hi", so skipping it
    // lands on the next segment.
    const auto size = pemi::core::declared_image_size("image/jpeg", jpeg);
    ASSERT_TRUE(size.ok()) << size.error().message;
    EXPECT_EQ(size->width, 1170u);
    EXPECT_EQ(size->height, 2532u);
}

TEST(ClipboardImage, RefusesWhatIsNotASoundImageOfItsTypeBeforeAnythingDecodes) {
    const std::string ico(
        "\x00\x00\x01\x00\x01\x00\x10\x10\x00\x00\x01\x00\x20\x00\x68\x04"
        "\x00\x00\x16\x00\x00\x00",
        22);
    const std::string tga(
        "\x00\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x00\x20\x4e\x20\x4e"
        "\x20\x08",
        18);
    // 6000 x 6001 is 36,006,000 pixels, just over the 36,000,000 of the 6000 x 6000 image that is
    // accepted further down. A PNG header cut to 20 bytes ends after the width (8 + 4 + 4 + 4), so
    // there is no height to read.
    const struct {
        const char* name;
        const char* type;
        std::string bytes;
    } cases[] = {
        {"20000 x 20000 declared", "image/png", png_header(20000, 20000)},
        {"one row over the limit", "image/png", png_header(6000, 6001)},
        {"a JPEG of 64 megapixels", "image/jpeg", jpeg_header(8192, 8192)},
        {"a JPEG declaring 65535 x 65535", "image/jpeg", jpeg_header(65535, 65535)},
        {"ICO offered as a PNG", "image/png", ico},
        {"TGA offered as a PNG", "image/png", tga},
        {"a PNG offered as a JPEG", "image/jpeg", TWO_PIXELS},
        {"the signature alone", "image/png", TWO_PIXELS.substr(0, 8)},
        {"a header cut short", "image/png", png_header(2, 1).substr(0, 20)},
        {"no width", "image/png", png_header(0, 10)},
        {"a side beyond PNG's range", "image/png", png_header(0x80000000u, 1)},
        {"a JPEG with no frame header", "image/jpeg",
         std::string("\xff\xd8\xff\xda\x00\x02\xff\xd9", 8)},
        {"a JPEG segment running off the end", "image/jpeg",
         std::string("\xff\xd8\xff\xe0\xff\xff", 6)},
        {"a type the pet does not read", "image/gif", std::string("GIF89a\x01\x00\x01\x00", 10)},
        {"nothing", "image/png", ""},
    };
    for (const auto& c : cases) EXPECT_FALSE(clipboard_image_url(c.type, c.bytes).ok()) << c.name;

    // The message tells an oversized image apart from one whose header cannot be read.
    const auto huge = clipboard_image_url("image/png", png_header(20000, 20000));
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().message, "the clipboard image is too large");
}

TEST(ClipboardImage, ReadsAnImageTypeOnlyFromAClipboardThatOffersNoPlainText) {
    using List = std::vector<std::string>;
    const struct {
        List offered;
        // Empty when no image is to be read. PNG wins over JPEG even when it is offered second,
        // and a plain text type rules the image out while HTML does not.
        std::optional<std::string_view> read;
    } cases[] = {
        {{"TARGETS", "image/png"}, "image/png"},
        {{"image/jpeg", "image/png"}, "image/png"},
        {{"image/jpeg"}, "image/jpeg"},
        // A browser's "Copy Image" carries markup beside the image.
        {{"text/html", "image/png"}, "image/png"},
        {{"image/bmp", "image/gif"}, std::nullopt},
        {{"UTF8_STRING", "image/png"}, std::nullopt},
        {{"text/plain", "text/html", "image/png"}, std::nullopt},
        {{"STRING", "image/jpeg"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::string offered;
        for (const auto& type : c.offered) offered += type + " ";
        EXPECT_EQ(pemi::core::image_type_to_read(c.offered), c.read) << offered;
    }
}

TEST(ClipboardImage, TakesUpToTheLimitsAndNotBeyond) {
    // An 8K screen, and the most pixels taken.
    EXPECT_TRUE(clipboard_image_url("image/png", png_header(7680, 4320)).ok());
    EXPECT_TRUE(clipboard_image_url("image/jpeg", jpeg_header(6000, 6000)).ok());
    // At 12,000,000 pixels the dimensions are well within bounds, so the byte count alone decides:
    // zeros pad the header to exactly the limit, and one more byte is refused.
    std::string largest = png_header(4000, 3000);
    largest.resize(pemi::core::MAX_CLIPBOARD_IMAGE_BYTES, '\0');
    EXPECT_TRUE(clipboard_image_url("image/png", largest).ok());
    largest.push_back('\0');
    EXPECT_FALSE(clipboard_image_url("image/png", largest).ok());
}

}  // namespace
