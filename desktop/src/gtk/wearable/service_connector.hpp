#pragma once

#include <memory>

#include "core/wearable/wearable_services.hpp"
#include "gtk/wearable/wearable_connector.hpp"

namespace pemi::gtk {

// A service the user signed in to (Oura, WHOOP): its sign-in from the Secret
// Service, refreshed when it expires, and its latest day polled on
// core::PollSchedule. A sign-in the service refuses after a refresh is
// "signed out", reported once, and never asked again.
std::unique_ptr<WearableConnector> make_service_connector(const core::WearableService& service,
                                                          ConnectorReported reported);

}  // namespace pemi::gtk
