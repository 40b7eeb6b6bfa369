#include "core/bridge/bridge.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "config/capability_grants.hpp"
#include "fake_window.hpp"
#include "main/commands.hpp"
#include "main/interactive.hpp"

namespace {

using nlohmann::json;

// The bridge's answer to one message, which the fakes give at once.
pemi::core::CommandResult answer_of(std::string_view message, std::string_view label,
                                    pemi::core::Window& window, pemi::core::Clipboard& clipboard,
                                    const pemi::core::App& app,
                                    const pemi::core::Capability& capability) {
    // Stays empty until the callback runs, so no answer at all can be told apart from an answer
    // that is a failure.
    std::optional<pemi::core::CommandResult> answer;
    pemi::core::Seam seam{window, clipboard};
    // The callback writes to a local by reference, so it must run before this function returns.
    // That holds only with fakes that answer during the call.
    pemi::core::handle_bridge_message(
        message, label, seam, app, capability,
        [&answer](pemi::core::CommandResult result) { answer.emplace(std::move(result)); });
    // Turning silence into a failure lets a test that asserts ok() print a message instead of
    // reading an empty optional.
    if (!answer) return pemi::core::fail("the bridge did not answer");
    return std::move(*answer);
}

class Bridge : public ::testing::Test {
protected:
    Bridge() {
        // The app's state shares this atomic with the fixture, so a test can read through flag
        // what a command stored through app.
        app.state = pemi_pet::Interactive{flag};
        app.commands = pemi_pet::handle_command;
        window.scale = 2.0;
        // Window and monitor agree with each other: 2112 + 720 = 2832 and 912 + 840 = 1752, which
        // leaves 48 pixels to the right and lower edges of the 2880 x 1800 monitor.
        window.position = pemi::core::Point{2112, 912};
        window.outer = pemi::core::Extent{720, 840};
        window.current =
            std::optional<pemi::core::Monitor>{pemi_test::monitor_at({0, 0}, {2880, 1800}, 2.0)};
    }

    // The label names the window the message comes from; a test passes another one to see the
    // grants refuse it.
    pemi::core::CommandResult send(const std::string& message, const char* label = "pemi") {
        return answer_of(message, label, window, clipboard, app, capability);
    }

    std::shared_ptr<std::atomic<bool>> flag = std::make_shared<std::atomic<bool>>(false);
    pemi::core::App app;
    pemi_test::FakeWindow window;
    pemi_test::FakeClipboard clipboard;
    // Built from the configured windows and grants rather than a list made for the tests, so
    // changing those grants can change the results here.
    pemi::core::Capability capability{pemi::config::CAPABILITY_WINDOWS,
                                      pemi::config::CAPABILITY_GRANTS};
};

TEST_F(Bridge, AnswersTheWindowQueriesThePageUses) {
    const struct {
        const char* op;
        json answer;
    } cases[] = {
        {"window.scale_factor", 2.0},
        {"window.outer_position", {{"x", 2112}, {"y", 912}}},
        {"window.outer_size", {{"width", 720}, {"height", 840}}},
        {"window.current_monitor",
         {{"name", "fake"},
          {"position", {{"x", 0}, {"y", 0}}},
          {"size", {{"width", 2880}, {"height", 1800}}},
          {"workArea",
           {{"position", {{"x", 0}, {"y", 0}}}, {"size", {{"width", 2880}, {"height", 1800}}}}},
          {"scaleFactor", 2.0}}},
    };
    for (const auto& c : cases) {
        auto answer = send(json{{"op", c.op}}.dump());
        ASSERT_TRUE(answer.ok()) << c.op << ": " << answer.error().message;
        // Whole JSON values are compared, so a key that is added, missing or renamed in an answer
        // fails as well as a wrong number.
        EXPECT_EQ(*answer, c.answer) << c.op;
    }
}

TEST_F(Bridge, HandsOverTheClipboardImageOrNull) {
    clipboard.image = std::optional<std::string>{"data:image/png;base64,iVBORw0KGgo="};
    auto image = send(R"({"op":"window.clipboard_image"})");
    ASSERT_TRUE(image.ok()) << image.error().message;
    EXPECT_EQ(*image, json("data:image/png;base64,iVBORw0KGgo="));

    // The read succeeds but finds no image, which must reach the page as null; only the failed
    // read further down becomes a rejection.
    clipboard.image = std::optional<std::string>{};
    auto none = send(R"({"op":"window.clipboard_image"})");
    ASSERT_TRUE(none.ok()) << none.error().message;
    EXPECT_EQ(*none, json(nullptr));

    clipboard.image = pemi::core::fail("the clipboard image is too large");
    EXPECT_FALSE(send(R"({"op":"window.clipboard_image"})").ok());
}

TEST_F(Bridge, TheClipboardImageSettlesThePageCallWhenTheClipboardAnswers) {
    // Keeps the callback instead of calling it, so the test decides when the clipboard answers.
    class LateClipboard : public pemi::core::Clipboard {
    public:
        ImageAnswer pending;
        void read_image(ImageAnswer answer) override { pending = std::move(answer); }
    } late;
    pemi::core::Seam seam{window, late};
    // A list rather than a single slot, so the size check also catches an answer given twice.
    std::vector<pemi::core::CommandResult> answers;
    pemi::core::handle_bridge_message(
        R"({"op":"window.clipboard_image"})", "pemi", seam, app, capability,
        [&answers](pemi::core::CommandResult result) { answers.push_back(std::move(result)); });
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(late.pending);
    // handle_bridge_message has already returned here, so whatever the bridge put in its callback
    // must not refer to that call's locals.
    late.pending(std::optional<std::string>{"data:image/jpeg;base64,/9j/"});
    ASSERT_EQ(answers.size(), 1u);
    ASSERT_TRUE(answers[0].ok());
    EXPECT_EQ(*answers[0], json("data:image/jpeg;base64,/9j/"));
}

TEST_F(Bridge, NoMonitorIsNull) {
    window.current = std::optional<pemi::core::Monitor>{};
    auto answer = send(R"({"op":"window.current_monitor"})");
    ASSERT_TRUE(answer.ok());
    EXPECT_TRUE(answer->is_null());
}

TEST_F(Bridge, SettersReachTheWindowAndFailuresBecomeRejections) {
    auto moved = send(R"({"op":"window.set_position","args":{"x":100,"y":-20}})");
    ASSERT_TRUE(moved.ok());
    EXPECT_TRUE(moved->is_null());
    // The coordinates arrive as sent, negative ones included; the fixture's scale of 2.0 is not
    // applied to them.
    ASSERT_EQ(window.moves.size(), 1u);
    EXPECT_EQ(window.moves[0].x, 100);
    EXPECT_EQ(window.moves[0].y, -20);

    EXPECT_TRUE(send(R"({"op":"window.set_size","args":{"width":380,"height":560}})").ok());
    EXPECT_EQ(window.resizes, (std::vector<std::pair<double, double>>{{380, 560}}));

    // The same set_size message succeeded just above, so the rejection below can only come from
    // the window's own failure.
    window.resize_answer = pemi::core::fail("gone");
    window.position = pemi::core::fail("gone");
    EXPECT_FALSE(send(R"({"op":"window.set_size","args":{"width":380,"height":560}})").ok());
    EXPECT_FALSE(send(R"({"op":"window.outer_position"})").ok());
}

TEST_F(Bridge, CarriesOutTheOtherGrantedOperations) {
    pemi_test::ManagedWindow managed;
    const struct {
        const char* message;
        const char* call;  // nullptr: rejected
    } cases[] = {
        {R"({"op":"window.start_dragging"})", "start_dragging"},
        {R"({"op":"window.set_always_on_top","args":{"alwaysOnTop":false}})", "not_on_top"},
        {R"({"op":"window.set_always_on_top","args":{"alwaysOnTop":true}})", "always_on_top"},
        {R"({"op":"window.set_always_on_top","args":{"alwaysOnTop":"no"}})", nullptr},
        {R"({"op":"window.set_always_on_top"})", nullptr},
        {R"({"op":"window.minimize"})", "minimize"},
        {R"({"op":"window.close"})", "close"},
    };
    for (const auto& c : cases) {
        managed.calls.clear();
        auto answer = answer_of(c.message, "pemi", managed, clipboard, app, capability);
        EXPECT_EQ(answer.ok(), c.call != nullptr) << c.message;
        // Comparing the whole list means an accepted message makes exactly one call and a rejected
        // one makes none; clearing it for each case keeps earlier calls out.
        EXPECT_EQ(managed.calls,
                  c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{})
            << c.message;
    }
}

TEST_F(Bridge, RejectsWhatIsNotGrantedWithoutTouchingTheWindow) {
    // Mixes operations outside the grants, granted setters with bad or absent arguments (text for
    // x, a width of 0), and input that is broken JSON or not an object.
    const char* messages[] = {
        R"({"op":"window.set_ignore_cursor_events","args":{"ignore":true}})",
        R"({"op":"window.set_fullscreen","args":{"fullscreen":true}})",
        R"({"op":"shell.open","args":{"path":"https://example.com"}})",
        R"({"op":"window.set_position","args":{"x":"1","y":2}})",
        R"({"op":"window.set_size","args":{"width":0,"height":2}})",
        R"({"op":"window.set_position"})",
        "{\"op\":",
        "[]",
    };
    for (const char* message : messages) EXPECT_FALSE(send(message).ok()) << message;
    // The default label may ask for the outer size, as an earlier test shows, so here the label
    // alone causes the refusal.
    EXPECT_FALSE(send(R"({"op":"window.outer_size"})", "other").ok());
    EXPECT_TRUE(window.calls.empty());
}

TEST_F(Bridge, InvokesCommandsFromTheTableOnly) {
    // The outer args belong to the invoke operation, the inner ones to the command it names.
    auto on = send(R"({"op":"invoke","args":{"command":"set_interactive","args":{"on":true}}})");
    ASSERT_TRUE(on.ok());
    EXPECT_TRUE(on->is_null());
    EXPECT_TRUE(flag->load());

    const char* rejected[] = {
        R"({"op":"invoke","args":{"command":"set_ignore_cursor_events","args":{"ignore":true}}})",
        R"({"op":"invoke","args":{"command":"","args":{}}})",
        R"({"op":"invoke","args":{"command":"set_interactive","args":{"on":"false"}}})",
        R"({"op":"invoke","args":{"command":"set_interactive"}})",
        R"({"op":"invoke","args":{}})",
    };
    for (const char* message : rejected) EXPECT_FALSE(send(message).ok()) << message;
    // The flag was set to true above, so a rejected message that still stored a value, such as the
    // text "false", would show here.
    EXPECT_TRUE(flag->load());
    EXPECT_TRUE(window.calls.empty());
}

}  // namespace
