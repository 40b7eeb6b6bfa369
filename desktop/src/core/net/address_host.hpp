#pragma once

#include <string>
#include <string_view>

namespace pemi::core {

// The host an address ("scheme://user@host:port/path") names, lowercased,
// without user information or port; an IPv6 host keeps its brackets. Empty
// when the text names none.
std::string host_of(std::string_view address);

// The host alone, for a message: never the path, query or user information,
// which may hold secrets.
std::string host_text(std::string_view address);

}  // namespace pemi::core
