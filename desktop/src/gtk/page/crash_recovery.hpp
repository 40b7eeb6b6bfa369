#pragma once

#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace pemi::gtk {

// What the pet does when its page's web process dies (a crash, the
// out-of-memory killer, a graphics reset), or stops answering for 10 s, when
// it is ended as if it had crashed. Each death is reported through
// `died`; then, after a short wait that grows when it keeps dying, `reload`
// loads the page again. After too many deaths in a short time `given_up` is
// called with why instead, and nothing more is reloaded.
struct CrashResponse {
    // False once the pet is ending: deaths are not answered any more.
    std::function<bool()> running;
    std::function<void()> died;
    std::function<void()> reload;
    std::function<void(const std::string& why)> given_up;
};

void recover_from_crashes(WebKitWebView* view, CrashResponse response);

}  // namespace pemi::gtk
