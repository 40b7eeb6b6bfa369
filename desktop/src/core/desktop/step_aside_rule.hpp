#pragma once

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string>

#include "core/geometry.hpp"
#include "core/result.hpp"

namespace pemi::core {

// The window that has the focus, as the desktop describes it.
struct FocusedWindow {
    bool full_screen = false;
    ScreenRect bounds;
};

// Why the pet is out of sight; `none`: it shows.
enum class HiddenBecause { none, full_screen, asked };

struct StepAsideFacts {
    // Null when no window has the focus, or the pet itself has it.
    std::optional<FocusedWindow> focused;
    std::span<const Monitor> monitors;
    // Where the pet is, or was when it stepped aside.
    ScreenRect pet;
    bool hidden_on_demand = false;
};

// The monitor a rectangle is on: the one it overlaps most, else (wholly off
// every monitor) the one whose bounds lie nearest its centre. Null without
// monitors.
std::optional<std::size_t> monitor_of(const ScreenRect& rect, std::span<const Monitor> monitors);

// Whether the pet shows, and if not why. Asked-for hiding outranks full
// screen: while it holds, no change of the focused window shows the pet. The
// pet steps aside only for a full-screen window on its own monitor; a
// maximised window is not full screen.
HiddenBecause hidden_because(const StepAsideFacts& facts);

// What is left of an asked-for hiding that lasts until `until`, by the wall
// clock at `now`, in whole seconds rounded up; none once it is over. The hide
// timer's own clock stops during a suspend, so the wall clock decides when it
// fires and on resume.
std::optional<std::chrono::seconds> hiding_left(std::chrono::system_clock::time_point until,
                                                std::chrono::system_clock::time_point now);

// The words `pemi-pet look` uses for a reason: "full screen", "asked".
std::string reason_text(HiddenBecause why);

// What the shell adds to the page's look: "hidden" (true or false),
// "hiddenWhy" (a reason's words, or null) and "hiddenUntil" (when an asked-for
// hiding ends, as local time in ISO 8601, or null).
nlohmann::ordered_json hidden_members(HiddenBecause why,
                                      std::optional<std::chrono::system_clock::time_point> until);

// The page's look (a JSON object's text) with `members` added after its own,
// which keep their order.
Result<std::string> look_with(std::string_view page_look, const nlohmann::ordered_json& members);

}  // namespace pemi::core
