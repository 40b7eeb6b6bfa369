// Build-time settings of both page scripts, substituted by web/build.mjs
// through esbuild's define.

// The maker's web service (brief and cloud chat), e.g. "https://talvek.example".
export const SERVICE_ORIGIN = __PEMI_SERVICE_ORIGIN__;
