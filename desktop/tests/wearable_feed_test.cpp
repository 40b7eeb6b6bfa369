/*
 * Checks when a set of wearable readings is worth feeding and when it is worth speaking about.
 * take merges the readings into one record and gives nothing if that adds no news; otherwise its
 * call says whether to speak, which depends on the score and its day. That memory lives in the
 * feed object, so the order of takes matters. kept and restore carry it across a restart as JSON.
 */
#include "core/wearable/wearable_feed.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemi::core {
namespace {

using Readings = std::vector<std::pair<std::string_view, WearableReading>>;

WearableReading scored(std::string day, int recovery) {
    return {.day = std::move(day),
            .score = ScoreState::scored,
            .recovery = recovery,
            .metrics = {{"readiness", recovery}}};
}

// A pending reading has neither recovery nor metrics, yet it is still fed once.
WearableReading pending(std::string day) {
    return {.day = std::move(day), .score = ScoreState::pending, .recovery = {}, .metrics = {}};
}

// ScoreState::none marks a source that makes no score, as opposed to one whose score is still to
// come.
WearableReading night(std::string day, double hrv) {
    return {.day = std::move(day),
            .score = ScoreState::none,
            .recovery = {},
            .metrics = {{"hrv", hrv}}};
}

// What each take gave: nothing, or the record's recovery (or "-") and whether it spoke.
std::string outcome(const std::optional<WearableFeedCall>& call) {
    if (!call) return "nothing";
    const auto recovery = call->record.contains("recovery") ? call->record["recovery"].dump() : "-";
    return recovery + (call->speaks ? " spoken" : " quiet");
}

TEST(WearableFeed, SpeaksOnlyForAScoreNotSpokenBefore) {
    struct Step {
        Readings readings;
        std::string expected;
    };
    // The steps share one feed, so each is judged by what the earlier ones left. When the 44 of
    // 2026-12-18 comes back, the record has changed and is fed again, but that score was spoken in
    // the third step and stays quiet.
    const std::vector<Step> steps = {
        {{{"WHOOP", pending("2026-12-18")}}, "- quiet"},           // no score: fed, silent
        {{{"WHOOP", pending("2026-12-18")}}, "nothing"},           // the same again: nothing
        {{{"WHOOP", scored("2026-12-18", 44)}}, "44 spoken"},      // the score arrives
        {{{"WHOOP", scored("2026-12-18", 44)}}, "nothing"},        // polled again, unchanged
        {{{"WHOOP", scored("2026-12-18", 44)},                     // another connector's
          {"Gadgetbridge", night("2026-12-18", 47)}},              // metrics join it:
         "44 quiet"},                                              // fed, not spoken again
        {{{"Gadgetbridge", night("2026-12-18", 47)}}, "- quiet"},  // the scored one goes
        {{{"WHOOP", scored("2026-12-18", 44)}}, "44 quiet"},       // and comes back: no repeat
        {{{"WHOOP", scored("2026-12-19", 44)}}, "44 spoken"},      // a new day's score
        {{{"WHOOP", scored("2026-12-19", 61)}}, "61 spoken"},      // a corrected score
    };
    WearableFeed feed;
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(outcome(feed.take(steps[i].readings)), steps[i].expected) << "step " << i;
    EXPECT_EQ(outcome(feed.take({})), "nothing");
}

TEST(WearableFeed, TheRecordMergesEveryConnectorWithTheScoresSource) {
    WearableFeed feed;
    const auto call =
        feed.take({{"Gadgetbridge", night("2026-12-18", 47)}, {"Oura", scored("2026-12-18", 82)}});
    ASSERT_TRUE(call);
    // The keys come out in alphabetical order here, unlike the records of merged_feed and
    // feed_record, which keep the page's order.
    EXPECT_EQ(call->record.dump(), R"({"hrv":47,"readiness":82,"recovery":82,"source":"Oura"})");
}

TEST(WearableFeed, ARestartKeepsWhatWasFedAndSpoken) {
    WearableFeed before;
    ASSERT_TRUE(before.take({{"Oura", scored("2026-12-18", 82)}}));
    WearableFeed after;
    // Going through text proves that the kept state survives being written out and parsed.
    after.restore(nlohmann::json::parse(before.kept().dump()));
    EXPECT_EQ(after.fed(), before.fed());
    EXPECT_EQ(outcome(after.take({{"Oura", scored("2026-12-18", 82)}})), "nothing");
    // Both days give the same record, as the day is not part of it. Only the remembered day of the
    // score makes this one news.
    EXPECT_EQ(outcome(after.take({{"Oura", scored("2026-12-19", 82)}})), "82 spoken");

    for (const auto* text : {"null", "[]", R"({"fed":3,"spokenScore":[]})"}) {
        WearableFeed unread;
        unread.restore(nlohmann::json::parse(text));
        // State of the wrong shape counts as no state: nothing is taken as fed, and the first
        // score is spoken.
        EXPECT_FALSE(unread.fed()) << text;
        EXPECT_EQ(outcome(unread.take({{"Oura", scored("2026-12-18", 82)}})), "82 spoken") << text;
    }
}

}  // namespace
}  // namespace pemi::core
