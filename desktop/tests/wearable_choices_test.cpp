/*
 * Checks how the list of chosen wearables is written as JSON text, read back and edited.
 * choices_text and choices_from are tried as a round trip, then choices_from alone on damaged
 * text, where it returns what it could read instead of an error. The lists are compared element by
 * element, so their order is part of what is checked.
 */
#include "core/wearable/wearable_choices.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pemi::core::choices_from;
using pemi::core::choices_text;
using pemi::core::Wearable;
using pemi::core::WearableChoice;
using Choices = std::vector<WearableChoice>;

const WearableChoice OURA{Wearable::oura, ""};
const WearableChoice WHOOP{Wearable::whoop, ""};
const WearableChoice EXPORT{Wearable::gadgetbridge, "/home/ana/Sync/Gadgetbridge"};

TEST(WearableChoices, WrittenChoicesReadBackAsTheyWere) {
    for (const auto& choices : {Choices{}, Choices{OURA}, Choices{EXPORT, OURA, WHOOP}}) {
        EXPECT_EQ(choices_from(choices_text(choices)), choices) << choices_text(choices);
    }
    // A path with quotes and non-ASCII letters survives the trip too.
    const WearableChoice odd{Wearable::gadgetbridge, "/home/zoë/\"Sync\"/Gadgetbridge"};
    EXPECT_EQ(choices_from(choices_text({odd})), Choices{odd});
}

TEST(WearableChoices, WhatDoesNotReadIsLeftOut) {
    // A bad entry costs only itself: the Oura entry beside an unknown service still reads. The
    // deeply nested row differs, because its 200 brackets sit inside an otherwise good Oura entry
    // and yet nothing is read.
    const struct {
        std::string text;
        Choices read;
    } cases[] = {
        {"", {}},
        {"not json", {}},
        {"[]", {}},
        {R"({"connections":{"wearable":"oura"}})", {}},
        {R"({"connections":[{"wearable":"fitbit"},{"wearable":"oura"}]})", {OURA}},
        {R"({"connections":[{"wearable":7},"oura",{"name":"whoop"},{"wearable":"whoop"}]})",
         {WHOOP}},
        // Gadgetbridge is read from a file, named by an absolute path.
        {R"({"connections":[{"wearable":"gadgetbridge"}]})", {}},
        {R"({"connections":[{"wearable":"gadgetbridge","path":"Sync/Gadgetbridge"}]})", {}},
        {R"({"connections":[{"wearable":"gadgetbridge","path":["/a"]}]})", {}},
        // A path given to a service that signs in means nothing.
        {R"({"connections":[{"wearable":"oura","path":"/tmp/x"}]})", {OURA}},
        // One choice per service: the first stands.
        {R"({"connections":[{"wearable":"gadgetbridge","path":"/home/ana/Sync/Gadgetbridge"},
             {"wearable":"gadgetbridge","path":"/elsewhere"}]})",
         {EXPORT}},
        // Nested deeper than any file written here.
        {(std::string(R"({"connections":[{"wearable":"oura","x":)") + std::string(200, '[') +
          std::string(200, ']') + "}]}"),
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(choices_from(c.text), c.read) << c.text;
}

TEST(WearableChoices, AServiceIsRememberedOnceAndForgottenAlone) {
    const WearableChoice moved{Wearable::gadgetbridge, "/mnt/phone/Gadgetbridge"};
    // No using declaration names with_choice or without. The second argument's type lets the
    // compiler find them in pemi::core, which a braced list alone could not do.
    EXPECT_EQ(with_choice({OURA}, WHOOP), (Choices{OURA, WHOOP}));
    // The new path takes the place of the old one at the front, and is not appended behind Oura.
    EXPECT_EQ(with_choice({EXPORT, OURA}, moved), (Choices{moved, OURA}));
    EXPECT_EQ(with_choice({OURA}, OURA), Choices{OURA});
    EXPECT_EQ(without({EXPORT, OURA, WHOOP}, Wearable::oura), (Choices{EXPORT, WHOOP}));
    EXPECT_EQ(without({WHOOP}, Wearable::oura), Choices{WHOOP});
}

}  // namespace
