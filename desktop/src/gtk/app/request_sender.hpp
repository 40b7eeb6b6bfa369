#pragma once

#include <string>
#include <string_view>

#include "core/app/runtime.hpp"
#include "core/result.hpp"

namespace pemi::gtk {

// Hands `request` to the instance that holds `application_id` on the session
// bus and waits for its answer, which it prints on this process's standard
// output and error. Returns its exit status; fails when no instance runs (or
// there is no session bus). With `until_ended`, a request that ends the instance,
// the instance is sent SIGTERM instead where the bus names its process (so a
// held-up main loop cannot keep it), and this returns once the instance has
// left the bus, and fails when it has not in time.
// With `not_running_is_fine`, no instance is status 0.
core::Result<int> send_to_running_app(const std::string& application_id, std::string_view request,
                                      core::SendOptions options);

}  // namespace pemi::gtk
