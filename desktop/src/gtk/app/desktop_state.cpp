/*
 * Reads the step-aside's current state and hands it to the page as a DOM event, through the
 * page-call queue.
 */
#include "gtk/app/desktop_state.hpp"

#include <string_view>

namespace pemi::gtk {
namespace {

constexpr std::string_view DESKTOP_STATE_EVENT =
    "window.dispatchEvent(new CustomEvent('pemi:desktop-state', "
    "{detail: JSON.parse(desktopState)}));";

}  // namespace

void tell_page_desktop_state(BackendState& backend) {
    // Skipped rather than queued: on_load_changed sends the state current at that time once a page
    // has loaded.
    if (!backend.page_calls.page_ready() || !backend.step_aside) return;
    const auto& aside = *backend.step_aside;
    core::PageCall call{.body = DESKTOP_STATE_EVENT};
    call.arguments["desktopState"] = {
        {"hidden", aside.hidden_now() != core::HiddenBecause::none},
        {"doNotDisturb", aside.do_not_disturb()},
    };
    backend.page_calls.call(call, [](const core::Result<std::string>&) {});
}

}  // namespace pemi::gtk
