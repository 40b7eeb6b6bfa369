/*
 * Loads and saves the list of connected wearables as one small file in the pet's configuration
 * folder, leaving the format to core.
 */
#include "gtk/wearable/connections_file.hpp"

#include "gtk/support/private_file.hpp"

namespace pemi::gtk {
std::string connections_file() { return config_file_path("connections.json"); }

std::vector<core::WearableConnection> remembered_connections() {
    // A file over the size limit also counts as no connections.
    const auto text = read_small_file(connections_file(), core::MAX_CONNECTIONS_BYTES);
    return text ? core::connections_from(*text) : std::vector<core::WearableConnection>{};
}

core::Status remember_connections(const std::vector<core::WearableConnection>& connections) {
    return write_private_file(connections_file(), core::connections_text(connections));
}

}  // namespace pemi::gtk
