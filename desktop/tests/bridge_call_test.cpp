#include "core/bridge/bridge_call.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// Valid JSON is not enough: the message must be an object with a string op, and args, when given,
// an object too. Trailing text fails as well, and so does the last case, an escaped lone surrogate
// that stands for no character.
TEST(BridgeCall, RejectsMalformedMessages) {
    const char* messages[] = {
        "",
        "not json",
        "{\"op\":",
        "[\"window.outer_size\"]",
        "\"window.outer_size\"",
        "null",
        "42",
        "{}",
        "{\"op\": 7}",
        "{\"op\": null}",
        "{\"op\": \"window.set_size\", \"args\": [1, 2]}",
        "{\"op\": \"window.set_size\", \"args\": \"1,2\"}",
        "{\"op\": \"x\"} trailing",
        "{\"op\": \"\\ud800\"}",
    };
    for (const char* message : messages)
        EXPECT_FALSE(pemi::core::parse_bridge_call(message).ok()) << message;
}

// Copying a parsed value recurses once per level, so a page could overflow the
// UI thread's stack with a message nested deeply enough.
TEST(BridgeCall, RejectsMessagesNestedTooDeeply) {
    // The brackets sit inside three objects, so nested(8) is eleven levels deep and must pass,
    // while nested(64) is sixty-seven and must fail. The million-level case shows that the refusal
    // itself does not exhaust the stack.
    const auto nested = [](std::size_t depth) {
        return R"({"op":"invoke","args":{"command":"set_interactive","args":{"on":)" +
               std::string(depth, '[') + "true" + std::string(depth, ']') + "}}}";
    };
    EXPECT_TRUE(pemi::core::parse_bridge_call(nested(8)).ok());
    EXPECT_FALSE(pemi::core::parse_bridge_call(nested(64)).ok());
    EXPECT_FALSE(pemi::core::parse_bridge_call(nested(1'000'000)).ok());
}

TEST(BridgeCall, ReadsOpAndArgs) {
    auto call =
        pemi::core::parse_bridge_call(R"({"op":"window.set_position","args":{"x":3,"y":-4}})");
    ASSERT_TRUE(call.ok());
    EXPECT_EQ(call->op, "window.set_position");
    EXPECT_EQ(call->args, json({{"x", 3}, {"y", -4}}));

    // Absent and null args both come out as an empty object, so the argument readers can look up
    // keys without a special case.
    for (const char* no_args :
         {R"({"op":"window.outer_size"})", R"({"op":"window.outer_size","args":null})"}) {
        auto bare = pemi::core::parse_bridge_call(no_args);
        ASSERT_TRUE(bare.ok()) << no_args;
        EXPECT_EQ(bare->args, json::object());
    }
}

// Whole is judged by value, not spelling: 12.0 passes and 1.5 does not. The limits are those of a
// signed 32-bit integer, so 2147483647 passes and 2147483648, one more, fails. Strings, booleans
// and null are not converted.
TEST(BridgeCall, PositionsAreWholeThirtyTwoBitNumbers) {
    const struct {
        json args;
        bool ok;
    } cases[] = {
        {{{"x", 2112}, {"y", 912}}, true},
        {{{"x", -1920}, {"y", 0}}, true},
        {{{"x", 12.0}, {"y", 3}}, true},
        {{{"x", 2147483647}, {"y", -2147483648LL}}, true},
        {{{"x", 2147483648LL}, {"y", 0}}, false},
        {{{"x", 1.5}, {"y", 0}}, false},
        {{{"x", "10"}, {"y", 0}}, false},
        {{{"x", true}, {"y", 0}}, false},
        {{{"x", nullptr}, {"y", 0}}, false},
        {{{"x", 1}}, false},
        {json::object(), false},
    };
    for (const auto& c : cases) {
        const auto position = pemi::core::position_args(c.args);
        EXPECT_EQ(position.ok(), c.ok) << c.args;
        if (position.ok()) {
            // Compared as double because the JSON value may be written as a float, as in 12.0.
            EXPECT_EQ(position->x, c.args["x"].get<double>());
            EXPECT_EQ(position->y, c.args["y"].get<double>());
        }
    }
}

// Unlike positions, sizes may be fractional: 120.5 passes. Zero and negative sizes fail, and 4096
// is the last value accepted, with 4096.5 already too large.
TEST(BridgeCall, SizesArePositiveAndBounded) {
    const struct {
        json args;
        bool ok;
    } cases[] = {
        {{{"width", 380}, {"height", 560}}, true},
        {{{"width", 120.5}, {"height", 140}}, true},
        {{{"width", 0}, {"height", 140}}, false},
        {{{"width", -5}, {"height", 140}}, false},
        {{{"width", 1e12}, {"height", 140}}, false},
        // At most 4096 logical pixels, far below what X11 and the web view take.
        {{{"width", 4096}, {"height", 4096}}, true},
        {{{"width", 4096.5}, {"height", 140}}, false},
        {{{"width", 380}, {"height", 65536}}, false},
        {{{"width", "380"}, {"height", 560}}, false},
        {{{"height", 560}}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(pemi::core::size_args(c.args).ok(), c.ok) << c.args;
}

TEST(BridgeCall, AnAnnouncedLineIsShortUtf8Text) {
    using nlohmann::json;
    EXPECT_EQ(*pemi::core::announce_args({{"text", "Stand-up in five."}}), "Stand-up in five.");
    EXPECT_TRUE(pemi::core::announce_args({{"text", std::string(1024, 'a')}}).ok());
    // The limit is 1024 bytes, so 1025 is the first length refused. An empty line fails too, as
    // does the lone byte 0xff, which is never valid UTF-8. The dump below replaces such bytes,
    // since the default handler would throw on them while printing the failure.
    for (const json& args : {json::object(), json{{"text", 3}}, json{{"text", ""}},
                             json{{"text", std::string(1025, 'a')}}, json{{"text", "\xff"}}})
        EXPECT_FALSE(pemi::core::announce_args(args).ok())
            << args.dump(-1, ' ', false, json::error_handler_t::replace);
}

TEST(BridgeCall, InvocationNeedsACommandName) {
    EXPECT_TRUE(
        pemi::core::invocation_args({{"command", "set_interactive"}, {"args", {{"on", true}}}})
            .ok());
    // The command's own args may be left out, but when present they must be an object: the 5 below
    // fails.
    EXPECT_TRUE(pemi::core::invocation_args({{"command", "set_interactive"}}).ok());
    EXPECT_FALSE(pemi::core::invocation_args({{"command", 1}}).ok());
    EXPECT_FALSE(pemi::core::invocation_args(json::object()).ok());
    EXPECT_FALSE(pemi::core::invocation_args({{"command", "set_interactive"}, {"args", 5}}).ok());
}

}  // namespace
