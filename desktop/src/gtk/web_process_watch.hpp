#pragma once

#include <functional>

namespace pemi::gtk {

struct BackendState;

// When the view's web process dies (a crash, the out-of-memory killer, a
// graphics reset): every click passes through the whole window, requests
// wait, and `reload` loads the page again after a short wait that grows when
// it keeps dying. After too many deaths in a short time the app ends with an
// error instead. The hold on clicks lasts until the new page has loaded.
void watch_web_process(BackendState& backend, std::function<void()> reload);

}  // namespace pemi::gtk
