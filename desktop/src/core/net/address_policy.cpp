/*
 * Decides which addresses may be fetched and which redirects followed. Both answers rest on the
 * scheme and on whether the host is loopback, judged from its text alone without a name lookup.
 */
#include "core/net/address_policy.hpp"

#include <algorithm>
#include <cctype>

namespace pemi::core {

namespace {

bool same_word(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// Four dot-separated decimal numbers, each 0 to 255, the first one 127.
bool is_loopback_ipv4(std::string_view host) {
    int parts = 0;
    while (true) {
        const auto dot = host.find('.');
        const auto part = host.substr(0, dot);
        // At most three digits a part, which also keeps the value small enough for an int.
        if (part.empty() || part.size() > 3 ||
            !std::ranges::all_of(part, [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        int value = 0;
        for (const char c : part) value = value * 10 + (c - '0');
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        if (dot == std::string_view::npos) break;
        host.remove_prefix(dot + 1);
    }
    // Short forms are refused: "127.1" passes each check on its parts but has only two of them.
    return parts == 4;
}

}  // namespace

bool is_loopback_host(std::string_view host) {
    // Brackets come off only as a pair, so "[::1]" is compared as "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    return same_word(host, "localhost") || host == "::1" || is_loopback_ipv4(host);
}

bool may_fetch_from(std::string_view scheme, std::string_view host) {
    if (host.empty()) return false;
    return same_word(scheme, "https") || (same_word(scheme, "http") && is_loopback_host(host));
}

bool may_redirect(std::string_view from_scheme, std::string_view to_scheme,
                  std::string_view to_host) {
    // This holds even for a loopback target, which may_fetch_from alone would accept over http.
    if (same_word(from_scheme, "https") && !same_word(to_scheme, "https")) return false;
    return may_fetch_from(to_scheme, to_host);
}

}  // namespace pemi::core
