#include "main/start.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "config/identity.hpp"
#include "fake_window.hpp"
#include "main/interactive.hpp"

namespace {

using nlohmann::json;

class FakeRuntime : public pemi::core::Runtime {
public:
    pemi::core::Status answer = pemi::core::done();
    std::optional<pemi::core::App> app;
    std::optional<pemi::core::Context> context;

    pemi::core::Status run(pemi::core::App given, const pemi::core::Context& with) override {
        app = std::move(given);
        context = with;
        return answer;
    }
};

TEST(Start, HandsTheShellTheFlagTheCommandTableAndTheSetupHook) {
    FakeRuntime runtime;
    std::ostringstream errors;
    EXPECT_EQ(pemi_pet::start(runtime, {}, errors), 0);
    EXPECT_EQ(errors.str(), "");
    ASSERT_TRUE(runtime.app.has_value());
    auto& app = *runtime.app;

    const auto* interactive = std::any_cast<pemi_pet::Interactive>(&app.state);
    ASSERT_NE(interactive, nullptr);
    EXPECT_FALSE(interactive->flag->load());

    auto on = app.commands("set_interactive", json{{"on", true}}, app.state);
    ASSERT_TRUE(on.has_value() && on->ok());
    EXPECT_TRUE(interactive->flag->load());
    EXPECT_FALSE(app.commands("quit", json::object(), app.state).has_value());

    // Without a window labelled "pemi" the hook has nothing to place or watch.
    ASSERT_TRUE(app.setup);
    pemi_test::FakeAppHandle no_window;
    EXPECT_TRUE(app.setup(no_window).ok());
}

TEST(Start, BuildsTheStaticContext) {
    FakeRuntime runtime;
    std::ostringstream errors;
    static const std::string_view hashes[] = {"'sha256-x='"};
    ASSERT_EQ(pemi_pet::start(runtime, {{}, hashes}, errors), 0);
    const auto& context = *runtime.context;

    EXPECT_EQ(context.identity.product_name, "Pemi");
    EXPECT_EQ(context.identity.version, "0.1.0");
    EXPECT_EQ(context.identity.package_name, "pemi-pet");
    EXPECT_EQ(context.identity.authors, "Talvek");
    const auto domain = pemi::config::maker_domain(pemi::config::service_origin());
    EXPECT_EQ(context.identity.description, "Pemi — a living desktop companion for " + domain);

    const auto& window = context.window;
    EXPECT_EQ(window.label, "pemi");
    EXPECT_EQ(window.title, "Pemi");
    EXPECT_EQ(window.url, "index.html");
    EXPECT_EQ(window.width, 360);
    EXPECT_EQ(window.height, 420);
    EXPECT_TRUE(window.transparent && window.always_on_top && window.skip_taskbar &&
                window.visible && window.focus && window.resizable);
    EXPECT_FALSE(window.decorations || window.shadow);

    ASSERT_EQ(context.policy.size(), 5u);
    EXPECT_EQ(context.policy[2].name, "connect-src");
    EXPECT_EQ(context.policy[2].sources[1], pemi::config::service_origin());
    EXPECT_EQ(context.page.script_hashes.size(), 1u);
    ASSERT_EQ(context.capability.windows.size(), 1u);
    EXPECT_EQ(context.capability.windows[0], "pemi");
}

TEST(Start, AFailureToRunEndsWithTheMessageAndNonZero) {
    FakeRuntime runtime;
    runtime.answer = pemi::core::fail("cannot open the X11 display :9");
    std::ostringstream errors;
    EXPECT_NE(pemi_pet::start(runtime, {}, errors), 0);
    EXPECT_EQ(errors.str(), "error while running Pemi: cannot open the X11 display :9\n");
}

}  // namespace
