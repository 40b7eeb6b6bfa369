/*
 * Loads and replaces whole files in one blocking GLib call each, copying GLib's buffers into C++
 * types and freeing them.
 */
#include "gtk/support/private_file.hpp"

#include <glib.h>
#include <glib/gstdio.h>

namespace pemi::gtk {

std::optional<std::string> read_small_file(const std::string& path, std::size_t limit) {
    gchar* contents = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(path.c_str(), &contents, &length, nullptr)) return std::nullopt;
    std::optional<std::string> text;
    // A file of exactly `limit` bytes still passes; giving the length keeps a zero byte inside
    // from ending the text early.
    if (length <= limit) text.emplace(contents, length);
    g_free(contents);
    return text;
}

core::Status write_private_file(const std::string& path, std::string_view text) {
    gchar* dirname = g_path_get_dirname(path.c_str());
    const std::string folder(dirname);
    g_free(dirname);
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return core::fail("cannot make " + folder);
    GError* error = nullptr;
    // GLib writes a temporary file and renames it over `path`, so a failed write leaves the old
    // contents in place.
    if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
        std::string why = error->message;
        g_error_free(error);
        return core::fail("cannot write " + path + ": " + why);
    }
    return core::done();
}

}  // namespace pemi::gtk
