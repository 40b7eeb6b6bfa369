// Build-time settings, substituted by web/build.mjs through esbuild's define.
/* global __PEMI_SERVICE_ORIGIN__, __PEMI_DEBUG_HOOKS__ */

// The maker's web service (brief and cloud chat), e.g. "https://talvek.example".
export const SERVICE_ORIGIN = __PEMI_SERVICE_ORIGIN__;

// True only in test builds (`--debug-hooks`); see publishDebugHook in main.js.
export const DEBUG_HOOKS = __PEMI_DEBUG_HOOKS__;
