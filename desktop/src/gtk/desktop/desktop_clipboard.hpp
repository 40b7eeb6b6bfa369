#pragma once

#include "core/clipboard.hpp"

namespace pemi::gtk {

// The X clipboard of the display the pet runs on.
class DesktopClipboard final : public core::Clipboard {
public:
    void read_image(ImageAnswer answer) override;
};

}  // namespace pemi::gtk
