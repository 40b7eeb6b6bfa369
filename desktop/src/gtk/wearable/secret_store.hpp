#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/result.hpp"
#include "core/wearable/oauth.hpp"
#include "core/wearable/wearable_services.hpp"

namespace pemi::gtk {

// What the desktop's Secret Service keeps for one wearable: one item,
// labelled for the user, found by the attributes "application" = "pemi-pet"
// and "wearable" = the wearable's name. Never written anywhere else.
struct WearableSecrets {
    std::string client_id;
    std::string client_secret;
    core::Tokens tokens;
};

// Synchronous, for `pemi-pet connect` and `disconnect`, which have nothing
// else to do meanwhile. Each fails with a line for the user when there is no
// Secret Service on the session bus (or it refuses), so nothing is ever kept
// in plain text instead.
core::Status check_secret_service();
core::Status store_secrets(core::Wearable wearable, const WearableSecrets& secrets);
core::Result<std::optional<WearableSecrets>> lookup_secrets(core::Wearable wearable);
core::Status clear_secrets(core::Wearable wearable);

// Asynchronous, for the running pet, on the main loop. `done` is called
// once, unless `alive` has expired by then.
using SecretsFound = std::function<void(core::Result<std::optional<WearableSecrets>>)>;
using SecretsStored = std::function<void(core::Status)>;
void lookup_secrets_async(core::Wearable wearable, std::weak_ptr<void> alive, SecretsFound done);
void store_secrets_async(core::Wearable wearable, const WearableSecrets& secrets,
                         std::weak_ptr<void> alive, SecretsStored done);

}  // namespace pemi::gtk
