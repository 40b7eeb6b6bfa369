#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "core/app/context.hpp"
#include "core/result.hpp"

namespace pemi_pet {

// The XDG autostart entry the desktop session starts Pemi from:
// <config home>/autostart/<bundle id>.desktop. The config home is
// `config_home` ($XDG_CONFIG_HOME) when it is an absolute path, else
// <home>/.config; without either there is no place for it.
pemi::core::Result<std::filesystem::path> autostart_file(std::string_view config_home,
                                                         std::string_view home,
                                                         std::string_view bundle_identifier);

// `executable` as one argument of a desktop entry's Exec key, quoted and
// escaped as that key requires. An empty path, or one holding a control
// character, has no such form.
pemi::core::Result<std::string> exec_argument(std::string_view executable);

// The entry's text: a desktop entry that runs `executable` with no arguments.
pemi::core::Result<std::string> autostart_entry(const pemi::core::Identity& identity,
                                                std::string_view executable);

// Writes the entry (whole or not at all), creating its directory; or removes
// it, which is done when it is already gone. Nothing else is touched.
pemi::core::Status write_autostart(const std::filesystem::path& file, std::string_view entry);
pemi::core::Status remove_autostart(const std::filesystem::path& file);

// Switches autostart on or off for this executable, from the environment
// (XDG_CONFIG_HOME, HOME), and says what it did on `out`.
pemi::core::Status set_autostart(bool on, const pemi::core::Identity& identity, std::ostream& out);

}  // namespace pemi_pet
