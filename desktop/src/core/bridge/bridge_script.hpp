#pragma once

#include <string>
#include <string_view>

namespace pemi::core {

// The bridge as the page sees it: `window.__PEMI__` (the window handle and the
// command invoker) and `window.__PEMI_INTERNALS__` (the raw call), frozen. A
// backend injects it at document start, before any page script and outside the
// page's policy. Every call becomes one message, the JSON text of {op, args};
// the native side checks each op and settles the message's promise.
//
// `transport` is the backend's part: script lines, in the script's own scope,
// that define `post(text)`. It hands one message to the native side and returns
// the answer or a promise of it; it may throw.
std::string bridge_script(std::string_view window_label, std::string_view transport);

}  // namespace pemi::core
