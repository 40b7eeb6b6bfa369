/*
 * Wraps a one-shot GLib timeout: start() replaces the pending call and on_time() runs it.
 */
#include "gtk/support/loop_timer.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace pemi::gtk {

void LoopTimer::start(std::chrono::milliseconds wait, std::function<void()> call) {
    stop();
    m_call = std::move(call);
    // Negative waits become 0, and long ones are capped to fit guint.
    const auto ms = std::clamp<std::int64_t>(wait.count(), 0, G_MAXINT32);
    m_source = g_timeout_add(static_cast<guint>(ms), &LoopTimer::on_time, this);
}

void LoopTimer::stop() {
    if (m_source != 0) g_source_remove(m_source);
    m_source = 0;
    m_call = nullptr;
}

gboolean LoopTimer::on_time(gpointer data) {
    auto& timer = *static_cast<LoopTimer*>(data);
    // Both members are emptied first, as the call may restart or destroy the timer.
    timer.m_source = 0;
    auto call = std::exchange(timer.m_call, nullptr);
    call();
    return G_SOURCE_REMOVE;
}

}  // namespace pemi::gtk
