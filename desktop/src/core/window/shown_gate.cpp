/*
 * Threads sleep on a condition variable until the flag, guarded by one mutex, is true; each
 * wake-up rechecks it.
 */
#include "core/window/shown_gate.hpp"

namespace pemi::core {

void ShownGate::set_shown(bool shown) {
    {
        std::lock_guard lock(m_mutex);
        m_shown = shown;
    }
    m_changed.notify_all();
}

void ShownGate::wait_until_shown() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_shown; });
}

}  // namespace pemi::core
