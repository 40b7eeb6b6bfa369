#pragma once

#include <string>
#include <string_view>

#include "core/result.hpp"

namespace pemi::gtk {

// One line from standard input, never from the command line, where any
// process could read it. On a terminal, `prompt` is shown first on standard
// error; piped input is read as it comes. Blank or missing input fails,
// naming `what`.
core::Result<std::string> ask_line(std::string_view prompt, std::string_view what);

// The same for a secret: on a terminal, typed without echo.
core::Result<std::string> ask_secret(std::string_view prompt, std::string_view what);

}  // namespace pemi::gtk
