/*
 * Has the core work out the status, body, content type and policy header for one request, then
 * repacks them as WebKit and libsoup objects; nothing is kept between requests.
 */
#include "gtk/page/app_scheme.hpp"

#include <libsoup/soup.h>

#include "core/page/content_policy.hpp"
#include "core/page/page_delivery.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {

void answer_app_request(WebKitURISchemeRequest* request, const core::EmbeddedPage& page,
                        std::span<const config::Directive> policy) {
    const auto nonce = core::make_style_nonce();
    auto answer =
        core::respond_to_request(webkit_uri_scheme_request_get_uri(request), page, policy, nonce);

    // g_bytes_new copies the body: WebKit may go on reading the stream after this function has
    // returned and `answer` is gone.
    GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
    // The stream holds its own reference, so the bytes live as long as it needs them.
    g_bytes_unref(bytes);
    GObjectPtr<WebKitURISchemeResponse> response(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
    webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status),
                                          nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // An answer without a policy goes out with no such header, not with an empty one.
    if (answer.content_security_policy)
        soup_message_headers_append(headers, "Content-Security-Policy",
                                    answer.content_security_policy->c_str());
    // The response takes ownership of the headers.
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace pemi::gtk
