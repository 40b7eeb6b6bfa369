#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "core/app/context.hpp"

namespace pemi::gtk {

// Lets WebKitWebDriver drive the pet's own view (`view` gives it once made);
// when the driver's session closes, `close` is called.
void allow_automation(WebKitWebContext* web, const core::Identity& identity,
                      std::function<WebKitWebView*()> view, std::function<void()> close);

}  // namespace pemi::gtk
