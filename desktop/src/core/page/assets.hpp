#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/result.hpp"

namespace pemi::core {

// The page's origin inside the web view.
inline constexpr std::string_view APP_SCHEME = "app";
inline constexpr std::string_view APP_HOST = "localhost";

struct Asset {
    std::string_view key;
    std::span<const unsigned char> compressed;  // Brotli
    std::size_t size;                           // decompressed
    std::string_view content_type;
};

// Generated at build time from the page build.
struct EmbeddedPage {
    std::span<const Asset> assets;
    std::span<const std::string_view> script_hashes;  // "'sha256-…'", document order
};

// "app://localhost/": every page address starts with it.
std::string app_origin();

// "app://localhost/index.html" -> "/index.html". Only a bare path on the
// page's own host names an asset: no query, no fragment, no other host.
std::optional<std::string_view> asset_key_for_uri(std::string_view uri);

const Asset* find_asset(std::span<const Asset> assets, std::string_view key);

Result<std::string> decompress(const Asset& asset);

}  // namespace pemi::core
