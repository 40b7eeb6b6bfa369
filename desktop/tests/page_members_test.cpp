/*
 * Checks the script bodies the desktop side runs in the page against the member names that the
 * page's own source publishes. The published set is read from public-api.js when the test runs, so
 * renaming or dropping a member there fails here rather than in a running pet. The second test
 * pins how wearable_call picks a body and lays out its arguments.
 */
#include "core/page/page_members.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using nlohmann::json;

// The members the page publishes on window.Pemi: the names in the object
// its public module returns.
std::set<std::string> published_members() {
    namespace fs = std::filesystem;
    std::set<std::string> names;
    // The module is found by file name, so it can move within web/src without a change here.
    for (const auto& entry : fs::recursive_directory_iterator(PEMI_REPO_ROOT "/web/src")) {
        if (entry.path().filename() != "public-api.js") continue;
        std::ifstream file(entry.path());
        std::stringstream text;
        text << file.rdbuf();
        const auto source = text.str();
        // The search starts at the factory's declaration, so a "return {" earlier in the source is
        // not taken by mistake.
        const auto from = source.find("return {", source.find("export function createPublicApi"));
        const auto to = source.find("\n  };", from);
        // Relies on the source's layout: a newline, exactly four spaces, then letters followed by
        // a comma, colon or parenthesis. `feed,` and `feed(record) {` match at that depth, while
        // lines nested deeper do not.
        static const std::regex MEMBER(R"(\n    ([A-Za-z]+)[,:(])");
        const auto object = source.substr(from, to - from);
        for (std::sregex_iterator it(object.begin(), object.end(), MEMBER), end; it != end; ++it)
            names.insert((*it)[1]);
    }
    return names;
}

TEST(PageMembers, EachBodyReachesThePageOnlyThroughItsPublishedMembers) {
    const auto published = published_members();
    // Stops at once if the scrape found nothing useful; otherwise each member used below would
    // fail with a misleading message.
    ASSERT_TRUE(published.contains("feed")) << "the page's public members were not found";
    static const std::regex USED(R"(Pemi\.([A-Za-z]+))");
    for (const auto* member : pemi::core::PAGE_MEMBERS) {
        for (const auto body : {member->body, member->body_without_value}) {
            const std::string text(body);
            for (std::sregex_iterator it(text.begin(), text.end(), USED), end; it != end; ++it)
                EXPECT_TRUE(published.contains((*it)[1])) << (*it)[1] << " in " << text;
        }
        // A body that reads a value names it.
        if (!member->value.empty()) {
            // With a value named `text`, for example, the body has to contain `JSON.parse(text)`.
            EXPECT_NE(member->body.find("JSON.parse(" + std::string(member->value) + ")"),
                      std::string_view::npos)
                << member->body;
        }
    }
}

TEST(PageMembers, AWearableRecordSpeaksOrComesBackQuietlyWithItsRecoveryApart) {
    const json record = {{"recovery", 72}, {"source", "Oura"}, {"sleep", 81}};
    const struct {
        const char* name;
        json record;
        bool speaks;
        std::string_view body;
        json arguments;
    } cases[] = {
        {"a new score", record, true, pemi::core::FEED.body, {{"record", record}}},
        {"a new page",
         record,
         false,
         pemi::core::FEED_QUIETLY.body,
         {{"record", {{"source", "Oura"}, {"sleep", 81}}}, {"recovery", 72}}},
        {"a new page, no score yet",
         {{"sleep", 81}},
         false,
         pemi::core::FEED_QUIETLY.body,
         {{"record", {{"sleep", 81}}}, {"recovery", nullptr}}},
    };
    // Speaking passes the record whole. Quietly, recovery is lifted out: 72 travels beside a
    // record that keeps only source and sleep, and a record without a score gives an explicit null
    // rather than a missing argument.
    for (const auto& c : cases) {
        const auto call = pemi::core::wearable_call(c.record, c.speaks);
        EXPECT_EQ(call.body, c.body) << c.name;
        EXPECT_EQ(call.arguments, c.arguments) << c.name;
    }
}

}  // namespace
