/*
 * Asks a compositor for its globals over a private connection and notes whether the layer shell is
 * among them. A failed connection, registry or roundtrip counts as a no.
 */
#include "gtk/window/layer/wayland_probe.hpp"

#include <wayland-client.h>

#include <cstring>
#include <memory>

namespace pemi::gtk {
namespace {

constexpr const char* LAYER_SHELL_INTERFACE = "zwlr_layer_shell_v1";

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, LAYER_SHELL_INTERFACE) == 0) *static_cast<bool*>(data) = true;
}

void on_global_remove(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener REGISTRY_LISTENER{on_global, on_global_remove};

}  // namespace

bool wayland_offers_layer_shell() {
    std::unique_ptr<wl_display, decltype(&wl_display_disconnect)> display(
        wl_display_connect(nullptr), wl_display_disconnect);
    if (!display) return false;
    // Declared after `display`, so it is destroyed first: the proxy must go before its connection
    // closes.
    std::unique_ptr<wl_registry, decltype(&wl_registry_destroy)> registry(
        wl_display_get_registry(display.get()), wl_registry_destroy);
    if (!registry) return false;
    bool offered = false;
    wl_registry_add_listener(registry.get(), &REGISTRY_LISTENER, &offered);
    // The roundtrip dispatches the globals announced so far, so `offered` is settled when it
    // returns.
    if (wl_display_roundtrip(display.get()) < 0) return false;
    return offered;
}

}  // namespace pemi::gtk
