#include "gtk/wearable/terminal_prompt.hpp"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <optional>
#include <string>

namespace pemi::gtk {
namespace {

// Longer than any client id, secret or address a service hands out.
constexpr std::size_t MAX_ANSWER_BYTES = 8 * 1024;

// The terminal's settings before and while echo is off, so that a signal
// can restore them, and a continued process switch echo off again.
struct termios saved_terminal;
struct termios quiet_terminal;

extern "C" void restore_and_reraise(int signal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// After a stop (Ctrl+Z) and `fg`: the rest of the secret is typed unseen too.
extern "C" void quiet_again(int) {
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet_terminal);
    std::signal(SIGTSTP, restore_and_reraise);
}

// Echo off for its life; an interrupt or hang-up meanwhile leaves the
// terminal as it found it, and so does a stop until the process goes on.
class HiddenTyping {
public:
    HiddenTyping() {
        if (tcgetattr(STDIN_FILENO, &saved_terminal) != 0) return;
        m_active = true;
        quiet_terminal = saved_terminal;
        quiet_terminal.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet_terminal.c_lflag |= ECHONL;
        for (int signal : SIGNALS) std::signal(signal, restore_and_reraise);
        std::signal(SIGCONT, quiet_again);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet_terminal);
    }
    ~HiddenTyping() {
        if (!m_active) return;
        std::signal(SIGCONT, SIG_DFL);
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_terminal);
        for (int signal : SIGNALS) std::signal(signal, SIG_DFL);
    }
    HiddenTyping(const HiddenTyping&) = delete;
    HiddenTyping& operator=(const HiddenTyping&) = delete;

private:
    static constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
    bool m_active = false;
};

std::string trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

core::Result<std::string> ask(std::string_view prompt, std::string_view what, bool hidden) {
    const bool terminal = isatty(STDIN_FILENO) != 0;
    std::string line;
    {
        // Echo goes off before the prompt shows: what is typed at once is not echoed either.
        std::optional<HiddenTyping> quiet;
        if (terminal && hidden) quiet.emplace();
        if (terminal) std::cerr << prompt << std::flush;
        if (!std::getline(std::cin, line))
            return core::fail("no " + std::string(what) + " was given (standard input ended)");
    }
    if (line.size() > MAX_ANSWER_BYTES)
        return core::fail("the " + std::string(what) + " given is too long");
    line = trimmed(std::move(line));
    if (line.empty()) return core::fail("no " + std::string(what) + " was given");
    return line;
}

}  // namespace

core::Result<std::string> ask_line(std::string_view prompt, std::string_view what) {
    return ask(prompt, what, false);
}

core::Result<std::string> ask_secret(std::string_view prompt, std::string_view what) {
    return ask(prompt, what, true);
}

}  // namespace pemi::gtk
