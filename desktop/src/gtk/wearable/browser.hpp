#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace pemi::gtk {

// Opens `address` in the user's browser with xdg-open, found on PATH and
// started with the address as its argument (no shell). Whatever becomes of
// that, `notes` gets the address, so the user can open it by hand.
// The address is on a command line that other users can read: every way to
// a browser ends in one (GIO's launch does too, and so does the desktop
// portal, which starts the browser itself), short of one the bus starts. It
// holds no secret: with its state a stranger can spoil the sign-in, or at
// worst have the pet connected to an account of their own, never reach the
// user's.
void open_in_browser(const std::string& address, std::string_view service, std::ostream& notes);

}  // namespace pemi::gtk
