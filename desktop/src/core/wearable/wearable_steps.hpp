#pragma once

#include <optional>
#include <string>

#include "core/result.hpp"
#include "core/wearable/wearable_services.hpp"

namespace pemi::core {

// What `pemi-pet connect` and `pemi-pet disconnect` do in their own process,
// before the running pet hears of it: secrets never travel to the pet in a
// request, which any process of the user can watch on the session bus.
class WearableSteps {
public:
    virtual ~WearableSteps() = default;
    // Signs in to `service`, asking on the terminal (or standard input) for
    // what it needs, keeps the secrets in the desktop's Secret Service and
    // remembers the connection. `path`: Gadgetbridge's exported database.
    // Returns the line that tells the user what was done.
    virtual Result<std::string> connect(const WearableService& service,
                                        const std::optional<std::string>& path) = 0;
    // Forgets the connection. Returns the first words for the user.
    virtual Result<std::string> disconnect(const WearableService& service) = 0;
    // Once the running pet stopped reading `service` (or none runs): removes
    // its secrets, so a refresh the pet had under way cannot keep them again.
    // Returns the rest of what the user is told, if anything.
    virtual Result<std::string> remove_sign_in(const WearableService& service) = 0;
};

}  // namespace pemi::core
