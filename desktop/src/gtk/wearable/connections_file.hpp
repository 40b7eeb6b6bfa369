#pragma once

#include <string>
#include <vector>

#include "core/result.hpp"
#include "core/wearable/wearable_connections.hpp"

namespace pemi::gtk {

// $XDG_CONFIG_HOME/pemi-pet/connections.json: which wearables the user
// connected, never a secret.
std::string connections_file();

// The remembered connections; none when the file is missing or does not read.
std::vector<core::WearableConnection> remembered_connections();

// Replaces the file whole (private to the user), so a reader never sees half of it.
core::Status remember_connections(const std::vector<core::WearableConnection>& connections);

}  // namespace pemi::gtk
