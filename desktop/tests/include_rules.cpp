/*
 * Reads the quoted includes of a source tree into a map and checks the layering on that map alone.
 * read_includes fills it once, and the four checks take it without touching the disk, so they can
 * also be run on maps written by hand. Three of them return one line for each include that breaks
 * a rule, and module_loop returns the first cycle it meets. An empty result means the rule holds.
 */
#include "include_rules.hpp"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <utility>

namespace pemi::tests {
namespace {

// Longest prefix first, so a room is found before its floor.
const std::array<std::pair<const char*, int>, 21> FLOORS = {{
    {"config/", 0},        {"core/support/", 1},     {"core/net/", 1},
    {"core/app/", 1},      {"core/bridge/", 1},      {"core/window/", 1},
    {"core/page/", 1},     {"core/desktop/", 1},     {"core/calendar/", 1},
    {"core/wearable/", 1}, {"core/result.hpp", 1},   {"core/geometry.hpp", 1},
    {"gtk/support/", 2},   {"gtk/window/", 3},       {"gtk/page/", 3},
    {"gtk/desktop/", 4},   {"gtk/calendar/eds/", 4}, {"gtk/calendar/", 4},
    {"gtk/wearable/", 4},  {"gtk/app/", 5},          {"main/", 6},
}};

// A header and its source share one module: "core/net/a.hpp" and "core/net/a.cpp" both give
// "core/net/a".
std::string module_of(const std::string& path) { return path.substr(0, path.find_last_of('.')); }

}  // namespace

IncludeMap read_includes(const std::string& src) {
    // Matches the quoted form only, so system and library headers in angle brackets stay out of
    // the map.
    static const std::regex QUOTED(R"re(^\s*#\s*include\s+"([^"]+)")re");
    IncludeMap includes;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto extension = entry.path().extension();
        if (extension != ".cpp" && extension != ".hpp") continue;
        // Creates the entry even for a file that includes nothing, because
        // unlinked_module_includes looks sources up by key. Keys are relative to `src` with
        // forward slashes, the spelling the checks expect in an include.
        auto& list = includes[std::filesystem::relative(entry.path(), src).generic_string()];
        std::ifstream file(entry.path());
        std::smatch match;
        for (std::string line; std::getline(file, line);)
            if (std::regex_search(line, match, QUOTED)) list.push_back(match[1]);
    }
    return includes;
}

// The first matching prefix wins. A path on no floor gives -1, so including it never counts as
// upward, while such a file is itself reported for including anything that has a floor.
int floor_of(const std::string& path) {
    for (const auto& [prefix, floor] : FLOORS)
        if (path.starts_with(prefix)) return floor;
    return -1;
}

// Only a strictly higher floor is reported: gtk/window/ may include gtk/page/, both on 3, but
// core/net/ on 1 may not include either.
std::vector<std::string> upward_includes(const IncludeMap& includes) {
    std::vector<std::string> found;
    for (const auto& [file, headers] : includes)
        for (const auto& header : headers)
            if (floor_of(header) > floor_of(file)) found.push_back(file + " includes " + header);
    return found;
}

std::vector<std::string> unlinked_module_includes(const IncludeMap& includes) {
    // A header passes by its folder or by having no source beside it. So "gtk/support/a.hpp" is
    // reported when the map holds "gtk/support/a.cpp", and passes when it does not.
    const auto linked = [&](const std::string& header) {
        if (header.starts_with("core/") || header.starts_with("config/") ||
            header.starts_with("gtk/calendar/eds/"))
            return true;
        // A header with no source of its own (an interface, a template) needs no link.
        return !includes.contains(module_of(header) + ".cpp");
    };
    std::vector<std::string> found;
    for (const auto& [file, headers] : includes)
        if (file.starts_with("gtk/calendar/eds/"))
            for (const auto& header : headers)
                if (!linked(header)) found.push_back(file + " includes " + header);
    return found;
}

// The rule runs one way and looks at direct includes: a calendar file that includes a wearable
// header is not reported.
std::vector<std::string> wearable_calendar_includes(const IncludeMap& includes) {
    const auto in_room = [](const std::string& path, const char* room) {
        return path.starts_with(std::string("core/") + room + "/") ||
               path.starts_with(std::string("gtk/") + room + "/");
    };
    std::vector<std::string> found;
    for (const auto& [file, headers] : includes)
        if (in_room(file, "wearable"))
            for (const auto& header : headers)
                if (in_room(header, "calendar")) found.push_back(file + " includes " + header);
    return found;
}

std::string module_loop(const IncludeMap& includes) {
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [file, headers] : includes) {
        // A source that includes its own header is an edge from a module to itself, which is left
        // out below, or nearly every module would be a loop.
        auto& out = edges[module_of(file)];
        for (const auto& header : headers)
            if (module_of(header) != module_of(file)) out.insert(module_of(header));
    }
    // on_path marks modules still being followed, and meeting one again closes a loop. A done
    // module led to none and need not be walked twice. `unseen` comes first because a missing map
    // entry starts out as the zero value.
    enum class Mark { unseen, on_path, done };
    std::map<std::string, Mark> marks;
    std::vector<std::string> path;
    std::string loop;
    std::function<bool(const std::string&)> visit = [&](const std::string& module) {
        marks[module] = Mark::on_path;
        path.push_back(module);
        // Looking up a module that is only ever included adds an empty entry to `edges` during the
        // walk. That is allowed because inserting into a std::map leaves its iterators and
        // references valid; an unordered map would not promise that for iterators.
        for (const auto& next : edges[module]) {
            if (marks[next] == Mark::on_path) {
                // Drops the way that led to the loop: with a, b, c on the path and c including b,
                // the result is "b -> c -> b".
                auto start = std::find(path.begin(), path.end(), next);
                for (auto it = start; it != path.end(); ++it) loop += *it + " -> ";
                loop += next;
                return true;
            }
            if (marks[next] == Mark::unseen && visit(next)) return true;
        }
        // Taken off only when nothing was found. After a loop the walk ends at once, so the path
        // left behind does not matter.
        path.pop_back();
        marks[module] = Mark::done;
        return false;
    };
    // Each module gets its turn as a start, since a loop need not be reachable from the first one.
    // The map's sorted order makes the same includes report the same loop.
    for (const auto& [module, out] : edges)
        if (marks[module] == Mark::unseen && visit(module)) break;
    return loop;
}

}  // namespace pemi::tests
