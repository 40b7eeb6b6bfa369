#pragma once

#include <condition_variable>
#include <mutex>

namespace pemi::core {

// Whether the pet's window is on the screen, for a thread that has nothing to
// do while it is not: it waits here, costing nothing, until the window shows.
// Any thread.
class ShownGate {
public:
    void set_shown(bool shown);
    // Returns at once while the window shows, else when it shows again.
    void wait_until_shown();

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_shown = true;
};

}  // namespace pemi::core
