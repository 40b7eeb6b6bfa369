/*
 * Keeps each wearable's client credentials and tokens as one JSON text in a Secret Service item,
 * found by the application and wearable attributes. The blocking calls first check that the
 * service answers; the asynchronous ones go straight to libsecret and learn of a missing service
 * from the error. Both kinds share the same schema, the same JSON writer and reader, and refusal()
 * for the user's error line. A lookup tells three outcomes apart: an error, no item, and an item
 * that reads.
 */
#include "gtk/wearable/secret_store.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/support/shallow_json.hpp"
#include "gtk/support/gobject_ptr.hpp"

namespace pemi::gtk {
namespace {

constexpr const char* APPLICATION = "pemi-pet";
constexpr std::string_view NO_SECRET_SERVICE =
    "no Secret Service (such as GNOME Keyring or KWallet) is running on this session; Pemi keeps "
    "sign-ins only there";

// The schema name and attribute names are part of how an item is found, so changing one of them
// would leave earlier sign-ins unfindable. The null ends the attribute list.
const SecretSchema* wearable_schema() {
    // Made once and kept for the process's life.
    static SecretSchema* const schema = secret_schema_new(
        "org.pemi.Pet.Wearable", SECRET_SCHEMA_NONE, "application", SECRET_SCHEMA_ATTRIBUTE_STRING,
        "wearable", SECRET_SCHEMA_ATTRIBUTE_STRING, nullptr);
    return schema;
}

struct ErrorFree {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPtr = std::unique_ptr<GError, ErrorFree>;

// A secret as libsecret hands it out: wiped when let go.
struct PasswordFree {
    // secret_password_free accepts null, so callers can pass on a lookup's result without a test.
    void operator()(gchar* password) const { secret_password_free(password); }
};
using PasswordPtr = std::unique_ptr<gchar, PasswordFree>;

std::string name_of(core::Wearable wearable) {
    return std::string(core::wearable_service(wearable).name);
}

std::string label_of(core::Wearable wearable) {
    return "Pemi: " + std::string(core::wearable_service(wearable).shown_name) + " sign-in";
}

// Nobody owns the Secret Service's bus name, or there is no session bus to ask on.
bool no_secret_service(const GError* error) {
    // g_error_matches is false for a null error, so only the last test needs its own null check.
    // The whole G_IO_ERROR domain counts as having no service to talk to.
    return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
           g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
           (error != nullptr && error->domain == G_IO_ERROR);
}

// `doing` completes a sentence: "did not keep the sign-in" with the error "locked" gives "the
// Secret Service did not keep the sign-in: locked". A null error is allowed, since a store is
// judged by its return value and not by its error.
core::Error refusal(std::string_view doing, const GError* error) {
    if (no_secret_service(error)) return core::fail(std::string(NO_SECRET_SERVICE));
    return core::fail("the Secret Service " + std::string(doing) + ": " +
                      (error != nullptr ? error->message : "it gave no reason"));
}

// These keys have to match the ones secrets_from() looks for; renaming one makes items already
// kept unreadable.
std::string secret_text(const WearableSecrets& secrets) {
    return nlohmann::json{{"client_id", secrets.client_id},
                          {"client_secret", secrets.client_secret},
                          {"access_token", secrets.tokens.access},
                          {"refresh_token", secrets.tokens.refresh},
                          {"expires_at", secrets.tokens.expires_at}}
        .dump();
}

// Accepts the text only if all five members are there with the right types. Nothing is filled in
// by default, so a damaged item leads to the line telling the user to connect again.
core::Result<WearableSecrets> secrets_from(std::string_view text, core::Wearable wearable) {
    const auto document = core::parse_shallow(text);
    const auto unreadable =
        core::fail("the kept " + label_of(wearable) + " does not read; run 'pemi-pet connect " +
                   name_of(wearable) + "' again");
    if (!document.is_object()) return unreadable;
    // Gives nullopt both for a missing member and for one that is not a string. An empty string
    // still passes.
    auto text_of = [&document](const char* key) -> std::optional<std::string> {
        const auto member = document.find(key);
        if (member == document.end() || !member->is_string()) return std::nullopt;
        return member->get<std::string>();
    };
    const auto expires_at = document.find("expires_at");
    auto client_id = text_of("client_id");
    auto client_secret = text_of("client_secret");
    auto access = text_of("access_token");
    auto refresh = text_of("refresh_token");
    // The type is tested before get() below, which would throw on a mismatch. An expires_at of
    // 1700000000 passes, while 1.5 or a quoted number does not.
    if (!client_id || !client_secret || !access || !refresh || expires_at == document.end() ||
        !expires_at->is_number_integer())
        return unreadable;
    return WearableSecrets{
        std::move(*client_id), std::move(*client_secret),
        core::Tokens{std::move(*access), std::move(*refresh), expires_at->get<std::int64_t>()}};
}

// Takes ownership of `password` and frees it on every path. Null means that no item matched, which
// is a success holding an empty optional, not an error.
core::Result<std::optional<WearableSecrets>> found(gchar* password, core::Wearable wearable) {
    const PasswordPtr held(password);
    if (!held) return std::optional<WearableSecrets>{};
    auto secrets = secrets_from(held.get(), wearable);
    if (!secrets) return secrets.error();
    return std::optional<WearableSecrets>{std::move(*secrets)};
}

}  // namespace

core::Status check_secret_service() {
    GError* raw = nullptr;
    // Opening a session makes the Secret Service answer, so a name nobody owns shows here.
    const GObjectPtr<SecretService> secret_service(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &raw));
    // libsecret writes the error through a plain pointer, so it can be put in its owner only after
    // the call. The same pattern recurs below.
    const ErrorPtr error(raw);
    // Whatever the cause, a failure here is told to the user as no Secret Service running.
    if (!secret_service) return core::fail(std::string(NO_SECRET_SERVICE));
    return core::done();
}

core::Status store_secrets(core::Wearable wearable, const WearableSecrets& secrets) {
    PEMI_TRY(check_secret_service());
    auto text = secret_text(secrets);
    GError* raw = nullptr;
    // An item with the same attributes is updated in place, so connecting again replaces the
    // former sign-in instead of adding a second one.
    const bool stored = secret_password_store_sync(
        wearable_schema(), SECRET_COLLECTION_DEFAULT, label_of(wearable).c_str(), text.c_str(),
        nullptr, &raw, "application", APPLICATION, "wearable", name_of(wearable).c_str(), nullptr);
    const ErrorPtr error(raw);
    // The call above reads this buffer through c_str(), so it is overwritten only afterwards, and
    // before either return.
    std::fill(text.begin(), text.end(), '\0');
    if (!stored) return refusal("did not keep the sign-in", error.get());
    return core::done();
}

core::Result<std::optional<WearableSecrets>> lookup_secrets(core::Wearable wearable) {
    PEMI_TRY(check_secret_service());
    GError* raw = nullptr;
    gchar* password =
        secret_password_lookup_sync(wearable_schema(), nullptr, &raw, "application", APPLICATION,
                                    "wearable", name_of(wearable).c_str(), nullptr);
    const ErrorPtr error(raw);
    // A null password alone does not tell a failure from a missing item; the error does, so it is
    // tested before found().
    if (error) {
        secret_password_free(password);
        return refusal("did not give the sign-in back", error.get());
    }
    return found(password, wearable);
}

core::Status clear_secrets(core::Wearable wearable) {
    PEMI_TRY(check_secret_service());
    GError* raw = nullptr;
    // False without an error: there was nothing to remove.
    secret_password_clear_sync(wearable_schema(), nullptr, &raw, "application", APPLICATION,
                               "wearable", name_of(wearable).c_str(), nullptr);
    const ErrorPtr error(raw);
    if (error) return refusal("did not remove the sign-in", error.get());
    return core::done();
}

namespace {

// What an asynchronous call carries to its callback through libsecret's single data pointer.
// `alive` is a weak_ptr<void> so that an owner of any type can lend it.
template <typename Done>
struct Pending {
    core::Wearable wearable;
    std::weak_ptr<void> alive;
    Done done;
};

}  // namespace

// Does not call check_secret_service(), which would block the main loop.
void lookup_secrets_async(core::Wearable wearable, std::weak_ptr<void> alive, SecretsFound done) {
    using Lookup = Pending<SecretsFound>;
    auto* pending = new Lookup{wearable, std::move(alive), std::move(done)};
    secret_password_lookup(
        wearable_schema(), nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            // Takes back the object allocated below the call's start, so each return from here on
            // frees it.
            const std::unique_ptr<Lookup> self(static_cast<Lookup*>(data));
            GError* raw = nullptr;
            gchar* password = secret_password_lookup_finish(result, &raw);
            const ErrorPtr error(raw);
            // Tested before `done`, which may refer to an owner that is gone. The result has to be
            // fetched first all the same, because the password in it must be freed.
            if (self->alive.expired()) return secret_password_free(password);
            if (error) {
                secret_password_free(password);
                return self->done(refusal("did not give the sign-in back", error.get()));
            }
            self->done(found(password, self->wearable));
        },
        pending, "application", APPLICATION, "wearable", name_of(wearable).c_str(), nullptr);
}

void store_secrets_async(core::Wearable wearable, const WearableSecrets& secrets,
                         std::weak_ptr<void> alive, SecretsStored done) {
    using Store = Pending<SecretsStored>;
    // From here the callback owns this object; it is deleted there, even when the owner has gone.
    auto* pending = new Store{wearable, std::move(alive), std::move(done)};
    auto text = secret_text(secrets);
    // libsecret copies the secret before this returns.
    secret_password_store(
        wearable_schema(), SECRET_COLLECTION_DEFAULT, label_of(wearable).c_str(), text.c_str(),
        nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            const std::unique_ptr<Store> self(static_cast<Store*>(data));
            GError* raw = nullptr;
            const bool stored = secret_password_store_finish(result, &raw);
            const ErrorPtr error(raw);
            // An expired owner only drops the outcome; the store itself is not undone.
            if (self->alive.expired()) return;
            if (!stored) return self->done(refusal("did not keep the sign-in", error.get()));
            self->done(core::done());
        },
        pending, "application", APPLICATION, "wearable", name_of(wearable).c_str(), nullptr);
    std::fill(text.begin(), text.end(), '\0');
}

}  // namespace pemi::gtk
