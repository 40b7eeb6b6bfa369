#pragma once

#include <string>
#include <string_view>

namespace pemi::gtk {

// Name of the script message handler the page script posts to.
inline constexpr std::string_view BRIDGE_HANDLER = "pemi";

// The page script's transport in WebKitGTK: each message goes to the script
// message handler, whose reply settles the promise that postMessage returns.
inline std::string bridge_transport() {
    return "  const handler = window.webkit.messageHandlers." + std::string(BRIDGE_HANDLER) +
           ";\n"
           "  const post = handler.postMessage.bind(handler);\n";
}

}  // namespace pemi::gtk
