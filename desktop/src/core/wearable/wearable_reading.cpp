/*
 * Turns the JSON answers of Oura and WHOOP into a WearableReading, and a reading into the record
 * fed to the page. Every answer passes answer_object() first, which limits its size and requires
 * an object; after that each reader checks the members it uses and fails with a message naming the
 * answer. For WHOOP, the cycle and the recovery are read from two separate answers, and the day
 * comes from the caller. A recovery value is set only together with ScoreState::scored, and
 * feed_record() checks both before sending it.
 */
#include "core/wearable/wearable_reading.hpp"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>

#include "core/support/shallow_json.hpp"

namespace pemi::core {

namespace {

using nlohmann::json;

// The fed record's metrics, in the order the page sends them on.
constexpr std::array<std::string_view, 6> METRIC_ORDER = {"sleep", "hrv", "strain",
                                                          "steps", "rhr", "readiness"};

// The body as a JSON object, or why not. `what` names the answer in the message.
Result<json> answer_object(std::string_view body, std::string_view what) {
    // The limit applies before the parser sees the body.
    if (body.size() > MAX_WEARABLE_ANSWER_BYTES) return fail(std::string(what) + " is too large");
    json answer = parse_shallow(body);
    if (!answer.is_object()) return fail(std::string(what) + " is not a JSON object");
    return answer;
}

// "YYYY-MM-DD" with a real date in it.
bool calendar_day(const json& value) {
    if (!value.is_string()) return false;
    const auto& text = value.get_ref<const std::string&>();
    // The fixed width with leading zeros makes comparing two days as strings the same as comparing
    // them as dates, which read_oura_readiness() relies on.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    int parts[3] = {0, 0, 0};
    for (std::size_t i = 0, part = 0; i < text.size(); ++i) {
        if (i == 4 || i == 7) {
            ++part;
            continue;
        }
        // Digits only, so a sign or a space is refused. "2024-02-17" fills parts with 2024, 2 and
        // 17.
        if (text[i] < '0' || text[i] > '9') return false;
        parts[part] = parts[part] * 10 + (text[i] - '0');
    }
    // Catches what the shape allows: "2024-02-30" gets this far, but ok() is false for it.
    return std::chrono::year_month_day(std::chrono::year(parts[0]),
                                       std::chrono::month(static_cast<unsigned>(parts[1])),
                                       std::chrono::day(static_cast<unsigned>(parts[2])))
        .ok();
}

int score_from(double value) {
    // Clamps before rounding, so the cast to int stays in range. Halves round up here: 66.5 gives
    // 67.
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0)));
}

}  // namespace

// Has three outcomes: an error for a malformed answer, an empty optional for an empty list, and
// otherwise the reading of the latest day. One bad record fails the whole answer, even if it is
// not the latest.
Result<std::optional<WearableReading>> read_oura_readiness(std::string_view body) {
    PEMI_TRY(answer, answer_object(body, "Oura's readiness answer"));
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_array())
        return fail("Oura's readiness answer holds no list of days");
    // Points into `answer`, so the day is copied out before that goes away.
    const json* latest = nullptr;
    for (const auto& record : *data) {
        if (!record.is_object())
            return fail("Oura's readiness answer holds a day that is not a record");
        const auto day = record.find("day");
        if (day == record.end() || !calendar_day(*day))
            return fail("Oura's readiness answer holds a day without a date");
        const auto score = record.find("score");
        // A missing or null score is allowed and later becomes pending; a number out of range is
        // an error instead of being clamped.
        if (score != record.end() && !score->is_null() &&
            (!score->is_number() || score->get<double>() < 0 || score->get<double>() > 100))
            return fail("Oura's readiness answer holds a score outside 0 to 100");
        // The last of several records for one day is the newest.
        if (!latest ||
            day->get_ref<const std::string&>() >= latest->at("day").get_ref<const std::string&>())
            latest = &record;
    }
    if (!latest) return std::optional<WearableReading>();
    WearableReading reading;
    reading.day = latest->at("day").get<std::string>();
    const auto score = latest->find("score");
    if (score == latest->end() || score->is_null()) {
        reading.score = ScoreState::pending;
    } else {
        reading.score = ScoreState::scored;
        reading.recovery = score_from(score->get<double>());
        // Uses the rounded value, so a score of 81.6 gives 82 as both recovery and readiness.
        reading.metrics.emplace_back("readiness", static_cast<double>(*reading.recovery));
    }
    return std::optional<WearableReading>(std::move(reading));
}

Result<std::optional<std::int64_t>> read_whoop_latest_cycle(std::string_view body) {
    PEMI_TRY(answer, answer_object(body, "WHOOP's cycle answer"));
    const auto records = answer.find("records");
    if (records == answer.end() || !records->is_array())
        return fail("WHOOP's cycle answer holds no list of cycles");
    // No cycle yet is not an error, so the result is an empty optional.
    if (records->empty()) return std::optional<std::int64_t>();
    // The service lists the newest cycle first.
    const auto& latest = records->front();
    if (!latest.is_object()) return fail("WHOOP's cycle answer holds a cycle that is not a record");
    const auto id = latest.find("id");
    // A fraction such as 12.0 is stored as a floating-point number and refused, as is an id given
    // as a string.
    if (id == latest.end() || !(id->is_number_integer() || id->is_number_unsigned()))
        return fail("WHOOP's cycle answer holds a cycle without a number as its id");
    // The parser stores numbers without a minus sign as unsigned. 9223372036854775808 is one above
    // the int64 maximum and would wrap to a negative value if converted unchecked.
    if (id->is_number_unsigned() &&
        id->get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return fail("WHOOP's cycle answer holds a cycle id out of range");
    const auto value = id->get<std::int64_t>();
    if (value < 0) return fail("WHOOP's cycle answer holds a cycle id out of range");
    return std::optional<std::int64_t>(value);
}

// `day` is taken as given, without a check here, because the day is not read from the answer.
Result<WearableReading> read_whoop_recovery(std::string_view body, std::string day) {
    PEMI_TRY(answer, answer_object(body, "WHOOP's recovery answer"));
    const auto state = answer.find("score_state");
    if (state == answer.end() || !state->is_string())
        return fail("WHOOP's recovery answer has no score state");
    WearableReading reading;
    reading.day = std::move(day);
    const auto& state_name = state->get_ref<const std::string&>();
    // The two states without a score return before "score" is looked at, leaving recovery and
    // metrics empty.
    if (state_name == "PENDING_SCORE") {
        reading.score = ScoreState::pending;
        return reading;
    }
    if (state_name == "UNSCORABLE") {
        reading.score = ScoreState::unscorable;
        return reading;
    }
    // A state not known here is an error, so it cannot pass for pending.
    if (state_name != "SCORED") return fail("WHOOP's recovery answer has an unknown score state");
    const auto score = answer.find("score");
    if (score == answer.end() || !score->is_object())
        return fail("WHOOP's recovery answer is scored but holds no score");
    // A missing or null flag counts as not calibrating; a value of another type fails the answer.
    const auto calibrating = score->find("user_calibrating");
    if (calibrating != score->end() && !calibrating->is_boolean() && !calibrating->is_null())
        return fail("WHOOP's recovery answer's user_calibrating is not true or false");
    // While WHOOP is still learning the wearer, its score is not theirs yet.
    if (calibrating != score->end() && calibrating->is_boolean() && calibrating->get<bool>()) {
        reading.score = ScoreState::pending;
        return reading;
    }
    const auto recovery = score->find("recovery_score");
    if (recovery == score->end() || !recovery->is_number())
        return fail("WHOOP's recovery answer holds no recovery score");
    reading.score = ScoreState::scored;
    // Out-of-range values are clamped here, unlike in the Oura reader: 104 becomes 100.
    reading.recovery = score_from(recovery->get<double>());
    // These metrics are optional: one that is missing or not a number is skipped and the reading
    // still stands. The values are kept unrounded.
    const auto metric = [&](std::string_view member, std::string name) {
        const auto value = score->find(member);
        if (value != score->end() && value->is_number())
            reading.metrics.emplace_back(std::move(name), value->get<double>());
    };
    metric("hrv_rmssd_milli", "hrv");
    metric("resting_heart_rate", "rhr");
    return reading;
}

// ordered_json keeps the order of insertion: recovery if scored, then the metrics found in
// METRIC_ORDER, then the source. A metric with a name outside that list is not sent.
nlohmann::ordered_json feed_record(const WearableReading& reading, std::string_view source) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    if (reading.score == ScoreState::scored && reading.recovery)
        record["recovery"] = std::clamp(*reading.recovery, 0, 100);
    for (const auto name : METRIC_ORDER) {
        const auto found = std::ranges::find(reading.metrics, name, [](const auto& metric) {
            return std::string_view(metric.first);
        });
        // JSON has no infinity or NaN, so such a value is left out like a missing one.
        if (found == reading.metrics.end() || !std::isfinite(found->second)) continue;
        // Whole numbers go as integers: 64, not 64.0.
        const double value = found->second;
        // The bound keeps the cast well inside the int64 range. 48.3 and whole numbers from 1e15
        // up stay floating-point.
        if (value == std::trunc(value) && std::abs(value) < 1e15)
            record[std::string(name)] = static_cast<std::int64_t>(value);
        else
            record[std::string(name)] = value;
    }
    record["source"] = std::string(source);
    return record;
}

}  // namespace pemi::core
