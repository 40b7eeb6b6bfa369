#pragma once

#include <memory>

#include "core/wearable/wearable_services.hpp"
#include "gtk/wearable/wearable_connector.hpp"

namespace pemi::gtk {

// A service the user signed in to (Oura, WHOOP): its sign-in from the Secret
// Service, refreshed when it expires, and its latest day polled on
// core::PollSchedule. A sign-in the service refuses after a refresh is
// "signed out", reported once, and never asked again. Oura is asked for its
// daily readiness from yesterday to today; WHOOP for its latest cycle, then
// that cycle's recovery, where a 404 is a score not ready yet.
std::unique_ptr<WearableConnector> make_service_connector(const core::WearableService& service,
                                                          ConnectorReported reported);

}  // namespace pemi::gtk
