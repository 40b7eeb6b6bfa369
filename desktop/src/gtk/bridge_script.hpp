#pragma once

#include <string_view>

namespace pemi::gtk {

// Name of the script message handler the bridge posts to.
inline constexpr std::string_view BRIDGE_HANDLER = "pemi";

// Injected at document start, before any page script and outside the page's
// policy. Every call becomes one message, the JSON text of {op, args}; the
// native side checks each op and settles the message's promise.
inline constexpr std::string_view BRIDGE_SCRIPT = R"JS((function () {
  'use strict';
  const handler = window.webkit.messageHandlers.pemi;
  const post = handler.postMessage.bind(handler);
  const toJson = JSON.stringify;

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
    label: 'pemi',
    scaleFactor: () => call('window.scale_factor'),
    outerPosition: () => call('window.outer_position'),
    outerSize: () => call('window.outer_size'),
    currentMonitor: () => call('window.current_monitor'),
    setPosition: (x, y) => call('window.set_position', { x: x, y: y }),
    setSize: (width, height) => call('window.set_size', { width: width, height: height }),
  });

  const bridge = Object.freeze({
    window: Object.freeze({ getCurrent: () => currentWindow }),
    invoke: (command, args) =>
      call('invoke', { command: String(command), args: args === undefined ? {} : args }),
  });

  Object.defineProperty(window, '__PEMI_INTERNALS__', { value: Object.freeze({ call: call }) });
  Object.defineProperty(window, '__PEMI__', { value: bridge });
})();
)JS";

}  // namespace pemi::gtk
