#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "core/wearable/wearable_reading.hpp"
#include "core/wearable/wearable_state.hpp"

namespace pemi::gtk {

// What a connector tells its owner, each time something changes.
struct ConnectorReport {
    core::ConnectionState state = core::ConnectionState::waiting;
    std::optional<core::WearableReading> reading;  // the latest one read, if any
    std::optional<std::int64_t> last_success;      // seconds since the epoch
};

using ConnectorReported = std::function<void(const ConnectorReport& report)>;

// One connected source, reading on its own schedule on the main loop.
// Destroyed, it stops whatever is under way and reports nothing after.
class WearableConnector {
public:
    virtual ~WearableConnector() = default;
    // A reason to look now: the machine woke, or the network came back.
    virtual void poll_now() = 0;
};

}  // namespace pemi::gtk
