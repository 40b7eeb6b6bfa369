#pragma once

#include <span>
#include <string>
#include <string_view>

namespace pemi::core {

enum class Wearable { oura, whoop, gadgetbridge };

// How a service hands its authorization code back.
enum class Redirect {
    none,      // no sign-in: a file the user points at
    loopback,  // caught on a one-shot listener on 127.0.0.1
    pasted,    // the browser lands on an address that does not load; the user pastes it
};

// Everything Pemi assumes about one service's addresses, in one place.
struct WearableService {
    Wearable wearable;
    std::string_view name;        // the command line's word and the fed record's source
    std::string_view shown_name;  // as the user reads it
    std::string_view authorize;   // the browser's sign-in address
    std::string_view token;       // the token endpoint
    std::string_view scopes;      // space-separated
    std::string_view api;         // the origin and prefix of data requests
    std::string_view redirect;    // the redirect address the user registers
    Redirect redirect_kind = Redirect::none;
    bool pkce = false;
};

std::span<const WearableService> wearable_services();
// nullptr when no service has that name.
const WearableService* find_wearable(std::string_view name);
const WearableService& wearable_service(Wearable wearable);

// `address` with its scheme, host and port replaced by `origin` (such as
// "http://127.0.0.1:47931"): a stand-in's address, for the loopback test build only.
std::string with_origin(std::string_view address, std::string_view origin);

}  // namespace pemi::core
