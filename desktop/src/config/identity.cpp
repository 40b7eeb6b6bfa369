/*
 * Derives the application's names by plain string work. An origin is cut down to its host, the
 * host's labels are reversed in front of the package name, and that identifier is then adjusted
 * label by label for use as an application id.
 */
#include "config/identity.hpp"

#include <vector>

namespace pemi::config {

std::string maker_domain(std::string_view origin) {
    if (const auto scheme_end = origin.find("://"); scheme_end != std::string_view::npos)
        origin.remove_prefix(scheme_end + 3);
    origin = origin.substr(0, origin.find_first_of(":/"));
    return std::string(origin);
}

std::string bundle_identifier(std::string_view domain, std::string_view package) {
    std::vector<std::string_view> labels;
    while (!domain.empty()) {
        const auto dot = domain.find('.');
        labels.push_back(domain.substr(0, dot));
        // The last label has no dot. Emptying the view ends the loop, whereas npos + 1 would wrap
        // to 0 and take the same label again forever.
        domain = dot == std::string_view::npos ? std::string_view{} : domain.substr(dot + 1);
    }
    std::string id;
    for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
        id += *label;
        id += '.';
    }
    id += package;
    return id;
}

std::string application_id(std::string_view bundle_identifier) {
    std::string id;
    bool element_start = true;
    for (const char c : bundle_identifier) {
        if (element_start && c >= '0' && c <= '9') id += '_';
        id += c;
        element_start = c == '.';
    }
    return id;
}

std::string description(std::string_view domain) {
    return "Pemi — a living desktop companion for " + std::string(domain);
}

}  // namespace pemi::config
