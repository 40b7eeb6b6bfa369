#pragma once

#include <any>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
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

struct Identity {
    std::string product_name;
    std::string version;
    std::string package_name;
    std::string authors;
    std::string description;
    std::string bundle_identifier;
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
};

// A window system and web view able to run the app until its window closes.
class Runtime {
public:
    virtual ~Runtime() = default;
    virtual Status run(App app, const Context& context) = 0;
};

}  // namespace pemi::core
