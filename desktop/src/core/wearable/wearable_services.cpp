/*
 * Keeps one fixed table of the services and looks rows up in it by name or by enumerator. Results
 * refer to the table itself, which lasts as long as the program, so callers may hold on to them.
 * with_origin does not use the table and works on whatever address it is given.
 */
#include "core/wearable/wearable_services.hpp"

#include <algorithm>
#include <array>

namespace pemi::core {

namespace {

// What each service's public documentation says; docs/wearables.md lists the same.
constexpr std::array<WearableService, 3> WEARABLE_SERVICES = {{
    {Wearable::oura, "oura", "Oura", "https://cloud.ouraring.com/oauth/authorize",
     "https://api.ouraring.com/oauth/token", "daily heartrate personal",
     "https://api.ouraring.com/v2/usercollection", "http://127.0.0.1:47920/oura",
     Redirect::loopback, true},
    // WHOOP takes only https redirect addresses: the browser lands on one that
    // does not load, and the user pastes it.
    {Wearable::whoop, "whoop", "WHOOP", "https://api.prod.whoop.com/oauth/oauth2/auth",
     "https://api.prod.whoop.com/oauth/oauth2/token", "read:recovery read:cycles offline",
     "https://api.prod.whoop.com/developer/v2", "https://127.0.0.1/pemi-pet/whoop",
     Redirect::pasted, false},
    {Wearable::gadgetbridge, "gadgetbridge", "Gadgetbridge", "", "", "", "", "", Redirect::none,
     false},
}};

}  // namespace

std::span<const WearableService> wearable_services() { return WEARABLE_SERVICES; }

const WearableService* find_wearable(std::string_view name) {
    // Exact and case-sensitive: "oura" is found, the shown name "Oura" is not.
    const auto found = std::ranges::find(WEARABLE_SERVICES, name, &WearableService::name);
    return found == WEARABLE_SERVICES.end() ? nullptr : &*found;
}

const WearableService& wearable_service(Wearable wearable) {
    // The result is dereferenced without a check for the end, so every enumerator must keep its
    // row in the table.
    return *std::ranges::find(WEARABLE_SERVICES, wearable, &WearableService::wearable);
}

std::string with_origin(std::string_view address, std::string_view origin) {
    const auto scheme_end = address.find("://");
    if (scheme_end == std::string_view::npos) return std::string(address);
    const auto rest = address.find_first_of("/?#", scheme_end + 3);
    while (origin.ends_with('/')) origin.remove_suffix(1);
    std::string replaced(origin);
    if (rest != std::string_view::npos) replaced += address.substr(rest);
    return replaced;
}

}  // namespace pemi::core
