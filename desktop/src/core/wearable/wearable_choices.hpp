#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.hpp"
#include "core/wearable/wearable_services.hpp"

namespace pemi::core {

// One connection the user made: a service, and for Gadgetbridge the exported
// database's absolute path. Never a secret.
struct WearableChoice {
    Wearable wearable;
    std::string path;
    bool operator==(const WearableChoice&) const = default;
};

// The remembered connections' file text, and back. A text that does not read
// gives none; unknown services are left out.
std::string choices_text(const std::vector<WearableChoice>& choices);
std::vector<WearableChoice> choices_from(std::string_view text);

// `choices` with `choice` in place of any earlier one for its service, or without `wearable`.
std::vector<WearableChoice> with_choice(std::vector<WearableChoice> choices, WearableChoice choice);
std::vector<WearableChoice> without(std::vector<WearableChoice> choices, Wearable wearable);

}  // namespace pemi::core
