#pragma once

#include <atomic>
#include <memory>

namespace pemi_pet {

// The interactive flag as managed state. true: the whole window catches the
// mouse; false: only the orb's circle does. The watcher holds the other reference.
struct Interactive {
    std::shared_ptr<std::atomic<bool>> flag;
};

}  // namespace pemi_pet
