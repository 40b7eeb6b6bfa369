/*
 * Gathers the configured identity, window, policy and capability grants, together with the
 * caller's page, into the one Context that the runtime and the autostart command draw on.
 */
#include "main/static_context.hpp"

#include "config/capability_grants.hpp"
#include "config/identity.hpp"

namespace pemi_pet {

pemi::core::Context static_context(const pemi::core::EmbeddedPage& page) {
    namespace config = pemi::config;
    // Each value feeds the next: service origin, domain, bundle identifier, application id. A
    // changed origin therefore reaches the identity as well as the policy, which is built from the
    // same origin.
    const auto domain = config::maker_domain(config::service_origin());
    const auto bundle = config::bundle_identifier(domain, config::PACKAGE_NAME);
    return {
        .identity = {.product_name = std::string(config::PRODUCT_NAME),
                     .version = std::string(config::VERSION),
                     .package_name = std::string(config::PACKAGE_NAME),
                     .authors = std::string(config::AUTHORS),
                     .description = config::description(domain),
                     .bundle_identifier = bundle,
                     .application_id = config::application_id(bundle)},
        .window = config::PET_WINDOW,
        .policy = config::security_policy(config::service_origin()),
        .capability = {.windows = config::CAPABILITY_WINDOWS, .grants = config::CAPABILITY_GRANTS},
        .page = page,
    };
}

}  // namespace pemi_pet
