/*
 * Cuts the host out of an address by its delimiters, without validating the characters in it.
 */
#include "core/net/address_host.hpp"

#include <algorithm>
#include <cctype>

namespace pemi::core {

std::string host_of(std::string_view address) {
    const auto scheme_end = address.find("://");
    if (scheme_end == std::string_view::npos) return {};
    const auto rest = address.substr(scheme_end + 3);
    // Ending the authority first keeps an '@' or ':' in the path or query from being taken for a
    // delimiter.
    const auto authority = rest.substr(0, rest.find_first_of("/?#"));
    const auto at = authority.rfind('@');
    auto host = authority.substr(at == std::string_view::npos ? 0 : at + 1);
    // "[::1]:80" keeps "[::1]"; with no closing bracket, npos + 1 wraps to 0 and the host comes
    // out empty.
    host =
        host.starts_with('[') ? host.substr(0, host.find(']') + 1) : host.substr(0, host.find(':'));
    std::string lowered(host);
    std::ranges::transform(lowered, lowered.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered;
}

std::string host_text(std::string_view address) {
    auto host = host_of(address);
    return host.empty() ? "an address without a host" : host;
}

}  // namespace pemi::core
