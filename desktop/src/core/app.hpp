#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "config/security_policy.hpp"
#include "config/window_config.hpp"
#include "core/app_handle.hpp"
#include "core/assets.hpp"
#include "core/grant_check.hpp"
#include "core/result.hpp"
#include "core/window.hpp"

namespace pemi::core {

// Application state the shell keeps for the command handlers, one value per type.
class StateRegistry {
public:
    template <typename T>
    void manage(T value) {
        m_values[std::type_index(typeid(T))] = std::make_shared<T>(std::move(value));
    }

    template <typename T>
    const T* get() const {
        const auto found = m_values.find(std::type_index(typeid(T)));
        return found == m_values.end() ? nullptr : static_cast<const T*>(found->second.get());
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_values;
};

using CommandResult = Result<nlohmann::json>;
// std::nullopt: the table does not handle that command.
using CommandHandler = std::function<std::optional<CommandResult>(
    std::string_view command, const nlohmann::json& args, const StateRegistry& state)>;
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

struct App {
    StateRegistry state;
    CommandHandler commands;
    SetupHook setup;
};

// A window system and web view able to run the app until its window closes.
class Runtime {
public:
    virtual ~Runtime() = default;
    virtual Status run(App app, const Context& context) = 0;
};

class AppBuilder {
public:
    template <typename T>
    AppBuilder& manage(T value) {
        m_app.state.manage(std::move(value));
        return *this;
    }
    AppBuilder& invoke_handler(CommandHandler handler) {
        m_app.commands = std::move(handler);
        return *this;
    }
    AppBuilder& setup(SetupHook hook) {
        m_app.setup = std::move(hook);
        return *this;
    }
    Status run(const Context& context, Runtime& runtime) && {
        return runtime.run(std::move(m_app), context);
    }

private:
    App m_app;
};

}  // namespace pemi::core
