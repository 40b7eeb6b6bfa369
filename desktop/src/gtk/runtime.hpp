#pragma once

#include <memory>

#include "core/app.hpp"

namespace pemi::gtk {

// The GTK 3 + WebKitGTK runtime. `--automation` lets WebKitWebDriver drive
// the pet window's web view; without it no automation or inspector is possible.
std::unique_ptr<core::Runtime> make_runtime(int argc, char** argv);

}  // namespace pemi::gtk
