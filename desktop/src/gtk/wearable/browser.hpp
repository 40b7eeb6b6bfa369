#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace pemi::gtk {

// Opens `address` in the user's browser with xdg-open, found on PATH and
// started with the address as its argument (no shell). Whatever becomes of
// that, `notes` gets the address, so the user can open it by hand.
void open_in_browser(const std::string& address, std::string_view service, std::ostream& notes);

}  // namespace pemi::gtk
