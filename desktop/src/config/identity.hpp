#pragma once

#include <string>
#include <string_view>

namespace pemi::config {

inline constexpr std::string_view PRODUCT_NAME = "Pemi";
inline constexpr std::string_view VERSION = "0.1.0";
inline constexpr std::string_view PACKAGE_NAME = "pemi-pet";
inline constexpr std::string_view AUTHORS = "Talvek";
// Under desktop/, for packaging.
inline constexpr std::string_view BUNDLE_ICONS[] = {"icons/32x32.png", "icons/128x128.png",
                                                    "icons/128x128@2x.png", "icons/icon.icns",
                                                    "icons/icon.ico"};

// Set by the build (PEMI_SERVICE_ORIGIN): the maker's web service, scheme and host.
// Defined in service_origin.cpp, which each executable compiles with its own origin.
std::string_view service_origin();

// "https://talvek.example" -> "talvek.example"; the port, if any, is dropped.
std::string maker_domain(std::string_view origin);
// "talvek.example" + "pemi-pet" -> "example.talvek.pemi-pet"
std::string bundle_identifier(std::string_view domain, std::string_view package);
// The bundle identifier as a desktop application id (a D-Bus name): an element
// may not begin with a digit, so such an element gets a leading underscore.
// "1.0.0.127.pemi-pet" -> "_1._0._0._127.pemi-pet"
std::string application_id(std::string_view bundle_identifier);
std::string description(std::string_view domain);

}  // namespace pemi::config
