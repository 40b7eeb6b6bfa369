#include "gtk/wearable/connections_file.hpp"

#include <glib.h>

#include "config/identity.hpp"
#include "gtk/support/private_file.hpp"

namespace pemi::gtk {
std::string connections_file() {
    gchar* path =
        g_build_filename(g_get_user_config_dir(), std::string(config::PACKAGE_NAME).c_str(),
                         "connections.json", nullptr);
    std::string text(path);
    g_free(path);
    return text;
}

std::vector<core::WearableConnection> remembered_connections() {
    const auto text = read_small_file(connections_file(), core::MAX_CONNECTIONS_BYTES);
    return text ? core::connections_from(*text) : std::vector<core::WearableConnection>{};
}

core::Status remember_connections(const std::vector<core::WearableConnection>& connections) {
    return write_private_file(connections_file(), core::connections_text(connections));
}

}  // namespace pemi::gtk
