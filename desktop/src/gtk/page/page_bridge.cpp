/*
 * Takes a message from the page, checks where it came from and that it is text, and queues it for
 * a later turn of the main loop. There the core carries it out, and the result settles the page's
 * promise through the saved reply. Ownership of a `PendingCall` passes from the signal handler to
 * the idle source, then to the core's callback.
 */
#include "gtk/page/page_bridge.hpp"

#include <memory>

#include "core/bridge/bridge.hpp"
#include "core/page/assets.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

struct ReplyUnref {
    void operator()(WebKitScriptMessageReply* reply) const {
        webkit_script_message_reply_unref(reply);
    }
};

// Holds its own references to the reply and the context, since WebKit only lends them to the
// signal handler. `target` is a plain reference and must outlive the call.
struct PendingCall {
    BridgeTarget& target;
    std::string message;
    std::unique_ptr<WebKitScriptMessageReply, ReplyUnref> reply;
    GObjectPtr<JSCContext> context;
};

void reject(WebKitScriptMessageReply* reply, const std::string& why) {
    webkit_script_message_reply_return_error_message(reply, why.c_str());
}

void answer(const PendingCall& call, const core::CommandResult& result) {
    if (!result) {
        reject(call.reply.get(), result.error().message);
        return;
    }
    // Invalid UTF-8 is replaced; by default dump would throw, here inside a callback run from the
    // main loop.
    const auto text = result->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    GObjectPtr<JSCValue> value(jsc_value_new_from_json(call.context.get(), text.c_str()));
    webkit_script_message_reply_return_value(call.reply.get(), value.get());
}

gboolean carry_out(gpointer data) {
    // The operation may answer after this turn of the main loop: its reply owns the call.
    const std::shared_ptr<PendingCall> call(static_cast<PendingCall*>(data));
    auto& target = call->target;
    core::handle_bridge_message(call->message, target.label, target.seam, target.app,
                                target.capability,
                                [call](core::CommandResult result) { answer(*call, result); });
    // Must run once only: a second run would take ownership of the same pointer again.
    return G_SOURCE_REMOVE;
}

}  // namespace

// The address is null until something has been loaded, which counts as not the app's page.
bool shows_app_page(WebKitWebView* view) {
    const char* uri = webkit_web_view_get_uri(view);
    return uri && std::string_view(uri).starts_with(core::app_origin());
}

gboolean on_page_message(WebKitUserContentManager*, JSCValue* message,
                         WebKitScriptMessageReply* reply, gpointer data) {
    auto& target = *static_cast<BridgeTarget*>(data);
    if (!target.view || !shows_app_page(target.view)) {
        reject(reply, "the bridge serves only the app's own page");
        return TRUE;
    }
    if (!jsc_value_is_string(message)) {
        reject(reply, "message is not JSON text");
        return TRUE;
    }
    std::unique_ptr<char, decltype(&g_free)> text(jsc_value_to_string(message), g_free);
    auto call = std::make_unique<PendingCall>(PendingCall{
        target, text.get(),
        std::unique_ptr<WebKitScriptMessageReply, ReplyUnref>(
            webkit_script_message_reply_ref(reply)),
        GObjectPtr<JSCContext>(JSC_CONTEXT(g_object_ref(jsc_value_get_context(message))))});
    // `carry_out` takes the released pointer back. Default priority (0) runs ahead of GTK's redraw
    // (120); plain g_idle_add (200) would let drawing delay the answer.
    g_idle_add_full(G_PRIORITY_DEFAULT, carry_out, call.release(), nullptr);
    return TRUE;
}

}  // namespace pemi::gtk
