/*
 * Turns the list of chosen services into JSON text and back, edits it, and works out what carries
 * over when it is read again. Reading is lenient: an unusable entry is dropped and the others
 * stay. The list holds at most one choice per service, which choices_from() and with_choice() keep
 * up and the lookups by service rely on. The functions keep no state; the editing ones work on
 * their own copy and return it.
 */
#include "core/wearable/wearable_choices.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/support/shallow_json.hpp"

namespace pemi::core {
namespace {

bool has_service(const std::vector<WearableChoice>& choices, Wearable wearable) {
    return std::ranges::any_of(
        choices, [wearable](const WearableChoice& c) { return c.wearable == wearable; });
}

// A choice as the file holds it; nothing for an unknown service or a
// Gadgetbridge choice without an absolute path to read.
std::optional<WearableChoice> choice_from(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto name = entry.find("wearable");
    if (name == entry.end() || !name->is_string()) return std::nullopt;
    const auto* service = find_wearable(name->get<std::string>());
    if (service == nullptr) return std::nullopt;
    // A service with a redirect needs no path, so one found in its entry is ignored.
    if (service->redirect_kind != Redirect::none) return WearableChoice{service->wearable, {}};
    const auto path = entry.find("path");
    if (path == entry.end() || !path->is_string()) return std::nullopt;
    auto text = path->get<std::string>();
    if (!text.starts_with('/')) return std::nullopt;
    return WearableChoice{service->wearable, std::move(text)};
}

}  // namespace

std::string choices_text(const std::vector<WearableChoice>& choices) {
    auto list = nlohmann::ordered_json::array();
    for (const auto& choice : choices) {
        // Stored by service name, the same key find_wearable() looks up on reading.
        nlohmann::ordered_json entry = {{"wearable", wearable_service(choice.wearable).name}};
        if (!choice.path.empty()) entry["path"] = choice.path;
        list.push_back(std::move(entry));
    }
    return nlohmann::ordered_json{{"connections", std::move(list)}}.dump(2) + "\n";
}

std::vector<WearableChoice> choices_from(std::string_view text) {
    std::vector<WearableChoice> choices;
    // Checked before parsing, so an oversized text costs no parse.
    if (text.size() > MAX_CHOICES_BYTES) return choices;
    const auto document = parse_shallow(text);
    if (!document.is_object()) return choices;
    const auto list = document.find("connections");
    if (list == document.end() || !list->is_array()) return choices;
    for (const auto& entry : *list) {
        auto choice = choice_from(entry);
        // The first word on a service stands, as only one is ever written.
        if (choice && !has_service(choices, choice->wearable))
            choices.push_back(std::move(*choice));
    }
    return choices;
}

std::vector<WearableChoice> with_choice(std::vector<WearableChoice> choices,
                                        WearableChoice choice) {
    // Replacing in place keeps the order of the list; only a new service goes to the end.
    auto same = std::ranges::find(choices, choice.wearable, &WearableChoice::wearable);
    if (same != choices.end())
        *same = std::move(choice);
    else
        choices.push_back(std::move(choice));
    return choices;
}

std::vector<WearableChoice> without(std::vector<WearableChoice> choices, Wearable wearable) {
    std::erase_if(choices, [wearable](const WearableChoice& c) { return c.wearable == wearable; });
    return choices;
}

// Pairs each choice in `now` with its equal in `before`. For before [A, B], now [B, A] and
// made_again A, going_on becomes [1, nothing].
ChoicesReread reread_choices(const std::vector<WearableChoice>& before,
                             const std::vector<WearableChoice>& now,
                             std::optional<Wearable> made_again,
                             const nlohmann::json& last_success) {
    ChoicesReread reread;
    reread.forgets_fed = now.empty();
    for (const auto& choice : now) {
        // Compares the path as well as the service, so a changed path counts as a new choice.
        const auto same = std::ranges::find(before, choice);
        // An empty made_again differs from every service, so then equality alone decides.
        if (same != before.end() && choice.wearable != made_again)
            reread.going_on.emplace_back(static_cast<std::size_t>(same - before.begin()));
        else
            reread.going_on.emplace_back();
        const auto name = std::string(wearable_service(choice.wearable).name);
        // The const operator[] below requires the key to exist, so contains() has to come first.
        if (last_success.is_object() && last_success.contains(name))
            reread.last_success[name] = last_success[name];
    }
    return reread;
}

}  // namespace pemi::core
