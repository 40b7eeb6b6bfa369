/*
 * Joins fixed pieces of JavaScript with the backend's transport lines, the window's label, one
 * line per named page method and the invoker's op. The order of the pieces is the script's syntax:
 * the object literal of currentWindow opens at the end of CALL and closes at the start of BRIDGE,
 * so the label and the methods must go between them.
 */
#include "core/bridge/bridge_script.hpp"

#include <nlohmann/json.hpp>

#include "core/bridge/bridge_call.hpp"
#include "core/bridge/bridge_operations.hpp"

namespace pemi::core {
namespace {

constexpr std::string_view OPENING = R"JS((function () {
  'use strict';
)JS";

// toJson is bound when the script runs, so a page script that later replaces JSON.stringify does
// not change the messages.
constexpr std::string_view CALL = R"JS(  const toJson = JSON.stringify;

  // Messages go as JSON text: what JSON cannot carry fails here, at once,
  // instead of leaving a promise that never settles.
  function call(op, args) {
    try {
      return Promise.resolve(post(toJson({ op: String(op), args: args === undefined ? {} : args })));
    } catch (error) {
      return Promise.reject(error);
    }
  }

  const currentWindow = Object.freeze({
)JS";

constexpr std::string_view BRIDGE = R"JS(  });

  const bridge = Object.freeze({
    window: Object.freeze({ getCurrent: () => currentWindow }),
    invoke: (command, args) =>
      call(')JS";

constexpr std::string_view CLOSING =
    R"JS(', { command: String(command), args: args === undefined ? {} : args }),
  });

  Object.defineProperty(window, '__PEMI_INTERNALS__', { value: Object.freeze({ call: call }) });
  Object.defineProperty(window, '__PEMI__', { value: bridge });
})();
)JS";

// "    setPosition: (x, y) => call('window.set_position', { x: x, y: y }),\n"
std::string page_method(const BridgeOperation& operation) {
    std::string params;
    std::string members;
    for (const auto param : operation.page_params) {
        if (!params.empty()) {
            params += ", ";
            members += ", ";
        }
        params += param;
        members += std::string(param) + ": " + std::string(param);
    }
    std::string line = "    " + std::string(operation.page_method) + ": (" + params +
                       ") => call('" + std::string(operation.name) + "'";
    // Without parameters the line is scaleFactor: () => call('window.scale_factor'), and call()
    // then sends {} as the args.
    if (!members.empty()) line += ", { " + members + " }";
    return line + "),\n";
}

}  // namespace

std::string bridge_script(std::string_view window_label, std::string_view transport) {
    std::string script(OPENING);
    script += transport;
    script += CALL;
    // dump() quotes and escapes the label, so a quote in it cannot end the literal early.
    script += "    label: " + nlohmann::json(std::string(window_label)).dump() + ",\n";
    for (const auto& operation : bridge_operations())
        if (!operation.page_method.empty()) script += page_method(operation);
    script += BRIDGE;
    // Lands between the quote that ends BRIDGE and the one that starts CLOSING, with no escaping.
    script += INVOKE_OP;
    script += CLOSING;
    return script;
}

}  // namespace pemi::core
