#pragma once

#include "shell/assets.hpp"

namespace pemi {

// The page and Three.js, compressed into the executable by the asset embedder.
EmbeddedPage embedded_page();

}  // namespace pemi
