/*
 * Drives HttpRequest against a small libsoup server that lives in the same process. Client and
 * server share the default main context, so nothing moves until run_until turns the loop. A test
 * starts a request, turns the loop until its callback has stored an outcome or a flag, and then
 * checks what came back. The later tests destroy a request from inside its callback and before its
 * answer, since ending one is its owner's right at either moment.
 */
#include "gtk/support/http_request.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

namespace pemi::gtk {
namespace {

// A stand-in on 127.0.0.1 at a port of its own: /ok answers "hello" with a
// Retry-After, /hop/N redirects to /hop/N-1 and /hop/0 answers, /away
// redirects off this machine, /bare redirects without a Location, /held is
// never answered.
class StandIn {
public:
    // Port 0 lets the system pick a free port, which is then read back from the listening address,
    // so test runs side by side do not collide.
    StandIn() : m_server(soup_server_new(nullptr, nullptr)) {
        soup_server_add_handler(m_server.get(), nullptr, &StandIn::on_request, this, nullptr);
        GError* error = nullptr;
        EXPECT_TRUE(
            soup_server_listen_local(m_server.get(), 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error));
        g_clear_error(&error);
        GSList* uris = soup_server_get_uris(m_server.get());
        m_port = g_uri_get_port(static_cast<GUri*>(uris->data));
        // The caller owns both the list and the URIs in it, so each URI is unreferenced as the
        // list is freed.
        g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    }

    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // True once /held has reached the handler, which tells a test that its request is under way
    // and not merely queued.
    bool held() const { return m_held; }

private:
    static void on_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                           gpointer data) {
        auto& self = *static_cast<StandIn*>(data);
        const std::string at(path);
        auto* headers = soup_server_message_get_response_headers(message);
        if (at == "/ok") {
            soup_message_headers_replace(headers, "Retry-After", "120");
            soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_COPY, "hello", 5);
            soup_server_message_set_status(message, 200, nullptr);
        } else if (at.starts_with("/hop/")) {
            // Five characters, "/hop/", are dropped, so "/hop/2" leaves 2 and takes two redirects
            // before /hop/0 answers "here".
            const int left = std::stoi(at.substr(5));
            if (left == 0) {
                soup_server_message_set_response(message, "text/plain", SOUP_MEMORY_COPY, "here",
                                                 4);
                soup_server_message_set_status(message, 200, nullptr);
            } else {
                // A bare path is resolved against the request's own URI, so the next hop stays on
                // this server and port.
                soup_server_message_set_redirect(message, 302,
                                                 ("/hop/" + std::to_string(left - 1)).c_str());
            }
        } else if (at == "/away") {
            soup_server_message_set_redirect(message, 302, "http://calendar.example/a.ics");
        } else if (at == "/bare") {
            soup_server_message_set_status(message, 302, nullptr);
        } else if (at == "/held") {
            self.m_held = true;
            // Without the pause libsoup would send a response as soon as the handler returns.
            // Nothing here resumes the message, so the client stays waiting.
            soup_server_message_pause(message);
        } else {
            soup_server_message_set_status(message, 404, nullptr);
        }
    }

    GObjectPtr<SoupServer> m_server;
    unsigned m_port = 0;
    bool m_held = false;
};

// Runs the main loop until `ready` or 10 s, whichever comes first.
template <typename Ready>
bool run_until(Ready ready) {
    // The steady clock keeps the limit at ten seconds even if the system time is changed
    // meanwhile.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!ready() && std::chrono::steady_clock::now() < end) {
        // The iteration does not block, because a blocking one could sleep past the deadline when
        // no source is ready. The 1 ms pause keeps an idle wait from using a whole core.
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    }
    // Asked once more, so a condition met by the last iteration counts even if the time ran out
    // with it. `ready` must therefore bear being called repeatedly.
    return ready();
}

// The defaults follow no redirect and allow 100 bytes, ample for the bodies served here. The cap
// row passes 4 against the 5 bytes of "hello" and gets the too_large text back as its problem.
HttpAsk ask_for(std::string url, std::size_t redirects = 0, std::size_t cap = 100) {
    HttpAsk ask;
    ask.url = std::move(url);
    ask.cap = cap;
    ask.redirects = redirects;
    ask.too_large = "too large";
    return ask;
}

TEST(HttpRequest, AnswersRedirectsAndRefusals) {
    StandIn stand_in;
    const GObjectPtr<SoupSession> session = new_http_session("test", 1);
    // A row that fails expects status 0, an empty body and a reason. A redirect that was not asked
    // to be followed is no failure: it keeps its 302 and has no problem text.
    const struct {
        std::string note;
        HttpAsk ask;
        int status;
        std::string body;
        std::string problem;
    } cases[] = {
        {"an answer and its body", ask_for(stand_in.url("/ok")), 200, "hello", ""},
        {"a body past the cap is no answer", ask_for(stand_in.url("/ok"), 0, 4), 0, "",
         "too large"},
        {"redirects are followed up to the count", ask_for(stand_in.url("/hop/2"), 2), 200, "here",
         ""},
        {"one more is too many", ask_for(stand_in.url("/hop/3"), 2), 0, "",
         "it redirected too many times"},
        {"without a count, a redirect is the answer", ask_for(stand_in.url("/hop/1")), 302, "", ""},
        {"never to http off this machine", ask_for(stand_in.url("/away"), 3), 0, "",
         "it redirected to an address not followed"},
        {"a redirect needs a Location", ask_for(stand_in.url("/bare"), 3), 0, "",
         "it redirected to an address not followed"},
        {"plain http off this machine is never sent", ask_for("http://calendar.example/a.ics"), 0,
         "", "its address is neither https nor on this machine"},
        {"nor another scheme", ask_for("ftp://127.0.0.1/a.ics"), 0, "",
         "its address is neither https nor on this machine"},
        {"nor an unreadable address", ask_for("not an address"), 0, "",
         "its address is neither https nor on this machine"},
    };
    for (const auto& c : cases) {
        // Declared before the request, so the outcome and the counter outlive the callback that
        // refers to them.
        std::optional<HttpOutcome> outcome;
        int calls = 0;
        const HttpRequest request(session.get(), c.ask, [&](HttpOutcome got) {
            ++calls;
            outcome = std::move(got);
        });
        // Holds for refused addresses too: although the refusal needs no network, the callback
        // must not run inside the constructor, where the owner does not yet have the request.
        EXPECT_FALSE(outcome) << c.note << ": told before a later turn";
        ASSERT_TRUE(run_until([&] { return outcome.has_value(); })) << c.note;
        EXPECT_EQ(outcome->status, c.status) << c.note;
        EXPECT_EQ(outcome->body, c.body) << c.note;
        EXPECT_EQ(outcome->problem, c.problem) << c.note;
        // Drains what is still queued, so that a second call of the callback would be counted
        // before the check below.
        run_until([] { return !g_main_context_pending(nullptr); });
        EXPECT_EQ(calls, 1) << c.note;
    }
}

TEST(HttpRequest, AnAnswersHeadersAreKept) {
    StandIn stand_in;
    const GObjectPtr<SoupSession> session = new_http_session("test", 1);
    std::optional<HttpOutcome> outcome;
    const HttpRequest request(session.get(), ask_for(stand_in.url("/ok")),
                              [&](HttpOutcome got) { outcome = std::move(got); });
    ASSERT_TRUE(run_until([&] { return outcome.has_value(); }));
    EXPECT_EQ(outcome->header("Retry-After"), "120");
    // A header that was not sent is nullopt, which keeps it apart from one sent with an empty
    // value.
    EXPECT_EQ(outcome->header("ETag"), std::nullopt);
}

TEST(HttpRequest, ItsOwnerMayEndItFromInsideItsCall) {
    StandIn stand_in;
    const GObjectPtr<SoupSession> session = new_http_session("test", 1);
    // The first address is answered by the server and the second is refused unsent, so both ways
    // of reaching the callback are tried.
    for (const auto& url : {stand_in.url("/ok"), std::string("http://calendar.example/")}) {
        std::unique_ptr<HttpRequest> request;
        bool called = false;
        request = std::make_unique<HttpRequest>(session.get(), ask_for(url), [&](HttpOutcome) {
            called = true;
            // Destroys the request while its own callback runs, so the flag is set first, and
            // HttpRequest may not touch its members once the callback returns.
            request.reset();
        });
        ASSERT_TRUE(run_until([&] { return called; })) << url;
        // Also shows that the call came after the assignment: a call from within the constructor
        // would have reset an empty pointer, and the assignment would then have stored the
        // request.
        EXPECT_EQ(request, nullptr) << url;
    }
}

TEST(HttpRequest, OneEndedBeforeItsAnswerCallsNothing) {
    StandIn stand_in;
    const GObjectPtr<SoupSession> session = new_http_session("test", 1);
    bool called = false;
    auto request = std::make_unique<HttpRequest>(session.get(), ask_for(stand_in.url("/held")),
                                                 [&](HttpOutcome) { called = true; });
    // Waits until the server holds the message, so the reset below ends an exchange in progress.
    ASSERT_TRUE(run_until([&] { return stand_in.held(); }));
    request.reset();
    run_until([] { return !g_main_context_pending(nullptr); });
    EXPECT_FALSE(called);

    auto refused = std::make_unique<HttpRequest>(session.get(), ask_for("http://calendar.example/"),
                                                 [&](HttpOutcome) { called = true; });
    // No loop turn has run since the constructor, so the refusal is still waiting to be told.
    // Destroying the request has to withdraw it.
    refused.reset();
    run_until([] { return !g_main_context_pending(nullptr); });
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace pemi::gtk
