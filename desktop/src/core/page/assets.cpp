/*
 * Turns a page address into the text of an embedded asset. The address yields a key, the key finds
 * an entry in the table, and the entry's bytes are unpacked.
 */
#include "core/page/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace pemi::core {

std::string app_origin() { return std::string(APP_SCHEME) + "://" + std::string(APP_HOST) + "/"; }

std::optional<std::string_view> asset_key_for_uri(std::string_view uri) {
    const std::string prefix = app_origin();
    if (!uri.starts_with(prefix)) return std::nullopt;
    // The prefix is 16 characters long, so the key starts at 15 and keeps its slash. It is a view
    // into `uri` and must not outlive that text.
    const auto key = uri.substr(prefix.size() - 1);
    if (key.find_first_of("?#") != std::string_view::npos) return std::nullopt;
    return key;
}

const Asset* find_asset(std::span<const Asset> assets, std::string_view key) {
    const auto found = std::find_if(assets.begin(), assets.end(),
                                    [key](const Asset& asset) { return asset.key == key; });
    return found == assets.end() ? nullptr : &*found;
}

Result<std::string> decompress(const Asset& asset) {
    std::string text(asset.size, '\0');
    std::size_t decoded = text.size();
    const auto outcome =
        BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(), &decoded,
                                reinterpret_cast<std::uint8_t*>(text.data()));
    // A stream can unpack without error to fewer bytes than `size`, so the length is checked too.
    if (outcome != BROTLI_DECODER_RESULT_SUCCESS || decoded != asset.size)
        return fail("asset " + std::string(asset.key) + " is damaged");
    return text;
}

}  // namespace pemi::core
