// Build-time settings of the panels, substituted by web/build.mjs through esbuild's define.
/* global __PEMI_SERVICE_ORIGIN__ */

import { serviceDomain } from '../lib/endpoint.js';

// The maker's web service (brief and cloud chat), e.g. "https://talvek.example".
export const SERVICE_ORIGIN = __PEMI_SERVICE_ORIGIN__;
// Its domain, named in the chat footer and on the mode chip.
export const SERVICE_DOMAIN = serviceDomain(SERVICE_ORIGIN);
// The local model server, when the user opts into on-device answers.
export const OLLAMA = 'http://localhost:11434';
