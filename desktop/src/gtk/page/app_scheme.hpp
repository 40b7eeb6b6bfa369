#pragma once

#include <webkit2/webkit2.h>

#include <span>

#include "config/security_policy.hpp"
#include "core/page/assets.hpp"

namespace pemi::gtk {

// Answers one request of the app scheme from the embedded assets.
void answer_app_request(WebKitURISchemeRequest* request, const core::EmbeddedPage& page,
                        std::span<const config::Directive> policy);

}  // namespace pemi::gtk
