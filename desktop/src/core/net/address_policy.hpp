#pragma once

#include <string_view>

namespace pemi::core {

// localhost, 127.0.0.0/8 or ::1 (bracketed or not): the machine itself.
bool is_loopback_host(std::string_view host);

// Where anything may be fetched from: https anywhere, http only from the
// machine itself, where nothing crosses a network.
bool may_fetch_from(std::string_view scheme, std::string_view host);

// Whether a redirect from an address with `from_scheme` may be followed to
// one with `to_scheme` and `to_host`: never from https down to http.
bool may_redirect(std::string_view from_scheme, std::string_view to_scheme,
                  std::string_view to_host);

}  // namespace pemi::core
