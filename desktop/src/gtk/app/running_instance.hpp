#pragma once

#include <string>

namespace pemi::gtk {

// Whether a pet already holds `application_id` on the session bus: a start
// that finds one only presents that pet, and has nothing to set up. Asked
// from a child process, so that this one starts no D-Bus thread before its
// environment is settled. False when it cannot tell.
bool another_instance_runs(const std::string& application_id);

}  // namespace pemi::gtk
