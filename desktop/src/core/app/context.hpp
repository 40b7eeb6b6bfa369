#pragma once

#include <string>
#include <vector>

#include "config/security_policy.hpp"
#include "config/window_config.hpp"
#include "core/bridge/grant_check.hpp"
#include "core/page/assets.hpp"

namespace pemi::core {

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

}  // namespace pemi::core
