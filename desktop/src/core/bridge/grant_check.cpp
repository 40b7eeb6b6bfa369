/*
 * Allows an op only when the window's label is listed, the op is well formed and some grant covers
 * it, so an empty list of windows or of grants allows nothing.
 */
#include "core/bridge/grant_check.hpp"

#include <algorithm>

namespace pemi::core {
namespace {

bool is_well_formed(std::string_view op) {
    const auto dot = op.find('.');
    if (dot == 0 || dot == std::string_view::npos || dot + 1 == op.size()) return false;
    return std::all_of(op.begin(), op.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
    });
}

bool grant_covers(std::string_view grant, std::string_view op) {
    // The prefix keeps its dot: "window.*" covers "window.close" but not "windows.close".
    if (grant.ends_with(".*")) return op.starts_with(grant.substr(0, grant.size() - 1));
    return grant == op;
}

}  // namespace

bool is_granted(const Capability& capability, std::string_view window, std::string_view op) {
    if (std::find(capability.windows.begin(), capability.windows.end(), window) ==
        capability.windows.end())
        return false;
    if (!is_well_formed(op)) return false;
    return std::any_of(capability.grants.begin(), capability.grants.end(),
                       [op](std::string_view grant) { return grant_covers(grant, op); });
}

}  // namespace pemi::core
