/*
 * Makes the random text and the hashed challenge for an OAuth sign-in, both written by one
 * base64url helper so that they fit in an address unescaped.
 */
#include "gtk/wearable/sign_in_randomness.hpp"

#include <glib.h>
#include <sys/random.h>

#include <array>
#include <cerrno>

namespace pemi::gtk {
namespace {

constexpr std::size_t RANDOM_BYTES = 32;

// Base64 turns 32 bytes into 44 characters ending in one '='; without it 43 remain, the shortest
// verifier PKCE allows.
std::string base64url(const guchar* bytes, gsize size) {
    gchar* encoded = g_base64_encode(bytes, size);
    std::string text(encoded);
    g_free(encoded);
    for (char& c : text) {
        if (c == '+') c = '-';
        if (c == '/') c = '_';
    }
    while (text.ends_with('=')) text.pop_back();
    return text;
}

}  // namespace

core::Result<std::string> random_text() {
    std::array<guchar, RANDOM_BYTES> bytes{};
    std::size_t got = 0;
    while (got < bytes.size()) {
        const auto read = getrandom(bytes.data() + got, bytes.size() - got, 0);
        // An interrupted call is repeated, and a short read moves `got` on: 20 bytes, then the
        // other 12.
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) return core::fail("the system gave no random bytes for the sign-in");
        got += static_cast<std::size_t>(read);
    }
    return base64url(bytes.data(), bytes.size());
}

std::string pkce_challenge(std::string_view verifier) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(verifier.data()),
                      static_cast<gssize>(verifier.size()));
    std::array<guint8, 32> digest{};
    gsize length = digest.size();
    // The raw digest, not its hex form, is what S256 encodes.
    g_checksum_get_digest(checksum, digest.data(), &length);
    g_checksum_free(checksum);
    return base64url(digest.data(), length);
}

}  // namespace pemi::gtk
