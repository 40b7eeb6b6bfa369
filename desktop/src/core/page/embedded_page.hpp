#pragma once

#include "core/page/assets.hpp"

namespace pemi::core {

// The page and Three.js, compressed into the executable by the asset embedder.
EmbeddedPage embedded_page();

}  // namespace pemi::core
