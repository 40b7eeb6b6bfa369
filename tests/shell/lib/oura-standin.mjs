// Oura as its public documentation describes it: sign-in with PKCE, and
// daily_readiness, which answers the service's current readiness records.

import { answerData, serviceState } from './oauth-standin.mjs';

export const OURA_REDIRECT = 'http://127.0.0.1:47920/oura';

const READINESS = '/v2/usercollection/daily_readiness';

// Oura's readiness record for `day` with `score` (null: not computed yet).
export function ouraReadiness(day, score) {
  return {
    id: `readiness-${day}`,
    day,
    score,
    temperature_deviation: -0.1,
    temperature_trend_deviation: 0.05,
    timestamp: `${day}T07:10:00+01:00`,
    contributors: {
      activity_balance: 80, body_temperature: 95, hrv_balance: 78, previous_day_activity: 70,
      previous_night: 85, recovery_index: 90, resting_heart_rate: 88, sleep_balance: 75, sleep_regularity: null,
    },
  };
}

// → { service (its state; `readiness` is what it answers), answer(url,
//     request, response, seen): false for an address not Oura's data }
export function ouraStandIn() {
  const service = serviceState('oura', {
    authorize: '/oauth/authorize', token: '/oauth/token', redirect: OURA_REDIRECT, scopes: 'daily heartrate personal', pkce: true, rotate: false,
  });
  service.readiness = [ouraReadiness(new Date().toISOString().slice(0, 10), 82)];
  const answer = (url, request, response, seen) => {
    if (url.pathname !== READINESS || request.method !== 'GET') return false;
    answerData(service, url.pathname, () => ({ status: 200, body: { data: service.readiness, next_token: null } }), request, response, seen);
    return true;
  };
  return { service, answer };
}
