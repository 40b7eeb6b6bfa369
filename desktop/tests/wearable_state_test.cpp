/*
 * Checks what is shown of the wearable connections and how several readings become one record. The
 * same connection states are written as lines for a person by connection_lines and as JSON by
 * connection_members, both in local time. merged_feed takes the readings in order, and that order
 * settles which score, metric and source win.
 */
#include "core/wearable/wearable_state.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "in_time_zone.hpp"

namespace pemi::core {
namespace {

// 2026-12-18 06:10 UTC: 07:10 in Berlin.
constexpr std::int64_t MORNING = 1797577200 - 50 * 60;

TEST(WearableState, ConnectionLines) {
    // The expected times hold only in this zone, so it is set before the lines are made. MORNING
    // is 06:10 UTC, which is 07:10 in Berlin in winter.
    const InTimeZone berlin("Europe/Berlin");
    // A last success is given for waiting and signed out too, but those lines leave it out. Lines
    // are separated by a newline, with none after the last.
    EXPECT_EQ(connection_lines({{"oura", ConnectionState::connected, MORNING},
                                {"whoop", ConnectionState::waiting, MORNING},
                                {"gadgetbridge", ConnectionState::offline, MORNING},
                                {"oura", ConnectionState::offline, std::nullopt},
                                {"whoop", ConnectionState::signed_out, MORNING}}),
              "oura: connected (last success at 2026-12-18 07:10)\n"
              "whoop: waiting for today's score\n"
              "gadgetbridge: offline (last success at 2026-12-18 07:10)\n"
              "oura: offline (no success yet)\n"
              "whoop: signed out (run 'pemi-pet connect whoop' again)");
    EXPECT_EQ(connection_lines({}), "No wearable is connected. Try 'pemi-pet connect oura'.");
}

TEST(WearableState, LookMembersInLocalTime) {
    const InTimeZone berlin("Europe/Berlin");
    // Here the offset, +01:00, is written out with the time. A missing last success is an explicit
    // null, so the member is present either way.
    EXPECT_EQ(connection_members({{"oura", ConnectionState::connected, MORNING},
                                  {"whoop", ConnectionState::signed_out, std::nullopt}})
                  .dump(),
              R"({"connections":[)"
              R"({"name":"oura","state":"connected","lastSuccess":"2026-12-18T07:10:00+01:00"},)"
              R"({"name":"whoop","state":"signed out","lastSuccess":null}]})");
    EXPECT_EQ(connection_members({}).dump(), R"({"connections":[]})");
}

TEST(WearableState, MergedFeed) {
    const WearableReading oura_scored{"2026-12-18", ScoreState::scored, 82, {{"readiness", 82}}};
    const WearableReading oura_pending{"2026-12-18", ScoreState::pending, std::nullopt, {}};
    const WearableReading whoop_scored{
        "2026-12-18", ScoreState::scored, 44, {{"hrv", 31.8}, {"rhr", 64}}};
    const WearableReading whoop_unscorable{"2026-12-18", ScoreState::unscorable, std::nullopt, {}};
    const WearableReading gadgetbridge{
        "2026-12-18", ScoreState::none, std::nullopt, {{"sleep", 7.5}, {"hrv", 48}, {"rhr", 58}}};
    struct Case {
        std::string note;
        std::vector<std::pair<std::string_view, WearableReading>> readings;
        std::string record;
    };
    // Score and metrics are chosen separately. In the second row WHOOP gives the recovery and the
    // source, Gadgetbridge's hrv of 48 beats WHOOP's 31.8 because it comes first, and Oura still
    // adds its readiness of 82 although its score lost. In the last row nobody has a score, so
    // WHOOP is named as the source even though the metrics are Gadgetbridge's.
    const std::vector<Case> cases = {
        {"the recovery and source of the one with a score",
         {{"Oura", oura_pending}, {"WHOOP", whoop_scored}},
         R"({"recovery":44,"hrv":31.8,"rhr":64,"source":"WHOOP"})"},
        {"the first one's metric wins, in the page's order",
         {{"Gadgetbridge", gadgetbridge}, {"WHOOP", whoop_scored}, {"Oura", oura_scored}},
         R"({"recovery":44,"sleep":7.5,"hrv":48,"rhr":58,"readiness":82,"source":"WHOOP"})"},
        {"the first score wins",
         {{"Oura", oura_scored}, {"WHOOP", whoop_scored}},
         R"({"recovery":82,"hrv":31.8,"rhr":64,"readiness":82,"source":"Oura"})"},
        {"no score, no recovery, and the first one's source",
         {{"WHOOP", whoop_unscorable}, {"Gadgetbridge", gadgetbridge}},
         R"({"sleep":7.5,"hrv":48,"rhr":58,"source":"WHOOP"})"},
    };
    for (const auto& c : cases) {
        const auto record = merged_feed(c.readings);
        // The record is optional, so it must be there before it is read.
        ASSERT_TRUE(record) << c.note;
        EXPECT_EQ(record->dump(), c.record) << c.note;
    }
    // Without readings there is no record at all, not an empty one.
    EXPECT_FALSE(merged_feed({}));
}

}  // namespace
}  // namespace pemi::core
