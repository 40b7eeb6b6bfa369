// A page message through parsing, the capability check and dispatch, with a
// fake window and the application's own command table. Beyond crashes and
// sanitizer reports it holds the bridge to its promises: nothing reaches the
// window unless the capability grants that operation to that window, each
// message makes at most the one window call its operation names, sizes stay
// in range, the interactive flag changes only through set_interactive, and the
// window shape made of a drawn area the page reports stays inside the window.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/capability_grants.hpp"
#include "core/bridge/bridge.hpp"
#include "core/window/drawn_area.hpp"
#include "fake_window.hpp"
#include "fuzz_check.hpp"
#include "main/commands.hpp"
#include "main/interactive.hpp"

namespace {

using nlohmann::json;
using pemi_fuzz::expect;

constexpr std::string_view PET_WINDOW = "pemi";
constexpr std::string_view OTHER_WINDOW = "intruder";

// What the message says, read independently of the bridge.
struct Outline {
    std::string op;  // empty: none
    json args = json::object();
};

Outline outline(std::string_view message) {
    const json parsed = json::parse(message, nullptr, false);
    if (!parsed.is_object()) return {};
    Outline seen;
    if (const auto op = parsed.find("op"); op != parsed.end() && op->is_string())
        seen.op = op->get<std::string>();
    if (const auto args = parsed.find("args"); args != parsed.end() && args->is_object())
        seen.args = *args;
    return seen;
}

bool granted_by_name(std::string_view op) {
    const auto& grants = pemi::config::CAPABILITY_GRANTS;
    return std::find(std::begin(grants), std::end(grants), op) != std::end(grants);
}

// The fake window's record of the call a window operation makes.
std::string call_of(const Outline& seen) {
    if (seen.op == "window.set_position") return "set_outer_position";
    if (seen.op == "window.set_always_on_top")
        return seen.args.value("alwaysOnTop", json()) == true ? "always_on_top" : "not_on_top";
    return seen.op.substr(seen.op.find('.') + 1);
}

// The window sizes a drawn area is shaped for: the resting pet and the open chat.
constexpr pemi::core::Extent SHAPED_SIZES[] = {{360, 420}, {380, 560}};

// The fake window with the two operations the bridge's fake lacks, carried
// through as the GTK backend carries them: the shape is computed for real.
class ShapingWindow : public pemi_test::ManagedWindow {
protected:
    pemi::core::Result<std::vector<pemi::core::Monitor>> available_monitors_impl() override {
        calls.push_back("available_monitors");
        return std::vector<pemi::core::Monitor>{
            pemi_test::monitor_at({0, 0}, {2880, 1800}, 2.0),
            pemi_test::monitor_at({2880, 0}, {1920, 1080}, 1.0)};
    }

    pemi::core::Status set_drawn_area_impl(const pemi::core::DrawnArea& area) override {
        calls.push_back("set_drawn_area");
        for (const auto size : SHAPED_SIZES) check_shape(size, area);
        return pemi::core::done();
    }

private:
    static void check_shape(pemi::core::Extent size, const pemi::core::DrawnArea& area) {
        const auto rows = pemi::core::shape_rects(size, area);
        if (area.whole) {
            expect(rows.size() == 1 && rows[0] == pemi::core::Rect{0, 0, size.width, size.height},
                   "a whole drawn area is the whole window");
            return;
        }
        // One row of the orb and at most one of the bubble for each line of pixels.
        expect(rows.size() <= 2 * static_cast<std::size_t>(size.height),
               "the shape has at most two rows a line");
        for (const auto& row : rows)
            expect(row.width >= 1 && row.height == 1 && row.x >= 0 && row.y >= 0 &&
                       row.x + row.width <= size.width && row.y < size.height,
                   "every row of the shape lies inside the window");
    }
};

bool sets_interactive(const Outline& seen, bool on) {
    if (seen.op != "invoke" || seen.args.value("command", json()) != "set_interactive")
        return false;
    const auto command_args = seen.args.value("args", json::object());
    return command_args.is_object() && command_args.value("on", json()) == json(on);
}

void dispatch(std::string_view message, const Outline& seen, std::string_view label,
              bool interactive) {
    const auto flag = std::make_shared<std::atomic<bool>>(interactive);
    pemi::core::App app;
    app.state = pemi_pet::Interactive{flag};
    app.commands = pemi_pet::handle_command;
    const pemi::core::Capability capability{pemi::config::CAPABILITY_WINDOWS,
                                            pemi::config::CAPABILITY_GRANTS};
    ShapingWindow window;
    window.scale = 2.0;
    window.current =
        std::optional<pemi::core::Monitor>{pemi_test::monitor_at({0, 0}, {2880, 1800}, 2.0)};

    pemi_test::FakeClipboard clipboard;
    pemi::core::Seam seam{window, clipboard};
    std::optional<pemi::core::CommandResult> answer;
    pemi::core::handle_bridge_message(
        message, label, seam, app, capability,
        [&answer](pemi::core::CommandResult result) { answer.emplace(std::move(result)); });
    expect(answer.has_value(), "every message is answered");
    const auto& result = *answer;
    // As the page bridge answers the page.
    if (result) (void)result->dump(-1, ' ', false, json::error_handler_t::replace);

    // The clipboard sits beside the window on the seam; a read counts as its call.
    auto calls = window.calls;
    calls.insert(calls.end(), clipboard.reads, "clipboard_image");
    if (!calls.empty()) {
        expect(calls.size() == 1, "one message makes at most one window call");
        expect(label == PET_WINDOW, "only the pet window's page reaches the window");
        expect(granted_by_name(seen.op), "only a granted operation reaches the window");
        expect(calls[0] == call_of(seen), "the window call is the one the op names");
    }
    for (const auto& [width, height] : window.resizes)
        expect(std::isfinite(width) && std::isfinite(height) && width >= 1 && height >= 1 &&
                   width <= 4096 && height <= 4096,
               "window sizes stay in range");
    if (flag->load() != interactive)
        expect(sets_interactive(seen, flag->load()),
               "only set_interactive with a boolean changes the interactive flag");
    if (result && seen.op != "invoke")
        expect(calls.size() == 1, "a window operation succeeds only by the window call");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view message(reinterpret_cast<const char*>(data), size);
    const Outline seen = outline(message);
    // Commands need no grant, so the other window's page may turn the flag
    // the other way.
    dispatch(message, seen, PET_WINDOW, false);
    dispatch(message, seen, OTHER_WINDOW, true);
    return 0;
}
