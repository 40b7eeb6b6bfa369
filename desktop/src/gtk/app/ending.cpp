#include "gtk/app/ending.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "gtk/app/backend_state.hpp"
#include "gtk/app/make_pet_window.hpp"

namespace pemi::gtk {

void end_pet(BackendState& backend) {
    if (backend.ending) return;
    mark_ending(backend);
    close_pet_window(backend);
}

namespace {

// A main loop that hears the ending asked within this is ending cleanly, and
// is given the longer limit to write the page's storage and leave the bus.
constexpr auto HEARD_WITHIN = std::chrono::milliseconds(1000);
constexpr auto CLEAN_END_WITHIN = std::chrono::milliseconds(5000);

int signal_pipe[2] = {-1, -1};
std::atomic<bool> ending_heard{false};

// A pet started under nohup (or anything else that ignores SIGHUP) was asked
// to outlive its terminal.
bool ignored_since_start(int signal) {
    struct sigaction current {};
    return sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN;
}

// Any thread may take the signal; only a byte on the pipe leaves the handler.
void on_signal(int signal) {
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    (void)!write(signal_pipe[1], &byte, 1);
    errno = saved;
}

void say(const char* text, std::size_t length) { (void)!write(STDERR_FILENO, text, length); }

// Ends the process now, with the status a clean end has.
[[noreturn]] void end_at_once(const char* why, std::size_t length) {
    say(why, length);
    _exit(0);
}

bool heard_within(std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ending_heard.load()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ending_heard.load();
}

// The watcher asks the main loop to end the pet; a main loop held up by
// other work, however long, does not keep the pet alive past the limits,
// and a second signal ends it at once.
void watch_signals(BackendState* backend) {
    unsigned char byte = 0;
    while (read(signal_pipe[0], &byte, 1) != 1) {
        if (errno != EINTR) return;
    }
    g_main_context_invoke(
        nullptr,
        [](gpointer data) -> gboolean {
            ending_heard.store(true);
            end_pet(*static_cast<BackendState*>(data));
            return G_SOURCE_REMOVE;
        },
        backend);
    static constexpr char STUCK[] = "pemi-pet: the main loop did not answer; ending at once\n";
    static constexpr char SLOW[] = "pemi-pet: the clean end took too long; ending at once\n";
    if (!heard_within(HEARD_WITHIN)) end_at_once(STUCK, sizeof STUCK - 1);
    // A further signal, or the clean end's limit, whichever comes first.
    const int flags = fcntl(signal_pipe[0], F_GETFL);
    (void)fcntl(signal_pipe[0], F_SETFL, flags | O_NONBLOCK);
    const auto until = std::chrono::steady_clock::now() + CLEAN_END_WITHIN;
    while (std::chrono::steady_clock::now() < until) {
        if (read(signal_pipe[0], &byte, 1) == 1) _exit(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    end_at_once(SLOW, sizeof SLOW - 1);
}

}  // namespace

void end_pet_on_signals(BackendState& backend) {
    if (pipe2(signal_pipe, O_CLOEXEC) != 0) return;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        if (signal == SIGHUP && ignored_since_start(signal)) continue;
        struct sigaction action {};
        action.sa_handler = on_signal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(signal, &action, nullptr);
    }
    std::thread(watch_signals, &backend).detach();
}

}  // namespace pemi::gtk
