/*
 * Switches starting with the desktop session on or off by writing or removing one desktop entry.
 * set_autostart drives the rest: it works out the entry's path from the environment, then either
 * removes that file or finds the running executable, composes the text and writes it. Each step
 * returns a result, and the first failure ends the run before the message of success is printed.
 */
#include "main/autostart.hpp"

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <system_error>

namespace pemi_pet {

namespace core = pemi::core;
namespace fs = std::filesystem;

namespace {

// Characters that make an Exec argument need quotes, and those that must be
// escaped inside the quotes.
constexpr std::string_view RESERVED = " \t\n\"'\\><~|&;$*?#()`";
constexpr std::string_view ESCAPED_IN_QUOTES = "\"`$\\";

// Turns an unset variable into an empty string, which autostart_file treats like any other path
// that is not absolute.
std::string_view env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

core::Result<std::string> this_executable() {
    std::error_code error;
    // On Linux this link leads to the running binary itself, so the entry does not depend on how
    // the program was called or on PATH.
    const auto path = fs::read_symlink("/proc/self/exe", error);
    if (error) return core::fail("cannot tell where this program lies: " + error.message());
    return path.string();
}

}  // namespace

core::Result<fs::path> autostart_file(std::string_view config_home, std::string_view home,
                                      std::string_view bundle_identifier) {
    fs::path base;
    // An empty or relative value fails this test and falls through to the home directory: "conf"
    // with home "/home/u" gives the base "/home/u/.config".
    if (fs::path(config_home).is_absolute()) {
        base = config_home;
    } else if (fs::path(home).is_absolute()) {
        base = fs::path(home) / ".config";
    } else {
        return core::fail("neither XDG_CONFIG_HOME nor HOME names a directory");
    }
    return base / "autostart" / (std::string(bundle_identifier) + ".desktop");
}

// Escapes in two layers, from the inside out: first for the quoted argument, then for the string
// value that holds it. A reader of the entry undoes them in the opposite order, so the two loops
// cannot be swapped or merged carelessly.
core::Result<std::string> exec_argument(std::string_view executable) {
    if (executable.empty()) return core::fail("the program has no path");
    std::string quoted;
    bool needs_quotes = false;
    for (const char c : executable) {
        // Where char is signed, the bytes of a UTF-8 letter are negative and would count as below
        // 0x20 without the cast.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return core::fail("the program's path holds a control character");
        // Every character in ESCAPED_IN_QUOTES is also in RESERVED, so a backslash is never added
        // without the surrounding quotes. Keep that true when changing either list.
        needs_quotes = needs_quotes || RESERVED.find(c) != std::string_view::npos;
        if (ESCAPED_IN_QUOTES.find(c) != std::string_view::npos) quoted += '\\';
        // A percent sign begins a field code in Exec, so a literal one is doubled: "/opt/50%/pet"
        // becomes "/opt/50%%/pet".
        if (c == '%') quoted += '%';
        quoted += c;
    }
    if (needs_quotes) quoted = '"' + quoted + '"';
    // The key's value is a string, in which a backslash is itself escaped.
    std::string value;
    // For the path /a $b the first pass gives "/a \$b" with its quotes, and this one gives "/a
    // \\$b". A single backslash in the path ends up as four.
    for (const char c : quoted) {
        if (c == '\\') value += '\\';
        value += c;
    }
    return value;
}

core::Result<std::string> autostart_entry(const core::Identity& identity,
                                          std::string_view executable) {
    PEMI_TRY(exec, exec_argument(executable));
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Version=1.4\n"
           "Name=" +
           identity.product_name +
           "\n"
           "Comment=" +
           identity.description +
           "\n"
           "Exec=" +
           exec +
           "\n"
           "Icon=" +
           identity.bundle_identifier +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

core::Status write_autostart(const fs::path& file, std::string_view entry) {
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error)
        return core::fail("cannot make " + file.parent_path().string() + ": " + error.message());
    // Written beside it and renamed over it, so the session never reads half an entry.
    const fs::path partial = file.string() + ".partial";
    {
        // The inner block closes the stream before the rename, so the file is complete when it
        // takes its final name.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << entry;
        // Flushing brings a late write error, such as a full disk, into the stream's state before
        // it is tested. A failed open shows up in the same test.
        out.flush();
        if (!out) {
            fs::remove(partial, error);
            return core::fail("cannot write " + partial.string());
        }
    }
    // Both names lie in one directory, hence normally on one file system, where a rename replaces
    // the old entry in a single step.
    fs::rename(partial, file, error);
    if (error) {
        // A second error code keeps the rename's own error for the message below.
        std::error_code ignored;
        fs::remove(partial, ignored);
        return core::fail("cannot write " + file.string() + ": " + error.message());
    }
    return core::done();
}

core::Status remove_autostart(const fs::path& file) {
    std::error_code error;
    // Removing a file that does not exist returns false but sets no error, so switching off twice
    // succeeds.
    fs::remove(file, error);
    if (error) return core::fail("cannot remove " + file.string() + ": " + error.message());
    return core::done();
}

core::Status set_autostart(bool on, const core::Identity& identity, std::ostream& out) {
    PEMI_TRY(file, autostart_file(env("XDG_CONFIG_HOME"), env("HOME"), identity.bundle_identifier));
    if (!on) {
        PEMI_TRY(remove_autostart(file));
        out << identity.product_name << " will no longer start with your desktop session."
            << std::endl;
        return core::done();
    }
    // Looked up just for switching on; removal needs nothing but the entry's path.
    PEMI_TRY(executable, this_executable());
    PEMI_TRY(entry, autostart_entry(identity, executable));
    PEMI_TRY(write_autostart(file, entry));
    out << identity.product_name << " will start with your desktop session (" << file.string()
        << ")." << std::endl;
    return core::done();
}

}  // namespace pemi_pet
