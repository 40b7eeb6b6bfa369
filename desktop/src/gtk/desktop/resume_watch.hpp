#pragma once

#include <functional>

namespace pemi::gtk {

// Calls `resumed` each time the machine wakes from a suspend, as logind says
// on the system bus (PrepareForSleep false). Without a system bus or logind,
// nothing is ever called.
void watch_resume(std::function<void()> resumed);

}  // namespace pemi::gtk
