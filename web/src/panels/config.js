// Settings of the panels.

import { SERVICE_ORIGIN } from '../config.js';
import { serviceDomain } from '../lib/endpoint.js';

export { SERVICE_ORIGIN };
// Its domain, named in the chat footer and on the mode chip.
export const SERVICE_DOMAIN = serviceDomain(SERVICE_ORIGIN);
// The local model server, when the user opts into on-device answers.
export const OLLAMA = 'http://localhost:11434';
