#pragma once

#include <string_view>

#include "core/app/app.hpp"
#include "core/app/context.hpp"
#include "core/app/exit_status.hpp"
#include "core/result.hpp"
#include "core/window/backend_choice.hpp"

namespace pemi::core {

// How this start of the app was asked for on its command line.
struct RunOptions {
    bool automation = false;  // let a WebDriver drive the page
    WindowBackend backend = WindowBackend::automatic;
};

// How a request is handed to the running app.
struct SendOptions {
    bool until_ended = false;  // the request ends the app: return once it is gone
    // Without a running app there is nobody to tell, which is no failure:
    // what was asked is read when it starts.
    bool not_running_is_fine = false;
};

// A window system and web view able to run the app until its window closes.
class Runtime {
public:
    virtual ~Runtime() = default;
    // Runs the app; when it already runs on this desktop session, brings that
    // one to the front instead.
    virtual Status run(App app, const Context& context, RunOptions options) = 0;
    // Hands `request` to the app running on this desktop session, which answers
    // on this process's standard output and error; returns the exit status it
    // gives. Fails when the app is not running.
    // With `until_ended` it also waits (for a while) until that app has ended.
    virtual Result<int> send(const Context& context, std::string_view request,
                             SendOptions options) = 0;
};

}  // namespace pemi::core
