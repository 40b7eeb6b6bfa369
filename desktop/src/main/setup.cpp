#include "main/setup.hpp"

#include <pthread.h>

#include <cstdlib>
#include <system_error>
#include <thread>

#include "config/window_config.hpp"
#include "main/start_corner.hpp"
#include "main/watcher.hpp"

namespace pemi_pet {

bool start_detached_thread(std::function<void()> body) {
    try {
        std::thread(std::move(body)).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

pemi::core::Status setup(pemi::core::AppHandle& app, std::shared_ptr<std::atomic<bool>> interactive,
                         const ThreadStarter& start_thread) {
    auto window = app.window_by_label(pemi::config::PET_WINDOW.label);
    if (!window) return pemi::core::done();

    place_in_corner(*window);

    Watcher watcher({std::move(window), app, std::move(interactive), app.input_shape_mode()});
    const bool started = start_thread([watcher = std::move(watcher)]() mutable {
        pthread_setname_np(pthread_self(), "pemi-watcher");
        run_watcher(std::move(watcher), real_pace());
    });
    // Without the watcher the window would catch the mouse over its whole
    // transparent rectangle for good; the application does not run that way.
    if (!started) std::abort();
    return pemi::core::done();
}

}  // namespace pemi_pet
