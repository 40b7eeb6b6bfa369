/*
 * Asks respond_to_request for two brotli-compressed assets and checks status, type, body and
 * policy. The fixture builds the assets anew for each test, and get passes them on with the script
 * hashes, the policy and a fixed nonce. The two known addresses give the unpacked content, the
 * other addresses tried give 404, and an asset that does not unpack gives 500. Of the two assets
 * only the page carries a content security policy.
 */
#include "core/page/page_delivery.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/security_policy.hpp"

namespace {

std::vector<unsigned char> brotli(const std::string& text) {
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()));
    std::size_t size = out.size();
    // size goes in as the room available and comes back as the bytes written; the buffer is then
    // cut to it, so no unused bytes trail the stream.
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                          reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
}

// The placeholder stands both in the style attribute and inside the script, so replacing it
// everywhere would fail the test.
const std::string PAGE =
    "<html><style nonce=\"__PEMI_STYLE_NONCE__\">b{}</style>"
    "<script>var keep = 'nonce=\"__PEMI_STYLE_NONCE__\"';</script></html>";
const std::string LIBRARY = "var THREE = {};";

class PageDelivery : public ::testing::Test {
protected:
    // Both buffers must be declared before assets, which is built from them, as members are
    // initialized in the order of their declaration.
    std::vector<unsigned char> page_bytes = brotli(PAGE);
    std::vector<unsigned char> library_bytes = brotli(LIBRARY);
    // The size in each entry is that of the text before compression, not of the bytes beside it.
    std::vector<pemi::core::Asset> assets{
        {"/index.html", page_bytes, PAGE.size(), "text/html"},
        {"/three.min.js", library_bytes, LIBRARY.size(), "text/javascript"},
    };
    std::vector<std::string_view> hashes{"'sha256-one='", "'sha256-two='"};
    std::vector<pemi::config::Directive> policy =
        pemi::config::security_policy("https://talvek.example");

    // The assets are read at the time of the call, so a test may alter them first.
    pemi::core::AssetResponse get(std::string_view uri) {
        return pemi::core::respond_to_request(uri, {assets, hashes}, policy, "abc123");
    }
};

TEST_F(PageDelivery, ServesThePageWithPolicyAndNonce) {
    const auto page = get("app://localhost/index.html");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.content_type, "text/html");
    ASSERT_TRUE(page.content_security_policy.has_value());
    EXPECT_NE(page.content_security_policy->find("'sha256-one=' 'sha256-two='"), std::string::npos);
    EXPECT_NE(page.content_security_policy->find("'nonce-abc123'"), std::string::npos);
    // Only the style element's attribute changes; the script keeps its text and so its hash.
    EXPECT_EQ(page.body,
              "<html><style nonce=\"abc123\">b{}</style>"
              "<script>var keep = 'nonce=\"__PEMI_STYLE_NONCE__\"';</script></html>");

    const auto library = get("app://localhost/three.min.js");
    EXPECT_EQ(library.status, 200);
    EXPECT_EQ(library.body, LIBRARY);
    EXPECT_EQ(library.content_type, "text/javascript");
    EXPECT_FALSE(library.content_security_policy.has_value());
}

// Addresses are not normalized: escapes stay undecoded, dot segments unresolved, queries and
// fragments uncut, and case counts. index%2Ehtml would decode to a known name and is still not
// found.
TEST_F(PageDelivery, AnythingButTheTwoKeysIsNotFound) {
    const char* uris[] = {
        "app://localhost/",
        "app://localhost",
        "app://localhost/index.html?pet",
        "app://localhost/three.min.js?v=1",
        "app://localhost/index.html#top",
        "app://localhost/%2Findex.html",
        "app://localhost/..%2Findex.html",
        "app://localhost/../index.html",
        "app://localhost/./index.html",
        "app://localhost//index.html",
        "app://localhost/index.html/",
        "app://localhost/INDEX.HTML",
        "app://localhost/index%2Ehtml",
        "app://localhost/dist/index.html",
        "app://evil.example/index.html",
        "app://localhost.evil.example/index.html",
        "app://localhost:8080/index.html",
        "app://user@localhost/index.html",
        "app:///index.html",
        "https://localhost/index.html",
        "file:///index.html",
        "",
    };
    for (const char* uri : uris) {
        const auto answer = get(uri);
        EXPECT_EQ(answer.status, 404) << uri;
        EXPECT_EQ(answer.body.find("<html>"), std::string::npos) << uri;
        EXPECT_EQ(answer.body.find("THREE"), std::string::npos) << uri;
        EXPECT_FALSE(answer.content_security_policy.has_value()) << uri;
    }
}

TEST_F(PageDelivery, DamagedAssetIsAnErrorNotContent) {
    page_bytes.resize(page_bytes.size() / 2);
    // The entry was built from the whole stream, so it has to be assigned again after the cut.
    assets[0].compressed = page_bytes;
    const auto answer = get("app://localhost/index.html");
    EXPECT_EQ(answer.status, 500);
    EXPECT_EQ(answer.body.find("<html>"), std::string::npos);
}

}  // namespace
