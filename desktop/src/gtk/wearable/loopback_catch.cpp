#include "gtk/wearable/loopback_catch.hpp"

#include <gio/gio.h>

#include <utility>

#include "core/wearable/oauth.hpp"

namespace pemi::gtk {
namespace {

constexpr auto URI_FLAGS = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);
constexpr std::string_view TURNED_AWAY = "This address belongs to a Pemi sign-in.\n";

void plain_page(SoupServerMessage* message, guint status, std::string_view text) {
    soup_server_message_set_status(message, status, nullptr);
    auto* headers = soup_server_message_get_response_headers(message);
    soup_message_headers_replace(headers, "Cache-Control", "no-store");
    soup_message_headers_replace(headers, "Referrer-Policy", "no-referrer");
    soup_server_message_set_response(message, "text/plain; charset=utf-8", SOUP_MEMORY_COPY,
                                     text.data(), text.size());
}

}  // namespace

LoopbackCatch::LoopbackCatch(std::string redirect, std::string path, std::string state)
    : m_redirect(std::move(redirect)), m_path(std::move(path)), m_state(std::move(state)) {}

core::Result<std::unique_ptr<LoopbackCatch>> LoopbackCatch::listen(std::string_view redirect,
                                                                   std::string_view state) {
    GUri* uri = g_uri_parse(std::string(redirect).c_str(), URI_FLAGS, nullptr);
    if (uri == nullptr) return core::fail("the sign-in's return address does not read");
    // A redirect without a port falls back to 80, HTTP's default.
    const int port = g_uri_get_port(uri) > 0 ? g_uri_get_port(uri) : 80;
    std::string path = g_uri_get_path(uri);
    g_uri_unref(uri);

    // The server handler keeps a raw pointer to this object, so it lives on the heap, where moving
    // the unique_ptr leaves its address unchanged.
    std::unique_ptr<LoopbackCatch> self(
        new LoopbackCatch(std::string(redirect), path, std::string(state)));
    self->m_server.reset(soup_server_new("server-header", "Pemi", nullptr));
    // The null path registers the handler for every path, so strays get the turned-away page too.
    soup_server_add_handler(self->m_server.get(), nullptr, &LoopbackCatch::on_request, self.get(),
                            nullptr);
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, static_cast<guint16>(port));
    g_object_unref(loopback);
    GError* error = nullptr;
    const bool listening = soup_server_listen(self->m_server.get(), address,
                                              static_cast<SoupServerListenOptions>(0), &error);
    g_object_unref(address);
    if (!listening) {
        // The message belongs to the GError, so it is copied before the error is freed.
        std::string why = error->message;
        g_error_free(error);
        return core::fail("cannot wait for the browser on 127.0.0.1:" + std::to_string(port) +
                          ": " + why);
    }
    return self;
}

LoopbackCatch::~LoopbackCatch() {
    if (m_waiting) {
        // The message can outlive this object, and its "finished" handler holds a raw pointer
        // here, so the handler goes first.
        g_signal_handlers_disconnect_by_data(m_waiting.get(), this);
        if (!m_answer_given) answer("Pemi stopped waiting for this sign-in.\n");
    }
    if (m_server) soup_server_disconnect(m_server.get());
}

void LoopbackCatch::on_request(SoupServer*, SoupServerMessage* message, const char* path,
                               GHashTable*, gpointer data) {
    auto& self = *static_cast<LoopbackCatch*>(data);
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    // Once an address is caught, even a repeat of the same request gets the 404, so m_caught and
    // m_waiting are set at most once.
    const bool comes_back =
        !self.m_caught && path != nullptr &&
        core::returns_to_sign_in(soup_server_message_get_method(message), path,
                                 query != nullptr ? query : "", self.m_path, self.m_state);
    if (!comes_back) return plain_page(message, SOUP_STATUS_NOT_FOUND, TURNED_AWAY);
    // The listener's own address stands for the host the browser named.
    self.m_caught = query != nullptr ? self.m_redirect + "?" + query : self.m_redirect;
    // The message is used after this handler returns, so it needs a reference of its own.
    self.m_waiting.reset(SOUP_SERVER_MESSAGE(g_object_ref(message)));
    g_signal_connect(message, "finished", G_CALLBACK(&LoopbackCatch::on_finished), &self);
    // Without the pause libsoup would send the response as soon as this handler returns.
    soup_server_message_pause(message);
}

void LoopbackCatch::on_finished(SoupServerMessage*, gpointer data) {
    static_cast<LoopbackCatch*>(data)->m_answered = true;
}

void LoopbackCatch::answer(std::string_view text) {
    // Only the first answer counts. A call made before the browser is back leaves the flag unset,
    // so a later one still works.
    if (!m_waiting || std::exchange(m_answer_given, true)) return;
    plain_page(m_waiting.get(), SOUP_STATUS_OK, text);
    soup_server_message_unpause(m_waiting.get());
}

}  // namespace pemi::gtk
