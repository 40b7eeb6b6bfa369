// WHOOP as its public documentation describes it: sign-in without PKCE whose
// refresh hands out a new refresh token, the latest cycle, and its recovery.

import { answerData, serviceState } from './oauth-standin.mjs';

export const WHOOP_REDIRECT = 'https://127.0.0.1/pemi-pet/whoop';

const CYCLE = '/developer/v2/cycle';
const RECOVERY = /^\/developer\/v2\/cycle\/(\d+)\/recovery$/;

// WHOOP's recovery of `cycleId`: scored with `score`, or in another state
// (PENDING_SCORE, UNSCORABLE) without one.
export function whoopRecovery(cycleId, scoreState, score = 44, { calibrating = false } = {}) {
  const recovery = { cycle_id: cycleId, sleep_id: 'b5a1c0de-0000-4000-8000-000000000001', score_state: scoreState };
  if (scoreState === 'SCORED') {
    recovery.score = {
      user_calibrating: calibrating, recovery_score: score, resting_heart_rate: 64,
      hrv_rmssd_milli: 31.8, spo2_percentage: 95.6, skin_temp_celsius: 33.7,
    };
  }
  return recovery;
}

// → { service (its state; `cycle` and `recovery` are what it answers),
//     answer(url, request, response, seen): false for an address not WHOOP's data }
export function whoopStandIn() {
  const service = serviceState('whoop', {
    authorize: '/oauth/oauth2/auth', token: '/oauth/oauth2/token', redirect: WHOOP_REDIRECT,
    scopes: 'read:recovery read:cycles offline', pkce: false, rotate: true,
  });
  service.cycle = { id: 93845, start: new Date().toISOString(), end: null, score_state: 'PENDING_SCORE' };
  service.recovery = whoopRecovery(93845, 'PENDING_SCORE');
  const answer = (url, request, response, seen) => {
    if (request.method !== 'GET') return false;
    if (url.pathname === CYCLE) {
      answerData(service, url.pathname, () => ({ status: 200, body: { records: service.cycle ? [service.cycle] : [], next_token: null } }), request, response, seen);
      return true;
    }
    const recovery = url.pathname.match(RECOVERY);
    if (!recovery) return false;
    const fallback = () => (service.recovery && String(service.recovery.cycle_id) === recovery[1]
      ? { status: 200, body: service.recovery }
      : { status: 404, body: { message: 'no recovery for this cycle' } });
    answerData(service, url.pathname, fallback, request, response, seen);
    return true;
  };
  return { service, answer };
}
