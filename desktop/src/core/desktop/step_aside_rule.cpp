/*
 * Decides whether the pet hides, and writes that decision into the page's look. The facts are
 * first weighed into one reason, with monitors compared by index to see whether the pet and the
 * full-screen window share one. hidden_members then turns the reason and an optional end time into
 * JSON, and look_with splices such members into the page's own text.
 */
#include "core/desktop/step_aside_rule.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <limits>

#include "core/support/local_time.hpp"
#include "core/support/shallow_json.hpp"

namespace pemi::core {
namespace {

// The span from the later start to the earlier end; a negative length means the spans are apart
// and becomes 0. Starts 0 and 60 with lengths 100 and 80 share 40. Without the floor, two negative
// overlaps would multiply into a positive area.
std::int64_t overlap(std::int64_t a_start, std::int64_t a_length, std::int64_t b_start,
                     std::int64_t b_length) {
    return std::max<std::int64_t>(
        0, std::min(a_start + a_length, b_start + b_length) - std::max(a_start, b_start));
}

std::int64_t shared_area(const ScreenRect& rect, const Monitor& monitor) {
    return overlap(rect.position.x, rect.size.width, monitor.position.x, monitor.size.width) *
           overlap(rect.position.y, rect.size.height, monitor.position.y, monitor.size.height);
}

// How far a point lies outside a span, 0 inside it (doubled coordinates).
std::int64_t outside(std::int64_t point, std::int64_t start, std::int64_t length) {
    if (point < start) return start - point;
    if (point > start + length) return point - (start + length);
    return 0;
}

std::int64_t distance_squared(const ScreenRect& rect, const Monitor& monitor) {
    // Twice the centre, which keeps it whole: x 10 and width 5 give 25 for 12.5. The monitor's
    // start and length are doubled below to match.
    const std::int64_t cx = 2 * std::int64_t{rect.position.x} + rect.size.width;
    const std::int64_t cy = 2 * std::int64_t{rect.position.y} + rect.size.height;
    const auto dx =
        outside(cx, 2 * std::int64_t{monitor.position.x}, 2 * std::int64_t{monitor.size.width});
    const auto dy =
        outside(cy, 2 * std::int64_t{monitor.position.y}, 2 * std::int64_t{monitor.size.height});
    // Left squared and in doubled units, since the distances are only compared with each other.
    return dx * dx + dy * dy;
}

}  // namespace

std::optional<std::size_t> monitor_of(const ScreenRect& rect, std::span<const Monitor> monitors) {
    std::optional<std::size_t> best;
    std::int64_t best_area = 0;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const auto area = shared_area(rect, monitors[i]);
        // Strictly greater, so a monitor that shares no area is never chosen here, and equal areas
        // go to the earlier one.
        if (area > best_area) {
            best = i;
            best_area = area;
        }
    }
    if (best) return best;
    // Reached only when no monitor overlaps the rectangle, for instance after its monitor was
    // unplugged. Starting from the largest value lets the first monitor be taken, and without
    // monitors `best` stays null.
    auto nearest = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const auto distance = distance_squared(rect, monitors[i]);
        if (distance < nearest) {
            best = i;
            nearest = distance;
        }
    }
    return best;
}

HiddenBecause hidden_because(const StepAsideFacts& facts) {
    if (facts.hidden_on_demand) return HiddenBecause::asked;
    if (!facts.focused || !facts.focused->full_screen) return HiddenBecause::none;
    const auto pet_monitor = monitor_of(facts.pet, facts.monitors);
    const auto focused_monitor = monitor_of(facts.focused->bounds, facts.monitors);
    // Without monitors to tell them apart, one screen holds both.
    if (pet_monitor != focused_monitor) return HiddenBecause::none;
    return HiddenBecause::full_screen;
}

std::optional<std::chrono::seconds> hiding_left(std::chrono::system_clock::time_point until,
                                                std::chrono::system_clock::time_point now) {
    if (now >= until) return std::nullopt;
    // Rounding up keeps the result at one second or more until the end has passed: 1.2 seconds
    // left gives 2, so a timer set from it does not fire early.
    return std::chrono::ceil<std::chrono::seconds>(until - now);
}

std::string reason_text(HiddenBecause why) {
    switch (why) {
        case HiddenBecause::none:
            return "";
        case HiddenBecause::full_screen:
            return "full screen";
        case HiddenBecause::asked:
            return "asked";
    }
    return "";
}

nlohmann::ordered_json hidden_members(HiddenBecause why,
                                      std::optional<std::chrono::system_clock::time_point> until) {
    using nlohmann::ordered_json;
    const bool hidden = why != HiddenBecause::none;
    ordered_json members = ordered_json::object();
    members["hidden"] = hidden;
    // A default-constructed value is JSON null, so all three members are present whether or not
    // the pet is hidden.
    members["hiddenWhy"] = hidden ? ordered_json(reason_text(why)) : ordered_json();
    members["hiddenUntil"] = why == HiddenBecause::asked && until
                                 ? ordered_json(local_iso_time(*until))
                                 : ordered_json();
    return members;
}

Result<std::string> look_with(std::string_view page_look, const nlohmann::ordered_json& members) {
    if (!parse_shallow(page_look).is_object()) return fail("Pemi's page gave no look");
    // Spliced as text, so the page's members keep their order.
    std::string look(page_look);
    while (!look.empty() && look.back() != '}') look.pop_back();
    // The loop has dropped whatever followed the closing brace; this removes the brace itself,
    // which is put back after the added members.
    look.pop_back();
    const auto last = look.find_last_not_of(" \t\r\n");
    // A last character of '{' means the page's object has no members, so no comma may come before
    // the added ones.
    const bool empty = last == std::string::npos || look[last] == '{';
    const auto added = members.dump();
    // An empty object dumps as "{}", two characters, and adds nothing. Otherwise its outer braces
    // are cut off: {"a":1} with {"b":2} becomes {"a":1,"b":2}.
    if (added.size() > 2) {
        if (!empty) look.push_back(',');
        look.append(added, 1, added.size() - 2);
    }
    look.push_back('}');
    return look;
}

}  // namespace pemi::core
