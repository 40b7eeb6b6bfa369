#pragma once

#include <libsoup/soup.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pemi::gtk {

// Why an exchange has no whole answer.
enum class ExchangeProblem {
    none,
    unreachable,
    bad_certificate,
    timed_out,  // the session's own time limit
    too_large,  // its body (or the length it declared) is past the cap
    broke_off,  // the body broke off, or the exchange was cancelled
};

// An answer's status (the rest of it stays on the message) and its body,
// when it was wanted and came whole.
struct ExchangeAnswer {
    int status = 0;
    std::string body;
    ExchangeProblem problem = ExchangeProblem::none;
};

using ExchangeDone = std::function<void(ExchangeAnswer answer)>;

// The time limit every exchange's owner gives it, its body included.
inline constexpr unsigned EXCHANGE_TIME_LIMIT_SECONDS = 30;

// A problem as a fixed text that holds nothing of the address: `too_large`
// names the caller's cap, and an exchange the caller cancelled when its own
// deadline passed (`deadline_passed`) did not answer in time.
std::string_view problem_text(ExchangeProblem problem, bool deadline_passed,
                              std::string_view too_large);

// Sends `message` on `session` on the main loop, never following a redirect,
// and reads the body of an answer whose status `wants_body` up to `cap`
// bytes. `done` is called once; cancelling `cancellable` ends the exchange
// as broke_off, and the caller, which knows whether it let go or its own
// deadline passed, tells the two apart. The body's stream is let go of
// before `done`, so the connection is free again by then.
void exchange(SoupSession* session, SoupMessage* message, GCancellable* cancellable,
              std::size_t cap, std::function<bool(int status)> wants_body, ExchangeDone done);

}  // namespace pemi::gtk
