#pragma once

#include <atomic>
#include <functional>
#include <memory>

#include "core/app/app_handle.hpp"
#include "core/result.hpp"

namespace pemi_pet {

// Starts `body` on a detached thread; false when no thread could be started.
using ThreadStarter = std::function<bool(std::function<void()> body)>;

bool start_detached_thread(std::function<void()> body);

// Runs once on the UI thread after the pet window exists: puts the window into
// the bottom-right corner of its monitor and starts the click-through watcher.
// Always succeeds; when the watcher cannot start, the process stops.
pemi::core::Status setup(pemi::core::AppHandle& app, std::shared_ptr<std::atomic<bool>> interactive,
                         const ThreadStarter& start_thread = start_detached_thread);

}  // namespace pemi_pet
