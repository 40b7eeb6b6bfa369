// The panels script: runs after the scene script, chat first, then settings.
// Each module reads pet mode from body.pet and reaches the scene only through
// window.Pemi, guarding against its absence (the fallback view).

import { startChat } from './chat.js';
import { startSettings } from './settings.js';

startChat();
startSettings();
