// A wearable service's answer, or an address pasted as the sign-in's way back,
// as the service, a proxy's error page or a stranger might write it: the same
// bytes go through every reader. Beyond crashes, sanitizer reports and
// uncaught exceptions it holds the readers to their promises: a recovery only
// with a score and within 0 to 100, metrics only of the fed record's names
// and finite, tokens that fit in a header, and refusals that never repeat the
// input.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/wearable/oauth.hpp"
#include "core/wearable/wearable_reading.hpp"
#include "core/wearable/wearable_services.hpp"
#include "fuzz_check.hpp"

namespace {

using pemi_fuzz::expect;
using namespace pemi::core;

constexpr std::int64_t NOW = 1797577200;  // 2026-12-18 07:00 UTC
constexpr std::string_view STATE = "St4te-x";
// Longer than any refusal's own text: an input this long found in one was repeated.
constexpr std::size_t LONGER_THAN_MESSAGES = 160;

void expect_plain_refusal(const Error& error, std::string_view input) {
    expect(!error.message.empty() && error.message.size() < LONGER_THAN_MESSAGES,
           "a refusal is one short line");
    if (input.size() >= LONGER_THAN_MESSAGES)
        expect(error.message.find(input) == std::string::npos, "a refusal never repeats the input");
}

void expect_honest(const WearableReading& reading) {
    const bool scored = reading.score == ScoreState::scored;
    expect(scored == reading.recovery.has_value(), "a recovery exactly when scored");
    if (reading.recovery)
        expect(*reading.recovery >= 0 && *reading.recovery <= 100, "a recovery within 0 to 100");
    if (!scored) expect(reading.metrics.empty(), "nothing to feed without a score");
    for (const auto& [name, value] : reading.metrics) {
        expect(name == "hrv" || name == "rhr" || name == "readiness", "a metric the reader names");
        expect(std::isfinite(value), "a finite metric");
    }
    // The record goes to the page as JSON text: this throws on a bad value.
    expect(!feed_record(reading, "Fuzz").dump().empty(), "the record is JSON text");
}

bool header_text(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return c > ' ' && c < 0x7f; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (const auto oura = read_oura_readiness(text)) {
        if (*oura) {
            expect((*oura)->day.size() == 10, "the day is a date");
            expect((*oura)->score == ScoreState::scored || (*oura)->score == ScoreState::pending,
                   "Oura's day is scored or pending");
            expect_honest(**oura);
        }
    } else {
        expect_plain_refusal(oura.error(), text);
    }

    if (const auto cycle = read_whoop_latest_cycle(text)) {
        if (*cycle) expect(**cycle >= 0, "a cycle id goes into a path as a plain number");
    } else {
        expect_plain_refusal(cycle.error(), text);
    }

    if (const auto recovery = read_whoop_recovery(text, "2026-12-18")) {
        expect(recovery->day == "2026-12-18", "the day asked for");
        expect(recovery->score != ScoreState::none, "WHOOP always says something of its score");
        expect_honest(*recovery);
    } else {
        expect_plain_refusal(recovery.error(), text);
    }

    if (const auto tokens = read_token_answer(text, NOW, "previous")) {
        expect(!tokens->access.empty() && header_text(tokens->access), "an access token to send");
        expect(!tokens->refresh.empty() && header_text(tokens->refresh), "a refresh token to keep");
        expect(tokens->expires_at >= NOW && tokens->expires_at <= NOW + 366 * 24 * 3600,
               "a lifetime within a year");
    } else {
        expect_plain_refusal(tokens.error(), text);
    }
    (void)sign_in_revoked(400, text);

    for (const auto service : {Wearable::oura, Wearable::whoop}) {
        const auto& redirect = wearable_service(service).redirect;
        if (const auto code = code_from_redirect(text, redirect, STATE, "Fuzz")) {
            expect(!code->empty(), "a code is never empty");
            expect(text.find(STATE) != std::string_view::npos ||
                       text.find('%') != std::string_view::npos,
                   "a code comes only with our state");
        } else {
            expect_plain_refusal(code.error(), text);
        }
    }
    return 0;
}
