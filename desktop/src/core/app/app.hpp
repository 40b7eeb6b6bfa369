#pragma once

#include <any>
#include <functional>

#include "core/app/app_handle.hpp"
#include "core/app/command_table.hpp"
#include "core/app/request.hpp"
#include "core/result.hpp"

namespace pemi::core {

// Called once on the UI thread after the configured window exists.
using SetupHook = std::function<Status(AppHandle& app)>;
// Called on the UI thread when the page is gone (its process died) and a new
// one is loading: what the old page asked of the app no longer holds.
using PageLostHook = std::function<void()>;

// What the application hands the runtime.
struct App {
    std::any state;  // managed state, given to every command
    CommandTable commands;
    SetupHook setup;
    RequestHandler requests;
    PageLostHook page_lost;
};

}  // namespace pemi::core
