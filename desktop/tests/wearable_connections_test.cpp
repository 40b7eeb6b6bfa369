/*
 * Checks the JSON text of the wearable connections, edits to the list, and what survives when the
 * list is read again. The first tests cover the round trip, damaged text, and adding or removing
 * one service. The last two cover reread_connections, which compares the list before with the list
 * now and says which running connectors go on, which last successes are kept and whether the last
 * fed record is to be forgotten.
 */
#include "core/wearable/wearable_connections.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using pemi::core::connections_from;
using pemi::core::connections_text;
using pemi::core::Wearable;
using pemi::core::WearableConnection;
using Connections = std::vector<WearableConnection>;

const WearableConnection OURA{Wearable::oura, ""};
const WearableConnection WHOOP{Wearable::whoop, ""};
const WearableConnection EXPORT{Wearable::gadgetbridge, "/home/ana/Sync/Gadgetbridge"};

TEST(WearableConnections, WrittenConnectionsReadBackAsTheyWere) {
    for (const auto& connections :
         {Connections{}, Connections{OURA}, Connections{EXPORT, OURA, WHOOP}}) {
        EXPECT_EQ(connections_from(connections_text(connections)), connections)
            << connections_text(connections);
    }
    // A path with quotes and non-ASCII letters survives the trip too.
    const WearableConnection odd{Wearable::gadgetbridge, "/home/zoë/\"Sync\"/Gadgetbridge"};
    EXPECT_EQ(connections_from(connections_text({odd})), Connections{odd});
}

TEST(WearableConnections, WhatDoesNotReadIsLeftOut) {
    // Entries are judged one at a time, so a number or a bare string in the list does not hide the
    // WHOOP entry after it. When connections is an object instead of a list, the result is empty.
    // An Oura entry with a path is kept but loses the path, which makes it equal to OURA.
    const struct {
        std::string text;
        Connections read;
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
        // One connection per service: the first stands.
        {R"({"connections":[{"wearable":"gadgetbridge","path":"/home/ana/Sync/Gadgetbridge"},
             {"wearable":"gadgetbridge","path":"/elsewhere"}]})",
         {EXPORT}},
        // Nested deeper than any file written here.
        {(std::string(R"({"connections":[{"wearable":"oura","x":)") + std::string(200, '[') +
          std::string(200, ']') + "}]}"),
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(connections_from(c.text), c.read) << c.text;
}

TEST(WearableConnections, AServiceIsRememberedOnceAndForgottenAlone) {
    const WearableConnection moved{Wearable::gadgetbridge, "/mnt/phone/Gadgetbridge"};
    EXPECT_EQ(with_connection({OURA}, WHOOP), (Connections{OURA, WHOOP}));
    // Replacing keeps the position: the moved export stands first, where the old one stood. The
    // next line adds a connection that is already there and leaves the list as it was.
    EXPECT_EQ(with_connection({EXPORT, OURA}, moved), (Connections{moved, OURA}));
    EXPECT_EQ(with_connection({OURA}, OURA), Connections{OURA});
    EXPECT_EQ(without({EXPORT, OURA, WHOOP}, Wearable::oura), (Connections{EXPORT, WHOOP}));
    EXPECT_EQ(without({WHOOP}, Wearable::oura), Connections{WHOOP});
}

// Reading the connections again keeps the connectors whose connection stayed
// as it was, so one connect does not start another's polls over.
TEST(WearableConnections, ConnectorsGoOnWhileTheirConnectionStaysAsItWas) {
    using pemi::core::reread_connections;
    using Places = std::vector<std::optional<std::size_t>>;
    // It names the same service as EXPORT but another path, so the two compare unequal and a
    // running connector for the old path must not go on.
    const WearableConnection moved{Wearable::gadgetbridge, "/mnt/phone/Gadgetbridge"};
    const auto none = std::nullopt;
    const struct {
        const char* name;
        // The two lists may differ in order and length. Connections are matched by service and
        // path, not by position.
        Connections before, now;
        // The service the user has just connected or disconnected, if there is one. It makes a
        // connector start afresh even when its entry is equal in both lists, as Oura's is in the
        // third row.
        std::optional<Wearable> made_again;
        // One entry for each connection in now: the index in before of the connector that goes on,
        // or none for a fresh start. With {OURA, EXPORT} before and {EXPORT, OURA} now, the places
        // are {1, 0}.
        Places going_on;
    } cases[] = {
        {"the first read starts every connector", {}, {OURA, EXPORT}, none, {none, none}},
        {"a new connection starts alone", {OURA}, {OURA, WHOOP}, Wearable::whoop, {0, none}},
        {"a connection made again starts afresh",
         {OURA, WHOOP},
         {OURA, WHOOP},
         Wearable::oura,
         {none, 1}},
        {"a moved export starts afresh",
         {EXPORT, OURA},
         {moved, OURA},
         Wearable::gadgetbridge,
         {none, 1}},
        {"a forgotten connection leaves the others going",
         {OURA, WHOOP},
         {WHOOP},
         Wearable::oura,
         {1}},
        {"connections as they were all go on", {OURA, EXPORT}, {EXPORT, OURA}, none, {1, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reread_connections(c.before, c.now, c.made_again, {}).going_on, c.going_on)
            << c.name;
}

TEST(WearableConnections, OnlyTheConnectionsStillMadeKeepTheirLastSuccessAndTheLastRecord) {
    using pemi::core::reread_connections;
    const nlohmann::json last_success = {{"oura", 1766041800}, {"whoop", 1766045400}};
    // Oura is gone from the second list, so its entry is dropped from the kept times, while
    // WHOOP's number is carried over unchanged. One connection remains, and the fed record is
    // therefore kept.
    const auto left = reread_connections({OURA, WHOOP}, {WHOOP}, Wearable::oura, last_success);
    EXPECT_EQ(left.last_success, (nlohmann::json{{"whoop", 1766045400}}));
    EXPECT_FALSE(left.forgets_fed);

    const auto none_left = reread_connections({WHOOP}, {}, Wearable::whoop, last_success);
    // With no connection left, the result is an empty object and not null, and the fed record is
    // forgotten as well.
    EXPECT_EQ(none_left.last_success, nlohmann::json::object());
    EXPECT_TRUE(none_left.forgets_fed);

    // A kept state that does not read is nothing kept.
    EXPECT_EQ(reread_connections({}, {OURA}, std::nullopt, "odd").last_success,
              nlohmann::json::object());
}

}  // namespace
