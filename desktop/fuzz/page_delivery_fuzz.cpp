// One request of the app scheme through asset lookup and page delivery. The
// input is the request's URI, then after the first newline the stored bytes
// of one more asset, which may be damaged. Beyond crashes and sanitizer
// reports it holds delivery to its promises: content only for the exact
// address of an asset, the policy and this load's nonce only with the page,
// a damaged asset answered as unavailable and never as content.

#include <brotli/encode.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/security_policy.hpp"
#include "core/page/page_delivery.hpp"
#include "fuzz_check.hpp"

namespace {

using pemi_fuzz::expect;

// The nonce placeholder stands here twice: as the style tag's attribute and inside a script
// string. PAGE_SERVED replaces the first and keeps the second, so a blanket replacement over the
// whole page breaks the body comparison.
const std::string PAGE =
    "<html><style nonce=\"__PEMI_STYLE_NONCE__\">b{}</style>"
    "<script>var keep = 'nonce=\"__PEMI_STYLE_NONCE__\"';</script></html>";
const std::string PAGE_SERVED =
    "<html><style nonce=\"0123abcd\">b{}</style>"
    "<script>var keep = 'nonce=\"__PEMI_STYLE_NONCE__\"';</script></html>";
const std::string LIBRARY = "var THREE = {};";
constexpr std::string_view NONCE = "0123abcd";
constexpr std::string_view STORED_KEY = "/stored.bin";
// The size the stored asset declares for its content; the input's bytes are handed over as they
// are, so they rarely produce exactly 64 bytes.
constexpr std::size_t STORED_SIZE = 64;

// The buffer starts at brotli's worst-case size; size goes in as that capacity and comes back as
// the length written, to which the buffer is cut.
std::vector<unsigned char> brotli(const std::string& text) {
    std::vector<unsigned char> out(BrotliEncoderMaxCompressedSize(text.size()));
    std::size_t size = out.size();
    BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, text.size(),
                          reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data());
    out.resize(size);
    return out;
}

// These must stay below PAGE and LIBRARY: globals of one file are initialised in the order they
// are defined.
const std::vector<unsigned char> PAGE_BYTES = brotli(PAGE);
const std::vector<unsigned char> LIBRARY_BYTES = brotli(LIBRARY);
const std::vector<std::string_view> HASHES{"'sha256-one='", "'sha256-two='"};
const std::vector<pemi::config::Directive> POLICY =
    pemi::config::security_policy("https://talvek.example");

// Drops the key's leading slash because the origin already ends in one. An empty key would make
// substr throw, so check_key tests for the slash first.
bool addresses(std::string_view uri, std::string_view key) {
    return uri == pemi::core::app_origin() + std::string(key.substr(1));
}

void check_key(std::string_view uri) {
    const auto key = pemi::core::asset_key_for_uri(uri);
    if (!key) return;
    expect(key->starts_with("/") && addresses(uri, *key), "a key is the path of the page's origin");
    // With the check above, a URI carrying a query can have no key at all: "/index.html" for
    // "index.html?x" fails the comparison with the URI, and "/index.html?x" fails here.
    expect(key->find_first_of("?#") == std::string_view::npos, "a key has no query or fragment");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto newline = input.find('\n');
    const std::string_view uri = input.substr(0, newline);
    // Without a newline the whole input is the URI. The test is needed because npos + 1 wraps to
    // 0, which would make the URI the stored bytes too.
    const std::string_view stored =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

    const pemi::core::Asset assets[] = {
        {"/index.html", PAGE_BYTES, PAGE.size(), "text/html"},
        {"/three.min.js", LIBRARY_BYTES, LIBRARY.size(), "text/javascript"},
        {STORED_KEY,
         {reinterpret_cast<const unsigned char*>(stored.data()), stored.size()},
         STORED_SIZE,
         "application/octet-stream"},
    };
    check_key(uri);
    const auto answer = pemi::core::respond_to_request(uri, {assets, HASHES}, POLICY, NONCE);

    const bool page = addresses(uri, "/index.html");
    const bool library = addresses(uri, "/three.min.js");
    const bool other = addresses(uri, STORED_KEY);
    expect(answer.content_security_policy.has_value() == (page && answer.status == 200),
           "the policy goes with the page and nothing else");
    if (page) {
        expect(answer.status == 200 && answer.body == PAGE_SERVED, "the page carries the nonce");
        // The policy can be dereferenced here: status 200 and the equality checked before the
        // branches guarantee it is present.
        expect(answer.content_security_policy->find("'nonce-0123abcd'") != std::string::npos,
               "the policy admits this load's nonce");
    } else if (library) {
        expect(answer.status == 200 && answer.body == LIBRARY, "the library as stored");
    } else if (other) {
        // Whether the bytes decode is not known here, so both answers pass, but a 200 with 63
        // bytes does not.
        expect(answer.status == 500 || (answer.status == 200 && answer.body.size() == STORED_SIZE),
               "a damaged asset is unavailable, a sound one whole");
    } else {
        expect(answer.status == 404, "any other address is not found");
    }
    if (answer.status != 200)
        expect(answer.body.find("THREE") == std::string::npos &&
                   answer.body.find("<html>") == std::string::npos,
               "no content goes with a refusal");
    return 0;
}
