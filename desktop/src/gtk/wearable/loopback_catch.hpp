#pragma once

#include <libsoup/soup.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {

// A one-shot listener on 127.0.0.1 at a loopback redirect address's port
// (RFC 8252): the first GET of the redirect's path that carries the
// sign-in's `state` is the browser coming back from it. It waits for its
// answer until answer() is called. Every other request is turned away and
// leaves the listener waiting: any local user or web page can reach it.
// Works on the main loop.
class LoopbackCatch {
public:
    static core::Result<std::unique_ptr<LoopbackCatch>> listen(std::string_view redirect,
                                                               std::string_view state);
    ~LoopbackCatch();
    LoopbackCatch(const LoopbackCatch&) = delete;
    LoopbackCatch& operator=(const LoopbackCatch&) = delete;

    // The address the browser came back to (the redirect address with the
    // query it carried), once it has.
    const std::optional<std::string>& caught() const { return m_caught; }
    // Shows `text` to the browser as a plain page.
    void answer(std::string_view text);
    // Whether that page has been handed over.
    bool answered() const { return m_answered; }

private:
    LoopbackCatch(std::string redirect, std::string path, std::string state);
    static void on_request(SoupServer* server, SoupServerMessage* message, const char* path,
                           GHashTable* query, gpointer self);
    static void on_finished(SoupServerMessage* message, gpointer self);

    std::string m_redirect;
    std::string m_path;
    std::string m_state;
    GObjectPtr<SoupServer> m_server;
    GObjectPtr<SoupServerMessage> m_waiting;
    std::optional<std::string> m_caught;
    bool m_answer_given = false;
    bool m_answered = false;
};

}  // namespace pemi::gtk
