#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace pemi::gtk {

// One pending call on the main loop, after a wait (zero or less: on a later
// turn). Starting it again or destroying it drops the pending call; `call`
// may destroy the timer.
class LoopTimer {
public:
    LoopTimer() = default;
    ~LoopTimer() { stop(); }
    LoopTimer(const LoopTimer&) = delete;
    LoopTimer& operator=(const LoopTimer&) = delete;

    void start(std::chrono::milliseconds wait, std::function<void()> call);
    void stop();
    bool pending() const { return m_source != 0; }

private:
    static gboolean on_time(gpointer data);

    guint m_source = 0;
    std::function<void()> m_call;
};

}  // namespace pemi::gtk
