/*
 * Builds the paths of the pet's own files and reads and writes those files whole. Reads go through
 * one descriptor and are bounded by a byte limit; read_small_file is the same read with the reason
 * for a failure dropped. Writes make the folder first, then replace the file in one step, and hand
 * back GLib's own words when that fails.
 */
#include "gtk/support/private_file.hpp"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "config/identity.hpp"

namespace pemi::gtk {

namespace {

// Closes the descriptor on each return path of read_regular_file; the -1 of a failed open is left
// alone.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) close(fd);
    }
};

std::string pet_file_path(const gchar* base, std::string_view name) {
    gchar* path = g_build_filename(base, std::string(config::PACKAGE_NAME).c_str(),
                                   std::string(name).c_str(), nullptr);
    std::string text(path);
    g_free(path);
    return text;
}

}  // namespace

std::string config_file_path(std::string_view name) {
    return pet_file_path(g_get_user_config_dir(), name);
}

std::string state_file_path(std::string_view name) {
    return pet_file_path(g_get_user_state_dir(), name);
}

core::Result<std::string> read_regular_file(const std::string& path, std::size_t limit,
                                            std::string_view limit_words) {
    // Opened without waiting, then checked through the descriptor: a FIFO or
    // device put in the file's place is refused, not waited on, and nothing
    // can be swapped in between the check and the read.
    const Descriptor file{open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) return core::fail("cannot open " + path);
    struct stat about {};
    if (fstat(file.fd, &about) != 0) return core::fail("cannot open " + path);
    if (!S_ISREG(about.st_mode)) return core::fail(path + " is not a regular file");
    const auto too_large = [&] {
        return core::fail(path + " is larger than " + std::string(limit_words));
    };
    // Refuses early, before a buffer is made. The size can still change after fstat, so the bytes
    // really read are counted again below.
    if (static_cast<std::size_t>(about.st_size) > limit) return too_large();
    // One byte past the limit tells a file that is over it, however it grows.
    std::string text(limit + 1, '\0');
    std::size_t length = 0;
    // read() may give fewer bytes than asked, so it goes on until end of file or a full buffer.
    // With a limit of 4 the buffer holds 5, and a fifth byte means too large.
    while (length < text.size()) {
        const auto got = read(file.fd, text.data() + length, text.size() - length);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return core::fail("cannot read " + path);
        if (got == 0) break;
        length += static_cast<std::size_t>(got);
    }
    if (length > limit) return too_large();
    text.resize(length);
    return text;
}

std::optional<std::string> read_small_file(const std::string& path, std::size_t limit) {
    auto text = read_regular_file(path, limit, "its limit");
    if (!text) return std::nullopt;
    return std::move(*text);
}

core::Status write_private_file(const std::string& path, std::string_view text) {
    gchar* dirname = g_path_get_dirname(path.c_str());
    const std::string folder(dirname);
    g_free(dirname);
    // The mode applies to folders made here; one that already exists keeps its own.
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return core::fail("cannot make " + folder);
    GError* error = nullptr;
    if (!g_file_set_contents_full(path.c_str(), text.data(), static_cast<gssize>(text.size()),
                                  G_FILE_SET_CONTENTS_CONSISTENT, 0600, &error)) {
        std::string why = error->message;
        g_error_free(error);
        return core::fail("cannot write " + path + ": " + why);
    }
    return core::done();
}

}  // namespace pemi::gtk
