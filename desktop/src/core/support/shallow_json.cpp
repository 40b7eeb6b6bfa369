#include "core/support/shallow_json.hpp"

namespace pemi::core {
namespace {

using nlohmann::json;

// The page's messages and the door's requests nest three levels deep.
constexpr int MAX_MESSAGE_DEPTH = 16;

}  // namespace

json parse_shallow(std::string_view message) {
    bool too_deep = false;
    // Discarding every value from the first one too deep on keeps the
    // parsed tree shallow; the message is rejected as a whole after.
    json parsed = json::parse(
        message,
        [&too_deep](int depth, json::parse_event_t, json&) {
            too_deep = too_deep || depth > MAX_MESSAGE_DEPTH;
            return !too_deep;
        },
        false);
    if (too_deep) return json(json::value_t::discarded);
    return parsed;
}

}  // namespace pemi::core
