/*
 * Checks the requests that commands send to the running pet, from JSON text to the action it
 * carries out. A request is parsed, checked and stripped to the fields its command takes;
 * request_action_for then turns it into a page call or one of the shell's own actions, such as
 * following a calendar, hiding the pet or ending the app. A checked request written as text must
 * parse back to the same request. Anything invalid stops with a message before an action exists.
 */
#include "main/door_request.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

using nlohmann::json;

// The unknown "x" inside the record and "other" beside it are dropped, and so is the text given to
// remind: extra fields are not an error. The negative minutes of pause pass through unchanged.
TEST(DoorRequest, ARequestKeepsOnlyWhatItsCommandTakes) {
    const struct {
        json request;
        json checked;
    } cases[] = {
        {{{"command", "feed"}, {"record", {{"recovery", 90}, {"x", 1}}}, {"other", 2}},
         {{"command", "feed"}, {"record", {{"recovery", 90}}}}},
        {{{"command", "calendar"}, {"events", json::array()}},
         {{"command", "calendar"}, {"events", json::array()}}},
        {{{"command", "gesture"}, {"name", "peace"}}, {{"command", "gesture"}, {"name", "peace"}}},
        {{{"command", "say"}, {"text", "</script>"}}, {{"command", "say"}, {"text", "</script>"}}},
        {{{"command", "pause"}}, {{"command", "pause"}}},
        {{{"command", "pause"}, {"minutes", -5}}, {{"command", "pause"}, {"minutes", -5}}},
        {{{"command", "remind"}, {"text", "ignored"}}, {{"command", "remind"}}},
        {{{"command", "look"}}, {{"command", "look"}}},
        {{{"command", "reset"}}, {{"command", "reset"}}},
    };
    for (const auto& c : cases) {
        const auto checked = pemi_pet::checked_request(c.request);
        ASSERT_TRUE(checked.ok()) << c.request << ": " << checked.error().message;
        EXPECT_EQ(*checked, c.checked);
        // The running pet reads the text the command line sends as the same request.
        EXPECT_EQ(*pemi_pet::parse_request(pemi_pet::request_text(*checked)), c.checked);
    }
}

// The messages are compared exactly, so they also show which check comes first: the oversized text
// is all spaces and no valid JSON either, yet it must be reported as too large.
TEST(DoorRequest, ARequestThatIsNotValidIsRefusedWithItsReason) {
    const struct {
        std::string text;
        const char* error;
    } cases[] = {
        {"", "the request is not valid JSON"},
        {"{\"command\": \"say\"", "the request is not valid JSON"},
        {"[\"say\", \"hi\"]", "the request names no command"},
        {"{\"command\": 3}", "the request names no command"},
        {"{\"command\": \"sing\"}", "the request names an unknown command"},
        {"{\"command\": \"feed\"}", "feed needs its record"},
        {"{\"command\": \"feed\", \"record\": {\"hrv\": \"55\"}}", "hrv must be a number"},
        {"{\"command\": \"calendar\", \"events\": {}}", "a calendar must be a JSON list of events"},
        {"{\"command\": \"gesture\", \"name\": \"fist\"}",
         "the gesture must be wave, thumbsup or peace"},
        {"{\"command\": \"gesture\", \"name\": [\"peace\"]}",
         "the gesture must be wave, thumbsup or peace"},
        {"{\"command\": \"say\", \"text\": \"\"}", "the text must not be empty"},
        {"{\"command\": \"say\", \"text\": \"a\\u0000b\"}",
         "the text must not hold a NUL character"},
        {"{\"command\": \"pause\", \"minutes\": \"30\"}", "the minutes must be a number"},
        {std::string(pemi_pet::MAX_REQUEST_BYTES + 1, ' '), "the request is too large"},
        // Values nested deeper than any request's are refused whole, even
        // where the check would drop them.
        {R"({"command": "feed", "record": {"note": )" + std::string(20, '[') +
             std::string(20, ']') + "}}",
         "the request nests too deeply"},
        {std::string(500000, '[') + std::string(500000, ']'), "the request nests too deeply"},
        {std::string(1000000, '['), "the request is not valid JSON"},
    };
    // A million unclosed brackets are invalid JSON, while half a million closed pairs are well
    // formed but too deep, so the two get different messages. Both must end in an error rather
    // than exhaust the stack.
    for (const auto& c : cases) {
        const auto parsed = pemi_pet::parse_request(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text.substr(0, 80);
        EXPECT_EQ(parsed.error().message, c.error) << c.text.substr(0, 80);
        // The same text must also be refused where the action is built, so a bad request yields
        // nothing to carry out.
        EXPECT_FALSE(pemi_pet::request_action_for(c.text).ok());
    }
}

// The body is a fixed script that reads the value through a named argument; the value is not
// written into the script text, so its characters stay data. pause has two bodies, and without
// minutes its arguments are an empty object, not null.
TEST(DoorRequest, EachCommandCallsItsPageMemberWithItsValueAsAnArgument) {
    const struct {
        json request;
        const char* body;
        json arguments;
        bool prints;
    } cases[] = {
        {{{"command", "feed"}, {"record", {{"recovery", 90}}}},
         "return Pemi.feed(JSON.parse(record));",
         {{"record", {{"recovery", 90}}}},
         false},
        {{{"command", "gesture"}, {"name", "wave"}},
         "return Pemi.onGesture(JSON.parse(name));",
         {{"name", "wave"}},
         false},
        {{{"command", "say"}, {"text", "hi"}},
         "return Pemi.say(JSON.parse(text));",
         {{"text", "hi"}},
         false},
        {{{"command", "pause"}, {"minutes", 30}},
         "return Pemi.pauseNudges(JSON.parse(minutes));",
         {{"minutes", 30}},
         false},
        {{{"command", "pause"}}, "return Pemi.pauseNudges();", json::object(), false},
        {{{"command", "remind"}}, "return Pemi.remindNow();", json::object(), false},
        {{{"command", "look"}}, "return JSON.stringify(Pemi.getLook());", json::object(), true},
        {{{"command", "reset"}},
         "window.dispatchEvent(new CustomEvent('pemi:reset'));",
         json::object(),
         false},
    };
    for (const auto& c : cases) {
        const auto action = pemi_pet::request_action_for(c.request.dump());
        ASSERT_TRUE(action.ok()) << c.request;
        // Null if the action is of another kind, which ends the test before the pointer is read.
        const auto* call = std::get_if<pemi::core::PageCall>(&*action);
        ASSERT_NE(call, nullptr) << c.request;
        EXPECT_EQ(call->body, c.body);
        EXPECT_EQ(call->arguments, c.arguments);
        EXPECT_EQ(call->prints_value, c.prints);
        EXPECT_FALSE(pemi_pet::ends_app(c.request));
    }
}

// The calendars own what the page's calendar is: events given through the
// door reach it by the same road as those read from a place.
TEST(DoorRequest, CalendarEventsAreTheShellsToFeed) {
    const json events = json::array({{{"title", "Dentist"}, {"start", "2026-12-18T09:00"}}});
    const auto action =
        pemi_pet::request_action_for(json{{"command", "calendar"}, {"events", events}}.dump());
    ASSERT_TRUE(action.ok());
    // A list of events gives FeedCalendar rather than a PageCall: the events go to the shell as
    // they came, not as arguments of a script.
    const auto* fed = std::get_if<pemi::core::FeedCalendar>(&*action);
    ASSERT_NE(fed, nullptr);
    EXPECT_EQ(fed->events, events);
}

TEST(DoorRequest, ACalendarPlaceIsTheShellsToFollowAndIsCheckedAgainByThePet) {
    // The calendar command takes two shapes under "events": an array holds the events themselves,
    // and an object with "ics" names a place to read them from. The place is sorted into its kind
    // by the time the action is built.
    const auto followed = pemi_pet::request_action_for(
        R"({"command": "calendar", "events": {"ics": "https://cal.example/u/a.ics"}})");
    ASSERT_TRUE(followed.ok());
    const auto* follow = std::get_if<pemi::core::FollowCalendar>(&*followed);
    ASSERT_NE(follow, nullptr);
    EXPECT_EQ(follow->place.kind, pemi::core::CalendarPlace::Kind::subscription);
    EXPECT_EQ(follow->place.where, "https://cal.example/u/a.ics");

    // A relative path, plain http to another machine and a value that is not text are refused
    // here, whether or not the sender checked them.
    for (const char* refused :
         {R"({"command": "calendar", "events": {"ics": "work.ics"}})",
          R"({"command": "calendar", "events": {"ics": "http://x.example/"}})",
          R"({"command": "calendar", "events": {"ics": 3}})"})
        EXPECT_FALSE(pemi_pet::request_action_for(refused).ok()) << refused;
}

TEST(DoorRequest, QuitEndsTheAppWithoutAskingThePage) {
    // The request and its action are asked separately, and the two answers have to agree that the
    // app ends.
    const json quit{{"command", "quit"}};
    const auto action = pemi_pet::request_action_for(quit.dump());
    ASSERT_TRUE(action.ok());
    EXPECT_TRUE(std::holds_alternative<pemi::core::EndApp>(*action));
    EXPECT_TRUE(pemi_pet::ends_app(quit));
    // Nothing else travels with it.
    EXPECT_EQ(*pemi_pet::parse_request(R"({"command": "quit", "text": "x"})"), quit);
}

TEST(DoorRequest, HideAndShowAreTheShellsOwn) {
    const auto hide_for = pemi_pet::request_action_for(R"({"command": "hide", "minutes": 60})");
    ASSERT_TRUE(hide_for.ok());
    const auto* hide = std::get_if<pemi::core::HidePet>(&*hide_for);
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->minutes, 60.0);

    const auto hide_until_shown = pemi_pet::request_action_for(R"({"command": "hide"})");
    ASSERT_TRUE(hide_until_shown.ok());
    ASSERT_TRUE(std::holds_alternative<pemi::core::HidePet>(*hide_until_shown));
    // No minutes is an empty optional, not zero: it means hidden until shown, while a zero is
    // refused below.
    EXPECT_FALSE(std::get<pemi::core::HidePet>(*hide_until_shown).minutes);

    const auto show = pemi_pet::request_action_for(R"({"command": "show"})");
    ASSERT_TRUE(show.ok());
    EXPECT_TRUE(std::holds_alternative<pemi::core::ShowPet>(*show));

    // Unlike pause, hide has bounds: zero, negative and 10081 minutes are refused, as is a number
    // sent as a string.
    for (const auto* refused :
         {R"({"command": "hide", "minutes": 0})", R"({"command": "hide", "minutes": -5})",
          R"({"command": "hide", "minutes": 10081})", R"({"command": "hide", "minutes": "60"})"})
        EXPECT_FALSE(pemi_pet::request_action_for(refused).ok()) << refused;
}

// What the shell does around a page call: the look gains whether the pet is
// hidden, a line is refused while nobody can see it, and a reset brings a
// hidden pet back.
TEST(DoorRequest, PageCallsCarryWhatTheShellAddsAroundThem) {
    struct Case {
        const char* request;
        bool adds_hidden_state;
        bool needs_pet_in_sight;
        bool shows_pet;
        // Defaults to false, so rows that leave it out also check that their command takes no
        // focus; of the commands listed here chat alone sets it.
        bool takes_focus = false;
    };
    const Case cases[] = {
        {R"({"command": "look"})", true, false, false},
        {R"({"command": "say", "text": "hi"})", false, true, false},
        {R"({"command": "reset"})", false, false, true},
        {R"({"command": "chat"})", false, false, true, true},
        {R"({"command": "remind"})", false, false, false},
        {R"({"command": "feed", "record": {"recovery": 50}})", false, false, false},
    };
    for (const auto& c : cases) {
        const auto action = pemi_pet::request_action_for(c.request);
        ASSERT_TRUE(action.ok()) << c.request;
        // Throws if the action is not a page call, which fails the test without a separate check.
        const auto& call = std::get<pemi::core::PageCall>(*action);
        EXPECT_EQ(call.adds_hidden_state, c.adds_hidden_state) << c.request;
        EXPECT_EQ(call.needs_pet_in_sight, c.needs_pet_in_sight) << c.request;
        EXPECT_EQ(call.shows_pet, c.shows_pet) << c.request;
        EXPECT_EQ(call.takes_focus, c.takes_focus) << c.request;
    }
}

}  // namespace
