/*
 * Answers one request: address to key, key to asset, asset to text. An address that names no asset
 * gets 404, and one that cannot be unpacked gets 500. The page itself also gets a nonce and a
 * policy.
 */
#include "core/page/page_delivery.hpp"

#include "core/page/content_policy.hpp"

namespace pemi::core {
namespace {

AssetResponse not_found() { return {404, "text/plain", "not found", std::nullopt}; }

// Only the attribute value is replaced: the same text inside a script would
// change the script and void its hash.
void insert_style_nonce(std::string& page_text, std::string_view nonce) {
    const std::string attribute = "nonce=\"" + std::string(STYLE_NONCE_PLACEHOLDER) + "\"";
    // Only the first match is replaced, and a text without the attribute stays as it is.
    if (const auto at = page_text.find(attribute); at != std::string::npos)
        page_text.replace(at, attribute.size(), "nonce=\"" + std::string(nonce) + "\"");
}

}  // namespace

AssetResponse respond_to_request(std::string_view uri, const EmbeddedPage& page,
                                 std::span<const config::Directive> policy,
                                 std::string_view style_nonce) {
    const auto key = asset_key_for_uri(uri);
    if (!key) return not_found();
    const Asset* asset = find_asset(page.assets, *key);
    if (!asset) return not_found();
    auto text = decompress(*asset);
    if (!text) return {500, "text/plain", "asset unavailable", std::nullopt};
    if (asset->key != PAGE_KEY)
        return {200, std::string(asset->content_type), std::move(*text), std::nullopt};
    // The body and the policy must carry the same nonce, or the web view would refuse the page's
    // style element.
    insert_style_nonce(*text, style_nonce);
    return {200, std::string(asset->content_type), std::move(*text),
            compose_policy(policy, page.script_hashes, style_nonce)};
}

}  // namespace pemi::core
