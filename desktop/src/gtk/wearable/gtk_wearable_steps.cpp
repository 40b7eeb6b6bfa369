/*
 * Carries out connecting and disconnecting a wearable from the terminal. connect() takes one of
 * two ways: a service without a redirect is a database file, which is checked and remembered by
 * path; the others go through an OAuth sign-in in the browser. That sign-in asks for the client's
 * id and secret, catches or is given the address the browser lands on, trades its code for tokens
 * and stores them. Waits on the network and the browser turn the main loop in run_until(), so the
 * steps read as plain blocking code. A step that fails ends the whole with a message for the user.
 */
#include "gtk/wearable/gtk_wearable_steps.hpp"

#include <glib.h>
#include <glib/gstdio.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <iostream>

#include "core/net/address_host.hpp"
#include "core/support/shallow_json.hpp"
#include "core/wearable/oauth.hpp"
#include "core/wearable/wearable_connections.hpp"
#include "gtk/support/gobject_ptr.hpp"
#include "gtk/support/http_request.hpp"
#include "gtk/wearable/browser.hpp"
#include "gtk/wearable/connections_file.hpp"
#include "gtk/wearable/loopback_catch.hpp"
#include "gtk/wearable/secret_store.hpp"
#include "gtk/wearable/sign_in_randomness.hpp"
#include "gtk/wearable/terminal_prompt.hpp"
#include "gtk/wearable/wearable_address.hpp"
#include "gtk/wearable/wearable_request.hpp"

namespace pemi::gtk {
namespace {

using std::chrono::seconds;

// How long the user has to sign in in the browser.
constexpr seconds BROWSER_LIMIT = std::chrono::minutes(5);
// How long the browser's page may take to leave once it is answered.
constexpr seconds PAGE_LIMIT{5};
constexpr std::string_view CONNECTED_PAGE = "Pemi is connected. You can close this tab.\n";
constexpr std::string_view FAILED_PAGE =
    "Pemi could not connect. The terminal you connected from says why.\n";
// The length is given because the closing NUL is part of the header; without it the view would
// stop one byte short.
constexpr std::string_view SQLITE_HEADER{"SQLite format 3\0", 16};

// What each service gives the pet, for the line that confirms a connection.
std::string_view what_is_read(core::Wearable wearable) {
    // Gadgetbridge leaves the switch for the general text below, which also serves services not
    // named here.
    switch (wearable) {
        case core::Wearable::oura:
            return "your readiness";
        case core::Wearable::whoop:
            return "your recovery";
        case core::Wearable::gadgetbridge:
            break;
    }
    return "sleep, heart-rate variability and resting heart rate";
}

std::string shown(const core::WearableService& service) { return std::string(service.shown_name); }

// Turns the main loop until `ready` holds; false when `limit` passed first.
bool run_until(const std::function<bool()>& ready, seconds limit) {
    // The timer writes to this local through a pointer, so it must be gone before the function
    // returns: either it has fired and removed itself, or it is removed below.
    bool late = false;
    const guint timer = g_timeout_add_seconds(
        static_cast<guint>(limit.count()),
        [](gpointer data) {
            *static_cast<bool*>(data) = true;
            return G_SOURCE_REMOVE;
        },
        &late);
    while (!ready() && !late) g_main_context_iteration(nullptr, TRUE);
    if (!late) g_source_remove(timer);
    // Asked once more, so an answer that arrives in the same turn as the timer still counts.
    return ready();
}

// The OAuth error code of a refusal (such as invalid_grant), when it is one.
std::string error_code(std::string_view body) {
    const auto document = core::parse_shallow(body);
    if (!document.is_object()) return {};
    const auto error = document.find("error");
    if (error == document.end() || !error->is_string()) return {};
    auto code = error->get<std::string>();
    // The code comes from the network and ends up on the terminal, so only a short word of
    // lower-case letters and underscores is let through: "invalid_grant" is shown, "Bad request"
    // is dropped.
    const bool plain = !code.empty() && code.size() <= 64 && std::ranges::all_of(code, [](char c) {
        return (c >= 'a' && c <= 'z') || c == '_';
    });
    return plain ? code : std::string();
}

struct Client {
    std::string id;
    std::string secret;
};

// Asks for the id first, then the secret; a prompt that fails ends it with that prompt's error.
core::Result<Client> ask_client(const core::WearableService& service) {
    PEMI_TRY(id, ask_line(shown(service) + " client id: ", "client id"));
    PEMI_TRY(secret, ask_secret(shown(service) + " client secret (not shown): ", "client secret"));
    return Client{std::move(id), std::move(secret)};
}

// The tokens an authorization code is traded for, or why there are none.
core::Result<core::Tokens> tokens_for_code(const core::WearableService& service,
                                           std::string_view code, const Client& client,
                                           std::string_view verifier) {
    const auto url = wearable_address(service.token);
    const auto named = shown(service) + "'s sign-in service (" + core::host_text(url) + ")";
    const auto session = new_http_session(WEARABLE_SESSION_USE, WEARABLE_SESSION_CONNECTIONS);
    // Declared before the request, whose callback writes to it, so that it is destroyed after the
    // request.
    std::optional<WearableAnswer> answer;
    // Held in a variable although nothing reads it: destroying the request would cancel it.
    const auto request =
        wearable_post_form(session.get(), url,
                           core::code_grant_form(service, code, client.id, client.secret, verifier),
                           [&answer](WearableAnswer got) { answer = std::move(got); });
    // The request keeps its own time limit.
    run_until([&answer] { return answer.has_value(); }, seconds(EXCHANGE_TIME_LIMIT_SECONDS + 5));
    if (!answer) return core::fail(named + " did not answer");
    // Status 0 means no HTTP answer came, and only then is the problem text the reason.
    if (answer->status == 0) return core::fail(named + ": " + std::string(answer->problem));
    if (answer->status != 200) {
        const auto why = error_code(answer->body);
        return core::fail(named + " refused the sign-in (HTTP " + std::to_string(answer->status) +
                          (why.empty() ? "" : ", " + why) + ")");
    }
    auto tokens = core::read_token_answer(answer->body, std::time(nullptr), "");
    if (!tokens)
        return core::fail(named + " gave an answer Pemi cannot use: " + tokens.error().message);
    return tokens;
}

// Reads the list again right before replacing it, so the other connections in the file are carried
// over.
core::Status remember(core::WearableConnection choice) {
    return remember_connections(core::with_connection(remembered_connections(), std::move(choice)));
}

core::Result<std::string> connected_line(const core::WearableService& service) {
    return "Connected to " + shown(service) + ". Pemi reads " +
           std::string(what_is_read(service.wearable)) + " from now on.";
}

class DesktopSteps final : public core::WearableSteps {
public:
    core::Result<std::string> connect(const core::WearableService& service,
                                      const std::optional<std::string>& path) override {
        // Before the client secret is asked: no core dump or ptrace of this
        // process by others of the user's then shows it.
        prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
        // No redirect means there is nothing to sign in to, only a file to read.
        if (service.redirect_kind == core::Redirect::none) return connect_file(service, path);
        return sign_in(service);
    }

    // Takes the service off the list of connections and nothing more; its stored sign-in is
    // removed by remove_sign_in().
    core::Result<std::string> disconnect(const core::WearableService& service) override {
        PEMI_TRY(remember_connections(core::without(remembered_connections(), service.wearable)));
        if (service.redirect_kind == core::Redirect::none)
            return "Disconnected from " + shown(service) + ". Pemi no longer reads its export.";
        return "Disconnected from " + shown(service) + ".";
    }

    core::Result<std::string> remove_sign_in(const core::WearableService& service) override {
        // A file connection has no secrets, so there is nothing to remove and nothing to say.
        if (service.redirect_kind == core::Redirect::none) return std::string();
        if (auto cleared = clear_secrets(service.wearable); !cleared)
            return core::fail("Pemi forgot " + shown(service) +
                              ", but its sign-in could not be removed: " + cleared.error().message);
        return std::string("Its sign-in is removed from the Secret Service.");
    }

private:
    // The order matters: the listener is up before the browser opens, and the browser gets its
    // page only after the tokens are stored or something has failed, so the page tells the real
    // outcome.
    core::Result<std::string> sign_in(const core::WearableService& service) {
        // Before anything is asked: nothing is kept where the Secret Service is missing.
        PEMI_TRY(check_secret_service());
        PEMI_TRY(client, ask_client(service));
        // Two separate random texts. The state travels through the browser and is handed over with
        // the landed address; the verifier stays in this process until the code is traded.
        PEMI_TRY(state, random_text());
        PEMI_TRY(verifier, random_text());
        // With PKCE the browser's address carries only a challenge made from the verifier, not the
        // verifier itself.
        const core::AuthorizationRequest request{
            client.id, state, service.pkce ? pkce_challenge(verifier) : std::string()};
        const auto address =
            core::authorization_address(service, wearable_address(service.authorize), request);

        // Stays null for a service whose redirect does not lead to this machine; the user then
        // pastes the address by hand.
        std::unique_ptr<LoopbackCatch> catcher;
        if (service.redirect_kind == core::Redirect::loopback) {
            // Listening first means that even an instant redirect finds someone there.
            PEMI_TRY(listening, LoopbackCatch::listen(service.redirect, state));
            catcher = std::move(listening);
        }
        open_in_browser(address, service.shown_name, std::cerr);
        std::string landed;
        if (catcher) {
            if (!run_until([&catcher] { return catcher->caught().has_value(); }, BROWSER_LIMIT))
                return core::fail(
                    "the browser did not come back to Pemi within 5 minutes; run "
                    "'pemi-pet connect " +
                    std::string(service.name) + "' to try again");
            landed = *catcher->caught();
        } else {
            PEMI_TRY(pasted, ask_line("Paste the address your browser landed on: ", "address"));
            landed = std::move(pasted);
        }
        auto outcome = finish_sign_in(service, landed, state, client, verifier);
        if (catcher) {
            catcher->answer(outcome ? CONNECTED_PAGE : FAILED_PAGE);
            // Gives the page a moment to leave before the catcher is destroyed. The result is
            // ignored, because the sign-in is settled either way.
            run_until([&catcher] { return catcher->answered(); }, PAGE_LIMIT);
        }
        return outcome;
    }

    // Each step needs the one before it. The connection is remembered last, so a sign-in whose
    // code, tokens or storage failed adds nothing to the list.
    core::Result<std::string> finish_sign_in(const core::WearableService& service,
                                             std::string_view landed, std::string_view state,
                                             const Client& client, std::string_view verifier) {
        PEMI_TRY(code,
                 core::code_from_redirect(landed, service.redirect, state, service.shown_name));
        PEMI_TRY(tokens, tokens_for_code(service, code, client, verifier));
        PEMI_TRY(
            store_secrets(service.wearable, WearableSecrets{client.id, client.secret, tokens}));
        PEMI_TRY(remember(core::WearableConnection{service.wearable, {}}));
        return connected_line(service);
    }

    core::Result<std::string> connect_file(const core::WearableService& service,
                                           const std::optional<std::string>& path) {
        if (!path || path->empty())
            return core::fail("connecting " + shown(service) +
                              " needs its exported database's path");
        // The path is remembered for later reads, perhaps from another working directory, so it is
        // made absolute: "exports/a.db" given in /home/me becomes /home/me/exports/a.db.
        gchar* absolute = g_canonicalize_filename(path->c_str(), nullptr);
        const std::string file(absolute);
        g_free(absolute);
        // Checked before it is remembered, so a refused file leaves the earlier connections as
        // they were.
        PEMI_TRY(check_database(file));
        PEMI_TRY(remember(core::WearableConnection{service.wearable, file}));
        return "Connected to " + shown(service) + "'s export at " + file + ". Pemi reads " +
               std::string(what_is_read(service.wearable)) + " from it.";
    }

    // A readable regular file, and an SQLite database unless it is still empty.
    static core::Status check_database(const std::string& file) {
        GStatBuf info;
        // Follows symbolic links, so a link to a regular file is accepted.
        if (g_stat(file.c_str(), &info) != 0) return core::fail(file + " does not exist");
        if (!S_ISREG(info.st_mode)) return core::fail(file + " is not a file");
        FILE* stream = g_fopen(file.c_str(), "rb");
        if (stream == nullptr) return core::fail(file + " cannot be read");
        std::string header(SQLITE_HEADER.size(), '\0');
        const auto read = std::fread(header.data(), 1, header.size(), stream);
        std::fclose(stream);
        // The header keeps its 16 bytes, with NULs where the file was shorter: a 7-byte file
        // therefore fails the comparison, while one that gives 0 bytes passes as still empty.
        if (read != 0 && header != SQLITE_HEADER)
            return core::fail(file + " is not an SQLite database, as Gadgetbridge's export is");
        return core::done();
    }
};

}  // namespace

// Callers see only the core interface; the steps object holds no state between calls.
std::unique_ptr<core::WearableSteps> make_wearable_steps() {
    return std::make_unique<DesktopSteps>();
}

}  // namespace pemi::gtk
