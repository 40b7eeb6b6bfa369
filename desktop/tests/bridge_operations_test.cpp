#include "core/bridge/bridge_operations.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/capability_grants.hpp"
#include "config/window_config.hpp"
#include "core/bridge/bridge_script.hpp"
#include "core/bridge/grant_check.hpp"

namespace {

TEST(BridgeOperations, EachIsNamedOnceAndGrantedToThePetWindow) {
    const pemi::core::Capability pet{pemi::config::CAPABILITY_WINDOWS,
                                     pemi::config::CAPABILITY_GRANTS};
    // Names and page methods are kept in separate sets because they are separate namespaces: one
    // identifies the operation in messages, the other is a member of the page's window handle.
    std::set<std::string_view> names;
    std::set<std::string_view> methods;
    for (const auto& operation : pemi::core::bridge_operations()) {
        EXPECT_TRUE(pemi::core::is_granted(pet, pemi::config::PET_WINDOW.label, operation.name))
            << operation.name;
        EXPECT_TRUE(names.insert(operation.name).second) << operation.name;
        // An operation may have no page method, and several may, so empty names are left out of
        // the uniqueness check.
        if (!operation.page_method.empty()) {
            EXPECT_TRUE(methods.insert(operation.page_method).second) << operation.page_method;
        }
        // Comparing addresses shows that the lookup returns the table's own entry, not a copy and
        // not an earlier entry of the same name.
        EXPECT_EQ(pemi::core::find_bridge_operation(operation.name), &operation);
    }
}

// The page's view of the table: the handle's members in order, then the
// invoker and the two globals, around the backend's transport.
TEST(BridgeScript, OffersThePageItsWindowHandleAndTheInvokerOverTheTransport) {
    // The label and the transport are passed in, so the test can use a dummy post function and
    // find both again in the script.
    const auto script = pemi::core::bridge_script("pemi", "  const post = (text) => text;\n");
    const std::string parts[] = {
        "  'use strict';\n  const post = (text) => text;\n",
        "  const currentWindow = Object.freeze({\n"
        "    label: \"pemi\",\n"
        "    scaleFactor: () => call('window.scale_factor'),\n"
        "    outerPosition: () => call('window.outer_position'),\n"
        "    outerSize: () => call('window.outer_size'),\n"
        "    currentMonitor: () => call('window.current_monitor'),\n"
        "    availableMonitors: () => call('window.available_monitors'),\n"
        "    setPosition: (x, y) => call('window.set_position', { x: x, y: y }),\n"
        "    setSize: (width, height) => call('window.set_size', { width: width, height: height "
        "}),\n"
        "    setDrawnArea: (whole, bubble) => call('window.set_drawn_area', "
        "{ whole: whole, bubble: bubble }),\n"
        "    clipboardImage: () => call('window.clipboard_image'),\n"
        "    announce: (text) => call('window.announce', { text: text }),\n  });\n",
        "call('invoke', { command: String(command),",
        "Object.defineProperty(window, '__PEMI_INTERNALS__', { value: Object.freeze({ call: call",
        "Object.defineProperty(window, '__PEMI__', { value: bridge });",
    };
    // Each part is searched for on its own. The order of the handle's members is fixed because
    // they form one long part, but the order of the parts among themselves is not checked.
    for (const auto& part : parts) EXPECT_NE(script.find(part), std::string::npos) << part;
}

}  // namespace
