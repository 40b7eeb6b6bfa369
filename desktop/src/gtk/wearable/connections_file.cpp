#include "gtk/wearable/connections_file.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>

#include "config/identity.hpp"

namespace pemi::gtk {
namespace {

// A few connections are a few hundred bytes.
constexpr gsize MAX_CONNECTIONS_BYTES = 64 * 1024;

std::string folder() {
    gchar* path = g_build_filename(g_get_user_config_dir(),
                                   std::string(config::PACKAGE_NAME).c_str(), nullptr);
    std::string text(path);
    g_free(path);
    return text;
}

}  // namespace

std::string connections_file() {
    gchar* path = g_build_filename(folder().c_str(), "connections.json", nullptr);
    std::string text(path);
    g_free(path);
    return text;
}

std::vector<core::WearableChoice> remembered_connections() {
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(connections_file().c_str(), &contents, &length, nullptr)) return {};
    const std::string text(contents, std::min(length, MAX_CONNECTIONS_BYTES + 1));
    g_free(contents);
    return core::choices_from(text);
}

core::Status remember_connections(const std::vector<core::WearableChoice>& choices) {
    const auto where = folder();
    if (g_mkdir_with_parents(where.c_str(), 0700) != 0) return core::fail("cannot make " + where);
    const auto text = core::choices_text(choices);
    GError* error = nullptr;
    if (!g_file_set_contents_full(connections_file().c_str(), text.data(),
                                  static_cast<gssize>(text.size()), G_FILE_SET_CONTENTS_CONSISTENT,
                                  0600, &error)) {
        std::string why = error->message;
        g_error_free(error);
        return core::fail("cannot remember the connection: " + why);
    }
    return core::done();
}

}  // namespace pemi::gtk
