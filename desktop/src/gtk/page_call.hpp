#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "core/request.hpp"

namespace pemi::gtk {

struct BackendState;

// The call's value when it is a text (else empty), or why the call failed.
using PageAnswer = std::function<void(core::Result<std::string>)>;

// Runs `call` in the page once the page has loaded, its values passed as
// arguments (never spliced into script text), and answers on the UI thread.
void call_page(BackendState& backend, const core::PageCall& call, PageAnswer answer);

// Runs the calls that waited for the page to load. UI thread.
void page_loaded(BackendState& backend);
// The page is gone and another is loading: later calls wait for it. UI thread.
void page_lost(BackendState& backend);
// No page will load again: the waiting calls fail with `why`. UI thread.
void page_given_up(BackendState& backend, const std::string& why);

}  // namespace pemi::gtk
