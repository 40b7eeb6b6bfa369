/*
 * Checks how the JSON answers of Oura and WHOOP become a WearableReading, and how a reading
 * becomes the record that is fed. Oura's answer holds several days, of which one is picked. WHOOP
 * takes two steps, first the id of the latest cycle and then its recovery, whose day the caller
 * supplies. A reader can fail, succeed with nothing to report, or give a value, and the tests keep
 * these apart. Refused bodies carry the marker PRIVATE, which must not turn up in an error
 * message.
 */
#include "core/wearable/wearable_reading.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pemi::core {
namespace {

using Metrics = std::vector<std::pair<std::string, double>>;

// One day of Oura's daily_readiness, as its documentation shows it.
std::string oura_day(std::string_view day, std::string_view score) {
    // The score is pasted in without quotes, so "82" becomes a JSON number and "null" a JSON null.
    // A string score would need its own quotes in the argument.
    return R"({"id":"8f9a5221","day":")" + std::string(day) + R"(","score":)" + std::string(score) +
           R"(,"temperature_deviation":-0.1,"temperature_trend_deviation":0.05,)"
           R"("timestamp":"2026-12-17T07:10:00+01:00","contributors":{"activity_balance":80,)"
           R"("body_temperature":95,"hrv_balance":78,"previous_day_activity":70,)"
           R"("previous_night":85,"recovery_index":90,"resting_heart_rate":88,)"
           R"("sleep_balance":75,"sleep_regularity":null}})";
}

std::string oura_answer(const std::vector<std::string>& days) {
    std::string data;
    // The comma goes before each day except the first, so no days at all still gives a valid empty
    // list.
    for (const auto& day : days) data += (data.empty() ? "" : ",") + day;
    return R"({"data":[)" + data + R"(],"next_token":null})";
}

TEST(WearableReading, OuraReadiness) {
    struct Case {
        std::string note;
        std::string body;
        std::optional<WearableReading> reading;
    };
    // The choice goes by day, not by position: 2026-12-18 stands in the middle and is still taken.
    // On a tie the later record replaces the earlier one, 55 over 50. A newest day with a null
    // score is reported as pending and does not fall back to the 82 of the day before. Halves
    // round up, 70.5 to 71.
    const std::vector<Case> cases = {
        {"a score is recovery and readiness", oura_answer({oura_day("2026-12-17", "82")}),
         WearableReading{"2026-12-17", ScoreState::scored, 82, {{"readiness", 82}}}},
        {"the latest day wins, wherever it stands",
         oura_answer({oura_day("2026-12-17", "82"), oura_day("2026-12-18", "61"),
                      oura_day("2026-12-16", "90")}),
         WearableReading{"2026-12-18", ScoreState::scored, 61, {{"readiness", 61}}}},
        {"of two records for one day the later one",
         oura_answer({oura_day("2026-12-18", "50"), oura_day("2026-12-18", "55")}),
         WearableReading{"2026-12-18", ScoreState::scored, 55, {{"readiness", 55}}}},
        {"a fractional score is rounded", oura_answer({oura_day("2026-12-18", "70.5")}),
         WearableReading{"2026-12-18", ScoreState::scored, 71, {{"readiness", 71}}}},
        {"the bounds hold", oura_answer({oura_day("2026-12-18", "100")}),
         WearableReading{"2026-12-18", ScoreState::scored, 100, {{"readiness", 100}}}},
        {"a null score is pending, with nothing to feed",
         oura_answer({oura_day("2026-12-17", "82"), oura_day("2026-12-18", "null")}),
         WearableReading{"2026-12-18", ScoreState::pending, std::nullopt, {}}},
        {"so is a missing one", oura_answer({R"({"day":"2026-12-18"})"}),
         WearableReading{"2026-12-18", ScoreState::pending, std::nullopt, {}}},
        {"no days, no reading", oura_answer({}), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto reading = read_oura_readiness(c.body);
        // Two layers are unpacked here. This checks that the body could be read; *reading below is
        // itself an optional, which is empty when the answer held no days.
        ASSERT_TRUE(reading) << c.note << ": " << reading.error().message;
        EXPECT_EQ(*reading, c.reading) << c.note;
    }
}

// Refused answers: each message is one of the fixed texts, never the body's.
void expect_refused(const auto& result, const std::string& body) {
    // In a helper, ASSERT leaves only the helper. The caller's loop goes on with the next body,
    // and the message is not read from a result that succeeded.
    ASSERT_FALSE(result) << body;
    const auto& message = result.error().message;
    // An error text may end up where the wearer's data should not, so nothing from the body may be
    // quoted in it. The length limit also catches a message that has grown by pasted input.
    EXPECT_EQ(message.find("PRIVATE"), std::string::npos) << message;
    EXPECT_LT(message.size(), 100u) << message;
}

TEST(WearableReading, OuraRefusals) {
    // One bad record refuses the whole answer. 2026-02-30 has the right form but is no calendar
    // day, and scores of 101 and -1 are refused here, while WHOOP's are clamped. The last body is
    // a good answer followed by spaces, which JSON allows, so only its size can be the reason to
    // refuse it.
    const std::vector<std::string> bodies = {
        "",
        "PRIVATE",
        "<html>PRIVATE</html>",
        "[]",
        R"({"detail":"PRIVATE"})",
        R"({"data":{"day":"2026-12-18"}})",
        R"({"data":["PRIVATE"]})",
        R"({"data":[{"score":82}]})",
        R"({"data":[{"day":"PRIVATE","score":82}]})",
        R"({"data":[{"day":"2026-02-30","score":82}]})",
        R"({"data":[{"day":"2026-12-18T07:00","score":82}]})",
        R"({"data":[{"day":20261218,"score":82}]})",
        R"({"data":[{"day":"2026-12-18","score":"PRIVATE"}]})",
        R"({"data":[{"day":"2026-12-18","score":101}]})",
        R"({"data":[{"day":"2026-12-18","score":-1}]})",
        R"({"data":[)" + std::string(100, '[') + std::string(100, ']') + "]}",
        oura_answer({oura_day("2026-12-18", "82")}) + std::string(MAX_WEARABLE_ANSWER_BYTES, ' '),
    };
    // The body is cut to 80 characters for the failure text, as the last one is longer than
    // MAX_WEARABLE_ANSWER_BYTES.
    for (const auto& body : bodies) expect_refused(read_oura_readiness(body), body.substr(0, 80));
}

TEST(WearableReading, WhoopLatestCycle) {
    struct Case {
        std::string body;
        std::optional<std::int64_t> id;
    };
    // An empty list of records is a valid answer without an id, not an error. 9223372036854775807
    // is the largest std::int64_t and must come through exactly, which a detour through double
    // would not allow.
    const std::vector<Case> cases = {
        {R"({"records":[{"id":93845,"start":"2026-12-17T22:30:00Z","end":null,)"
         R"("score_state":"SCORED"}],"next_token":"x"})",
         93845},
        {R"({"records":[{"id":2},{"id":1}]})", 2},
        {R"({"records":[{"id":9223372036854775807}]})", 9223372036854775807},
        {R"({"records":[]})", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto id = read_whoop_latest_cycle(c.body);
        ASSERT_TRUE(id) << c.body << ": " << id.error().message;
        EXPECT_EQ(*id, c.id) << c.body;
    }
    // Ids are not converted: a quoted number, a fraction and a negative number are refused. So is
    // 9223372036854775808, one more than the type can hold, which must not wrap round to a
    // negative id.
    const std::vector<std::string> refused = {
        "PRIVATE",
        R"({"records":{"id":1}})",
        R"({"records":["PRIVATE"]})",
        R"({"records":[{"id":"PRIVATE"}]})",
        R"({"records":[{"id":"93845"}]})",
        R"({"records":[{"id":1.5}]})",
        R"({"records":[{"id":-1}]})",
        R"({"records":[{"id":9223372036854775808}]})",
        R"({"records":[{"start":"2026-12-17T22:30:00Z"}]})",
        R"({"message":"PRIVATE"})",
    };
    for (const auto& body : refused) expect_refused(read_whoop_latest_cycle(body), body);
}

std::string whoop_recovery(std::string_view state, std::string_view score) {
    // An empty score leaves the member out altogether. Any other text is pasted in as raw JSON, so
    // a string has to bring its own quotes.
    return R"({"cycle_id":93845,"sleep_id":"ecfc6a15-4661-442f-a9a4-f160dd7afae8","user_id":1,)"
           R"("score_state":")" +
           std::string(state) + "\"" + (score.empty() ? "" : ",\"score\":" + std::string(score)) +
           "}";
}

// The oxygen and skin temperature values are there to be ignored: the expected reading holds only
// hrv and rhr beside the recovery.
constexpr std::string_view SCORED_44 =
    R"({"user_calibrating":false,"recovery_score":44,"resting_heart_rate":64,)"
    R"("hrv_rmssd_milli":31.8,"spo2_percentage":95.6,"skin_temp_celsius":33.7})";

TEST(WearableReading, WhoopRecovery) {
    struct Case {
        std::string note;
        std::string body;
        WearableReading reading;
    };
    // Out-of-range scores are pulled to the nearest bound, 100.4 to 100 and -3 to 0. The row with
    // -3 has no user_calibrating and is still scored, so a missing flag counts as false. A metric
    // of the wrong type is dropped without harm to the score. The score's numbers count only when
    // the state is SCORED and the wearer is not calibrating.
    const std::vector<Case> cases = {
        {"scored: recovery, hrv and rhr",
         whoop_recovery("SCORED", SCORED_44),
         {"2026-12-18", ScoreState::scored, 44, {{"hrv", 31.8}, {"rhr", 64}}}},
        {"a fractional score is rounded, one past the bounds clamped",
         whoop_recovery("SCORED", R"({"user_calibrating":false,"recovery_score":100.4})"),
         {"2026-12-18", ScoreState::scored, 100, {}}},
        {"below too; a metric that is not a number is left out",
         whoop_recovery("SCORED", R"({"recovery_score":-3,"hrv_rmssd_milli":"x"})"),
         {"2026-12-18", ScoreState::scored, 0, {}}},
        {"calibrating is pending, whatever the numbers say",
         whoop_recovery("SCORED", R"({"user_calibrating":true,"recovery_score":44})"),
         {"2026-12-18", ScoreState::pending, std::nullopt, {}}},
        {"pending",
         whoop_recovery("PENDING_SCORE", ""),
         {"2026-12-18", ScoreState::pending, std::nullopt, {}}},
        {"unscorable",
         whoop_recovery("UNSCORABLE", ""),
         {"2026-12-18", ScoreState::unscorable, std::nullopt, {}}},
        {"a score beside a pending state is not believed",
         whoop_recovery("PENDING_SCORE", SCORED_44),
         {"2026-12-18", ScoreState::pending, std::nullopt, {}}},
    };
    for (const auto& c : cases) {
        // The recovery body has no day of its own, so the one passed in must appear unchanged in
        // the reading.
        const auto reading = read_whoop_recovery(c.body, "2026-12-18");
        ASSERT_TRUE(reading) << c.note << ": " << reading.error().message;
        EXPECT_EQ(*reading, c.reading) << c.note;
    }
    // The state must match exactly, so lower-case "scored" is refused. A SCORED answer needs a
    // score object with a numeric recovery_score; unlike a bad metric, a bad score refuses the
    // whole answer, as does a user_calibrating that is not a boolean.
    const std::vector<std::string> refused = {
        "PRIVATE",
        R"({"score_state":"PRIVATE"})",
        R"({"score_state":"scored","score":{"recovery_score":44}})",
        R"({"score":{"recovery_score":44}})",
        whoop_recovery("SCORED", ""),
        whoop_recovery("SCORED", R"("PRIVATE")"),
        whoop_recovery("SCORED", R"({"user_calibrating":false})"),
        whoop_recovery("SCORED", R"({"recovery_score":"44"})"),
        whoop_recovery("SCORED", R"({"user_calibrating":"PRIVATE","recovery_score":44})"),
    };
    for (const auto& body : refused) expect_refused(read_whoop_recovery(body, "2026-12-18"), body);
}

TEST(WearableReading, FeedRecords) {
    // The metrics are listed out of order on purpose: rhr comes first here, but sleep comes first
    // in the record. 64 is stored as a double and must be written as 64, not 64.0.
    const WearableReading scored{"2026-12-18",
                                 ScoreState::scored,
                                 44,
                                 {{"rhr", 64}, {"hrv", 31.8}, {"readiness", 44}, {"sleep", 7.25}}};
    EXPECT_EQ(feed_record(scored, "WHOOP").dump(),
              R"({"recovery":44,"sleep":7.25,"hrv":31.8,"rhr":64,"readiness":44,"source":"WHOOP"})")
        << "the metrics in the page's order, whole numbers as integers";
    // The copy keeps its recovery of 44 and changes only the state, so the state alone must keep
    // the number out of the record.
    WearableReading pending = scored;
    pending.score = ScoreState::pending;
    EXPECT_EQ(feed_record(pending, "WHOOP").dump(),
              R"({"sleep":7.25,"hrv":31.8,"rhr":64,"readiness":44,"source":"WHOOP"})")
        << "a recovery left over from a score not made is never fed";
    const WearableReading gadgetbridge{
        "2026-12-18", ScoreState::none, std::nullopt, {{"mood", 3}, {"hrv", 48}}};
    EXPECT_EQ(feed_record(gadgetbridge, "Gadgetbridge").dump(),
              R"({"hrv":48,"source":"Gadgetbridge"})")
        << "names outside the page's record are left out";
}

}  // namespace
}  // namespace pemi::core
