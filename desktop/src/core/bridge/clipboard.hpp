#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/result.hpp"

namespace pemi::core {

// The desktop's clipboard as the page reaches it. A paste in the web view
// carries no image data on every platform, so the page asks for it here.
class Clipboard {
public:
    // A data URL of the image's own type, or nothing when the clipboard holds
    // no image.
    using ImageAnswer = std::function<void(Result<std::optional<std::string>>)>;

    virtual ~Clipboard() = default;

    // Reads the clipboard's image and answers later on the UI thread; never
    // blocks or runs a nested main loop, and gives up after a short while when
    // the clipboard's owner does not answer. UI thread only.
    virtual void read_image(ImageAnswer answer) = 0;
};

}  // namespace pemi::core
