#pragma once

#include <any>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/security_policy.hpp"
#include "config/window_config.hpp"
#include "core/app_handle.hpp"
#include "core/assets.hpp"
#include "core/grant_check.hpp"
#include "core/result.hpp"

namespace pemi::core {

using CommandResult = Result<nlohmann::json>;
// The application's commands. Each gets the application's managed state.
// std::nullopt: the table does not handle that command, and the bridge
// rejects the call with its own error.
using CommandTable = std::function<std::optional<CommandResult>(
    std::string_view command, const nlohmann::json& args, const std::any& state)>;
// Called once on the UI thread after the configured window exists.
using SetupHook = std::function<Status(AppHandle& app)>;
// Called on the UI thread when the page is gone (its process died) and a new
// one is loading: what the old page asked of the app no longer holds.
using PageLostHook = std::function<void()>;

// A call into the page: a function body the application wrote (never data),
// and its arguments. Each member of `arguments` reaches the body under its name
// as JSON text, which the body reads with JSON.parse; values never become
// script text.
struct PageCall {
    std::string_view body;
    nlohmann::json arguments = nlohmann::json::object();
    // The body returns a text that the requester wants on its standard output.
    bool prints_value = false;
};

// The running app ends cleanly: its window closes and its storage is written.
struct EndApp {};

// What a request that another process forwarded to the running app asks for.
using RequestAction = std::variant<PageCall, EndApp>;

// Turns a forwarded request into its action, or refuses it with a message for
// that process.
using RequestHandler = std::function<Result<RequestAction>(std::string_view request)>;

struct Identity {
    std::string product_name;
    std::string version;
    std::string package_name;
    std::string authors;
    std::string description;
    std::string bundle_identifier;
    std::string application_id;  // the name under which the running app is found
};

// Everything fixed at build time.
struct Context {
    Identity identity;
    config::WindowConfig window;
    std::vector<config::Directive> policy;
    Capability capability;
    EmbeddedPage page;
};

// What the application hands the runtime.
struct App {
    std::any state;  // managed state, given to every command
    CommandTable commands;
    SetupHook setup;
    RequestHandler requests;
    PageLostHook page_lost;
};

// Exit statuses besides 0: the app failed to run, or the running app could not
// carry out a request; a command line or request that is not valid.
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

// How this start of the app was asked for on its command line.
struct RunOptions {
    bool automation = false;  // let a WebDriver drive the page
};

// How a request is handed to the running app.
struct SendOptions {
    bool until_ended = false;  // the request ends the app: return once it is gone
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
