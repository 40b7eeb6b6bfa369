/*
 * Drives pemi_pet::start from argument list to exit status with a fake runtime and fake wearable
 * steps, so no window, running pet or sign-in store is needed. Without a command, start hands an
 * App to Runtime::run, and the tests then call the hooks stored in it. With a command it goes
 * through Runtime::send instead, and connect and disconnect do their wearable steps around that.
 * The fakes record what they were asked, and the tests compare those records with the status and
 * the two output streams.
 */
#include "main/start.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "config/identity.hpp"
#include "fake_window.hpp"
#include "main/interactive.hpp"

namespace {

using nlohmann::json;

// Returns from run at once and keeps what it was given, so the tests can call the app's hooks
// after start has ended. An empty `app` means that run was never called, which is how tests tell a
// sent command from a start.
class FakeRuntime : public pemi::core::Runtime {
public:
    pemi::core::Status answer = pemi::core::done();
    // The value becomes the exit status of a sent command; a failure here plays a pet that cannot
    // be reached.
    pemi::core::Result<int> send_answer = 0;
    std::optional<pemi::core::App> app;
    std::optional<pemi::core::Context> context;
    std::optional<pemi::core::RunOptions> options;
    // This list and the two below grow together: the same index in all three belongs to one send.
    std::vector<std::string> sent;
    std::vector<bool> until_ended;
    std::vector<bool> not_running_is_fine;

    pemi::core::Status run(pemi::core::App given, const pemi::core::Context& with,
                           pemi::core::RunOptions how) override {
        app = std::move(given);
        context = with;
        options = how;
        return answer;
    }

    pemi::core::Result<int> send(const pemi::core::Context& with, std::string_view request,
                                 pemi::core::SendOptions how) override {
        context = with;
        // Copies the text, because the view is only sure to be valid during the call.
        sent.emplace_back(request);
        until_ended.push_back(how.until_ended);
        not_running_is_fine.push_back(how.not_running_is_fine);
        return send_answer;
    }
};

// Records what connect and disconnect were asked, and answers as told.
class FakeWearables : public pemi::core::WearableSteps {
public:
    // Shared by connect and disconnect; removing a sign-in answers with `removed` instead, so one
    // step can fail while the other succeeds.
    pemi::core::Result<std::string> answer = std::string("done");
    std::vector<std::string> asked;

    pemi::core::Result<std::string> connect(const pemi::core::WearableService& service,
                                            const std::optional<std::string>& path) override {
        // The path is added only when one was given, so an unexpected path shows up in the
        // comparison.
        asked.push_back("connect " + std::string(service.name) + (path ? " " + *path : ""));
        return answer;
    }
    pemi::core::Result<std::string> disconnect(
        const pemi::core::WearableService& service) override {
        asked.push_back("disconnect " + std::string(service.name) + sent_so_far());
        return answer;
    }
    pemi::core::Result<std::string> remove_sign_in(
        const pemi::core::WearableService& service) override {
        asked.push_back("remove sign-in " + std::string(service.name) + sent_so_far());
        return removed;
    }

    pemi::core::Result<std::string> removed = std::string("removed");
    // When set, each step notes how many requests the pet was sent before it.
    const FakeRuntime* runtime = nullptr;

private:
    // Lets the list of steps also show their order relative to the sends: "remove sign-in oura, 1
    // sent" means the pet had been told by then. Without a runtime the entries stay plain.
    std::string sent_so_far() const {
        return runtime ? ", " + std::to_string(runtime->sent.size()) + " sent" : "";
    }
};

// Runs the start-up sequence for `args`; standard input reads as "[]".
struct Started {
    int status;
    std::string out;
    std::string errors;
};

// With no `given` wearables, a throwaway fake is used whose records are lost, so tests that look
// at the steps must pass their own.
Started start_with(FakeRuntime& runtime, std::vector<std::string> args,
                   const pemi::core::EmbeddedPage& page = {}, FakeWearables* given = nullptr) {
    std::ostringstream out;
    std::ostringstream errors;
    FakeWearables unused;
    auto& wearables = given ? *given : unused;
    // The reader ignores the name it gets, so `calendar -` sees an empty list of events without
    // touching real input.
    const auto status = pemi_pet::start(
        args, runtime, wearables, page, out, errors,
        [](std::string_view) -> pemi::core::Result<std::string> { return std::string("[]"); });
    return {status, out.str(), errors.str()};
}

TEST(Start, HandsTheShellTheFlagTheCommandTableAndTheSetupHook) {
    FakeRuntime runtime;
    const auto started = start_with(runtime, {});
    EXPECT_EQ(started.status, 0);
    EXPECT_EQ(started.errors, "");
    ASSERT_TRUE(runtime.app.has_value());
    EXPECT_FALSE(runtime.options->automation);
    auto& app = *runtime.app;

    // The pointer form of any_cast gives null on a type mismatch instead of throwing, so the
    // assertion below can report it.
    const auto* interactive = std::any_cast<pemi_pet::Interactive>(&app.state);
    ASSERT_NE(interactive, nullptr);
    EXPECT_FALSE(interactive->flag->load());

    // The result has two layers: the optional says whether the table knows the command, the Result
    // inside whether it worked. "quit" is not in the table, so it gives an empty optional rather
    // than an error.
    auto on = app.commands("set_interactive", json{{"on", true}}, app.state);
    ASSERT_TRUE(on.has_value() && on->ok());
    // The pointer was taken before the command ran, so this shows that the command changes the
    // flag held in the app's state and not a copy of it.
    EXPECT_TRUE(interactive->flag->load());
    EXPECT_FALSE(app.commands("quit", json::object(), app.state).has_value());

    // A page that dies with a panel open leaves the orb-only clicks behind.
    ASSERT_TRUE(app.page_lost);
    app.page_lost();
    EXPECT_FALSE(interactive->flag->load());

    // Without a window labelled "pemi" the hook has nothing to place or watch.
    ASSERT_TRUE(app.setup);
    pemi_test::FakeAppHandle no_window;
    EXPECT_TRUE(app.setup(no_window).ok());
}

// Pins the values that the runtime gets before any window exists: identity, window, policy, page
// and capability.
TEST(Start, BuildsTheStaticContext) {
    FakeRuntime runtime;
    static const std::string_view hashes[] = {"'sha256-x='"};
    ASSERT_EQ(start_with(runtime, {}, {{}, hashes}).status, 0);
    const auto& context = *runtime.context;

    EXPECT_EQ(context.identity.product_name, "Pemi");
    EXPECT_EQ(context.identity.version, "0.1.0");
    EXPECT_EQ(context.identity.package_name, "pemi-pet");
    EXPECT_EQ(context.identity.authors, "Talvek");
    // These expectations are worked out from the configured origin with the same helpers, so a
    // build for another origin still passes.
    const auto domain = pemi::config::maker_domain(pemi::config::service_origin());
    EXPECT_EQ(context.identity.description, "Pemi — a living desktop companion for " + domain);
    const auto bundle = pemi::config::bundle_identifier(domain, "pemi-pet");
    EXPECT_EQ(context.identity.bundle_identifier, bundle);
    EXPECT_EQ(context.identity.application_id, pemi::config::application_id(bundle));

    const auto& window = context.window;
    EXPECT_EQ(window.label, "pemi");
    EXPECT_EQ(window.title, "Pemi");
    EXPECT_EQ(window.url, "index.html");
    EXPECT_EQ(window.width, 360);
    EXPECT_EQ(window.height, 420);
    EXPECT_TRUE(window.transparent && window.always_on_top && window.skip_taskbar &&
                window.visible && window.focus && window.resizable);
    EXPECT_FALSE(window.decorations || window.shadow);

    // The order of the policy is checked as well: connect-src is third, and the service origin is
    // its second source.
    ASSERT_EQ(context.policy.size(), 5u);
    EXPECT_EQ(context.policy[2].name, "connect-src");
    EXPECT_EQ(context.policy[2].sources[1], pemi::config::service_origin());
    EXPECT_EQ(context.page.script_hashes.size(), 1u);
    ASSERT_EQ(context.capability.windows.size(), 1u);
    // Must equal the window's label above, as the capability names its windows by label.
    EXPECT_EQ(context.capability.windows[0], "pemi");
}

TEST(Start, AFailureToRunEndsWithTheMessageAndNonZero) {
    FakeRuntime runtime;
    // The text comes back after a fixed prefix on the error stream, and the status becomes 1.
    runtime.answer = pemi::core::fail("cannot open the X11 display :9");
    const auto started = start_with(runtime, {});
    EXPECT_EQ(started.status, 1);
    EXPECT_EQ(started.errors, "error while running Pemi: cannot open the X11 display :9\n");
}

TEST(Start, AutomationIsPassedToTheRuntime) {
    FakeRuntime runtime;
    EXPECT_EQ(start_with(runtime, {"--automation"}).status, 0);
    EXPECT_TRUE(runtime.options->automation);
}

TEST(Start, TheForcedBackendIsPassedToTheRuntime) {
    FakeRuntime runtime;
    EXPECT_EQ(start_with(runtime, {}).status, 0);
    // Without the option the choice is left to the runtime as `automatic`.
    EXPECT_EQ(runtime.options->backend, pemi::core::WindowBackend::automatic);
    EXPECT_EQ(start_with(runtime, {"--backend=layer-shell"}).status, 0);
    EXPECT_EQ(runtime.options->backend, pemi::core::WindowBackend::layer_shell);
}

TEST(Start, TheRunningPetCarriesOutRequestsThroughThePage) {
    FakeRuntime runtime;
    start_with(runtime, {});
    // The hook turns request text into an action without carrying it out: a PageCall with the
    // script to run, or EndApp for quit. A "say" without its text is an error, not an empty call.
    const auto action = runtime.app->requests(R"({"command": "say", "text": "hi"})");
    ASSERT_TRUE(action.ok());
    EXPECT_EQ(std::get<pemi::core::PageCall>(*action).body, "return Pemi.say(JSON.parse(text));");
    EXPECT_FALSE(runtime.app->requests(R"({"command": "say"})").ok());
    const auto quit = runtime.app->requests(R"({"command": "quit"})");
    ASSERT_TRUE(quit.ok());
    EXPECT_TRUE(std::holds_alternative<pemi::core::EndApp>(*quit));
}

// Both starts share one runtime, so its lists hold the quit first and the look second. The request
// is compared as exact text, key order and spacing included.
TEST(Start, QuitWaitsForThePetToEndAndOtherCommandsDoNot) {
    FakeRuntime runtime;
    EXPECT_EQ(start_with(runtime, {"quit"}).status, 0);
    EXPECT_EQ(start_with(runtime, {"look"}).status, 0);
    EXPECT_EQ(runtime.sent,
              (std::vector<std::string>{R"({"command":"quit"})", R"({"command":"look"})"}));
    EXPECT_EQ(runtime.until_ended, (std::vector<bool>{true, false}));
}

// The status 1 here is the pet's own answer, not a failure to send, so nothing is printed. The
// context is still built and passed, since send needs it too.
TEST(Start, ACommandIsSentToTheRunningPetWhoseStatusIsTheExitStatus) {
    FakeRuntime runtime;
    runtime.send_answer = 1;
    const auto started = start_with(runtime, {"calendar", "-"});
    EXPECT_EQ(started.status, 1);
    EXPECT_EQ(started.out + started.errors, "");
    EXPECT_FALSE(runtime.app.has_value());
    ASSERT_EQ(runtime.sent.size(), 1u);
    EXPECT_EQ(runtime.sent[0], R"({"command":"calendar","events":[]})");
    EXPECT_EQ(runtime.context->identity.package_name, "pemi-pet");
}

// Here the send itself fails, so unlike a plain status of 1 the reason is printed, after the
// program's name.
TEST(Start, WithNoPetRunningACommandSaysSoAndFails) {
    FakeRuntime runtime;
    runtime.send_answer = pemi::core::fail("Pemi is not running on this desktop session");
    const auto started = start_with(runtime, {"look"});
    EXPECT_EQ(started.status, 1);
    EXPECT_EQ(started.errors, "pemi-pet: Pemi is not running on this desktop session\n");
}

// The path is used by the local step alone: the request holds just the command and the wearable's
// name.
TEST(Start, ConnectingIsDoneHereAndThePetHearsOnlyTheServicesName) {
    FakeRuntime runtime;
    FakeWearables wearables;
    wearables.answer = std::string("Connected to Gadgetbridge.");
    const auto started =
        start_with(runtime, {"connect", "gadgetbridge", "/data/Gadgetbridge"}, {}, &wearables);
    EXPECT_EQ(started.status, 0);
    EXPECT_EQ(started.out, "Connected to Gadgetbridge.\n");
    EXPECT_EQ(wearables.asked, std::vector<std::string>{"connect gadgetbridge /data/Gadgetbridge"});
    ASSERT_EQ(runtime.sent.size(), 1u);
    // Parsed before comparing, so the order of the keys does not matter.
    EXPECT_EQ(json::parse(runtime.sent[0]),
              (json{{"command", "connect"}, {"wearable", "gadgetbridge"}}));
    // Without a running pet the connection still stands: it reads it at its start.
    EXPECT_TRUE(runtime.not_running_is_fine[0]);

    // The same fakes are used again, so `asked` still begins with the earlier connect, and the new
    // request is the last one sent.
    start_with(runtime, {"disconnect", "oura"}, {}, &wearables);
    EXPECT_EQ(wearables.asked,
              (std::vector<std::string>{"connect gadgetbridge /data/Gadgetbridge",
                                        "disconnect oura", "remove sign-in oura"}));
    EXPECT_EQ(json::parse(runtime.sent.back()),
              (json{{"command", "disconnect"}, {"wearable", "oura"}}));
}

// The order is forget the connection, tell the pet, remove the sign-in. A failure to forget stops
// the rest, whereas a failure of the pet does not stop the removal. When any step fails, the
// output stays empty and only the error is printed, even if an earlier step had a message.
TEST(Start, DisconnectingTellsThePetFirstAndRemovesTheSignInAfter) {
    const struct {
        std::string note;
        // The answers of the three steps, in the order in which they run.
        pemi::core::Result<std::string> forgot;
        pemi::core::Result<int> pet;
        pemi::core::Result<std::string> removed;
        int status;
        std::string out;
        std::string errors;
        std::vector<std::string> asked;
    } cases[] = {
        {"the pet lets go, then the sign-in goes",
         std::string("Disconnected from Oura."),
         0,
         std::string("Its sign-in is removed."),
         0,
         "Disconnected from Oura. Its sign-in is removed.\n",
         "",
         {"disconnect oura, 0 sent", "remove sign-in oura, 1 sent"}},
        {"nothing to remove adds nothing",
         std::string("Disconnected."),
         0,
         std::string(),
         0,
         "Disconnected.\n",
         "",
         {"disconnect oura, 0 sent", "remove sign-in oura, 1 sent"}},
        {"a pet that fails to answer still loses the sign-in",
         std::string("Disconnected from Oura."),
         pemi::core::fail("the pet did not answer"),
         std::string("Its sign-in is removed."),
         pemi::core::EXIT_FAILED,
         "",
         "pemi-pet: the pet did not answer\n",
         {"disconnect oura, 0 sent", "remove sign-in oura, 1 sent"}},
        {"a sign-in that cannot be removed says so",
         std::string("Disconnected from Oura."),
         0,
         pemi::core::fail("its sign-in could not be removed"),
         pemi::core::EXIT_FAILED,
         "",
         "pemi-pet: its sign-in could not be removed\n",
         {"disconnect oura, 0 sent", "remove sign-in oura, 1 sent"}},
        {"a connection that cannot be forgotten tells the pet nothing",
         pemi::core::fail("the connections cannot be written"),
         0,
         std::string("Its sign-in is removed."),
         pemi::core::EXIT_FAILED,
         "",
         "pemi-pet: the connections cannot be written\n",
         {"disconnect oura, 0 sent"}},
    };
    for (const auto& c : cases) {
        FakeRuntime runtime;
        runtime.send_answer = c.pet;
        FakeWearables wearables;
        // Linked so that the recorded steps carry the number of requests sent before them.
        wearables.runtime = &runtime;
        wearables.answer = c.forgot;
        wearables.removed = c.removed;
        const auto started = start_with(runtime, {"disconnect", "oura"}, {}, &wearables);
        EXPECT_EQ(started.status, c.status) << c.note;
        EXPECT_EQ(started.out, c.out) << c.note;
        EXPECT_EQ(started.errors, c.errors) << c.note;
        EXPECT_EQ(wearables.asked, c.asked) << c.note;
        // In the last row nothing is sent, so there is no first request to look at.
        if (runtime.sent.empty()) continue;
        EXPECT_EQ(json::parse(runtime.sent[0]),
                  (json{{"command", "disconnect"}, {"wearable", "oura"}}))
            << c.note;
        // Without a running pet the sign-in is simply removed.
        EXPECT_TRUE(runtime.not_running_is_fine[0]) << c.note;
    }
}

// The local step comes first, and its failure ends the command before any send.
TEST(Start, AConnectionThatFailsHereTellsWhyAndTellsThePetNothing) {
    FakeRuntime runtime;
    FakeWearables wearables;
    wearables.answer = pemi::core::fail("no Secret Service is running on this session");
    const auto started = start_with(runtime, {"connect", "oura"}, {}, &wearables);
    EXPECT_EQ(started.status, pemi::core::EXIT_FAILED);
    EXPECT_EQ(started.errors, "pemi-pet: no Secret Service is running on this session\n");
    EXPECT_TRUE(runtime.sent.empty());
}

// All four are usage errors: a missing path, a path that is not wanted, and an unknown service for
// either command. They are found before a step runs, so the fakes stay untouched.
TEST(Start, ConnectTakesAPathOnlyForGadgetbridgeAndOnlyKnownServices) {
    for (const auto& args : std::vector<std::vector<std::string>>{{"connect", "gadgetbridge"},
                                                                  {"connect", "oura", "/x"},
                                                                  {"connect", "fitbit"},
                                                                  {"disconnect", "fitbit"}}) {
        FakeRuntime runtime;
        FakeWearables wearables;
        const auto started = start_with(runtime, args, {}, &wearables);
        EXPECT_EQ(started.status, pemi::core::EXIT_USAGE) << args[1];
        EXPECT_TRUE(wearables.asked.empty()) << args[1];
        EXPECT_TRUE(runtime.sent.empty()) << args[1];
    }
}

// `abc` is not a number, so parsing fails with status 2 and a pointer to the help text; neither
// run nor send is reached.
TEST(Start, ABadCommandLineIsRefusedBeforeAnythingRuns) {
    FakeRuntime runtime;
    const auto started = start_with(runtime, {"feed", "--recovery", "abc"});
    EXPECT_EQ(started.status, 2);
    EXPECT_EQ(started.errors, "pemi-pet: --recovery must be a number\nTry 'pemi-pet --help'.\n");
    EXPECT_TRUE(runtime.sent.empty());
    EXPECT_FALSE(runtime.app.has_value());
}

TEST(Start, HelpListsTheCommandsWithExamples) {
    FakeRuntime runtime;
    const auto started = start_with(runtime, {"--help"});
    EXPECT_EQ(started.status, 0);
    // Looks for each piece separately, so the help's order and the wording between the pieces can
    // change freely.
    for (const auto* word :
         {"feed", "--json FILE|-", "calendar FILE|-", "gesture wave|thumbsup|peace", "say TEXT",
          "pause [MINUTES]", "remind", "look", "reset", "quit", "--autostart on|off",
          "--backend=layer-shell|x11", "SIGTERM", "Examples:", "pemi-pet feed --recovery"})
        EXPECT_NE(started.out.find(word), std::string::npos) << word;
    EXPECT_FALSE(runtime.app.has_value());
}

}  // namespace
