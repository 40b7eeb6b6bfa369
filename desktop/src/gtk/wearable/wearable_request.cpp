/*
 * Builds GET and form POST requests from one shared base and passes them to a single sender, which
 * reduces the HTTP outcome to the smaller answer that `done` receives. The caller owns the
 * returned request.
 */
#include "gtk/wearable/wearable_request.hpp"

#include <utility>

#include "core/wearable/wearable_reading.hpp"

namespace pemi::gtk {
namespace {

HttpAsk wearable_ask(std::string method, std::string_view url) {
    HttpAsk ask;
    ask.method = std::move(method);
    ask.url = std::string(url);
    ask.headers = {{"Accept", "application/json"}};
    ask.cap = core::MAX_WEARABLE_ANSWER_BYTES;
    // The size is spelled out here, so a change to the cap must change this text too.
    ask.too_large = "its answer is larger than 256 KiB";
    return ask;
}

std::unique_ptr<HttpRequest> send(SoupSession* session, HttpAsk ask, WearableAnswered done) {
    return std::make_unique<HttpRequest>(session, std::move(ask),
                                         [done = std::move(done)](HttpOutcome outcome) {
                                             // A refusal such as 401 takes the same path as a
                                             // success, so `done` has to check the status itself.
                                             // Retry-After goes on as raw text, which HTTP allows
                                             // to be seconds or a date. `problem` is a view: its
                                             // text must outlive this outcome.
                                             done({.status = outcome.status,
                                                   .body = std::move(outcome.body),
                                                   .retry_after = outcome.header("Retry-After"),
                                                   .problem = outcome.problem});
                                         });
}

}  // namespace

std::unique_ptr<HttpRequest> wearable_get(SoupSession* session, std::string_view url,
                                          std::string_view access_token, WearableAnswered done) {
    auto ask = wearable_ask("GET", url);
    ask.headers.emplace_back("Authorization", "Bearer " + std::string(access_token));
    return send(session, std::move(ask), std::move(done));
}

std::unique_ptr<HttpRequest> wearable_post_form(SoupSession* session, std::string_view url,
                                                std::string_view form, WearableAnswered done) {
    auto ask = wearable_ask("POST", url);
    ask.form = std::string(form);
    return send(session, std::move(ask), std::move(done));
}

}  // namespace pemi::gtk
