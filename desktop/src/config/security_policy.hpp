/*
 * Builds the page's content security policy as an ordered list of directives, each a name with its
 * allowed sources. Only connect-src varies with the caller, through the service origin.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace pemi::config {

struct Directive {
    std::string name;
    std::vector<std::string> sources;
};

// Both spellings are listed because a policy compares hosts as written, without resolving them.
inline constexpr std::string_view OLLAMA_ORIGINS[] = {"http://localhost:11434",
                                                      "http://127.0.0.1:11434"};

// The page's content security policy, in the order it is sent.
inline std::vector<Directive> security_policy(std::string_view service_origin) {
    return {
        {"default-src", {"'self'"}},
        {"script-src", {"'self'", "'unsafe-inline'"}},
        {"connect-src",
         {"'self'", std::string(service_origin), std::string(OLLAMA_ORIGINS[0]),
          std::string(OLLAMA_ORIGINS[1])}},
        {"style-src", {"'self'", "'unsafe-inline'"}},
        {"img-src", {"'self'", "data:"}},
    };
}

}  // namespace pemi::config
