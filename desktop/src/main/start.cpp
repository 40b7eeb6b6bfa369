/*
 * Decides from the command line what this process does: run the pet, send a request to a running
 * one, set autostart, or print the help. start parses the words once and passes the result to the
 * matching function, whose return value becomes the exit status. A request leaves through
 * send_request as JSON text, and run_pet installs request_action_for as the handler that reads
 * such text. Results go to `out` and failures to `errors`.
 */
#include "main/start.hpp"

#include <atomic>
#include <memory>

#include "config/identity.hpp"
#include "main/autostart.hpp"
#include "main/commands.hpp"
#include "main/door_request.hpp"
#include "main/help.hpp"
#include "main/interactive.hpp"
#include "main/setup.hpp"
#include "main/static_context.hpp"

namespace pemi_pet {

namespace {

// Writes the program's name before a message and returns the stream, so the caller adds the
// message and ends the line.
std::ostream& complain(std::ostream& errors) {
    return errors << pemi::config::PACKAGE_NAME << ": ";
}

int run_pet(const RunPet& options, pemi::core::Runtime& runtime,
            const pemi::core::EmbeddedPage& page, std::ostream& errors) {
    // One flag is shared by the app's state, the setup, which hands it to the watcher, and
    // page_lost. Each holds its own reference, so it lives as long as any of them needs it. It
    // starts as false: only the orb's circle catches the mouse.
    auto interactive = std::make_shared<std::atomic<bool>>(false);
    pemi::core::App app;
    app.state = Interactive{interactive};
    app.commands = handle_command;
    app.setup = [interactive](pemi::core::AppHandle& handle) { return setup(handle, interactive); };
    app.requests = request_action_for;
    // A new page starts with no panel open; the old one cannot close its own.
    app.page_lost = [interactive] { interactive->store(false, std::memory_order_relaxed); };
    // Relaxed order is enough in page_lost above, as no other data is published through the flag.
    const auto context = static_context(page);
    const auto status = runtime.run(std::move(app), context,
                                    {.automation = options.automation, .backend = options.backend});
    if (!status) {
        errors << "error while running Pemi: " << status.error().message << std::endl;
        return pemi::core::EXIT_FAILED;
    }
    return 0;
}

pemi::core::Result<std::string> connect_here(const LocalCall& call,
                                             pemi::core::WearableSteps& wearables) {
    // The door has checked the name.
    return wearables.connect(*pemi::core::find_wearable(call.wearable), call.path);
}

// Returns the text to print, and puts the exit status of the sending into `status`. On failure the
// caller must not use `status`, which may not have been set.
pemi::core::Result<std::string> send_and_forget(const SendRequest& send,
                                                const pemi::core::WearableService& service,
                                                pemi::core::Runtime& runtime,
                                                pemi::core::WearableSteps& wearables,
                                                const pemi::core::EmbeddedPage& page, int& status) {
    PEMI_TRY(said, wearables.disconnect(service));
    // The running pet lets go of the sign-in first: a refresh it has under
    // way ends there, and can no longer keep the tokens again after they are
    // removed.
    const auto sent = runtime.send(static_context(page), request_text(send.request),
                                   {.until_ended = false, .not_running_is_fine = true});
    // The result of sending is looked at only after this, so the sign-in is removed even when the
    // request could not be delivered.
    auto removed = wearables.remove_sign_in(service);
    // When both steps failed, the sending error is the one reported.
    if (!sent) return pemi::core::fail(sent.error().message);
    status = *sent;
    PEMI_TRY(rest, std::move(removed));
    // `rest` is what the removal has to add; when it is empty, the first message stands alone
    // without a trailing space.
    return rest.empty() ? said : said + " " + rest;
}

int send_request(const SendRequest& send, pemi::core::Runtime& runtime,
                 pemi::core::WearableSteps& wearables, const pemi::core::EmbeddedPage& page,
                 std::ostream& out, std::ostream& errors) {
    // Disconnecting has work on both sides of the request, so it has its own path; connecting is
    // finished before the request goes out.
    if (send.local && send.local->step == LocalStep::disconnect_wearable) {
        // The door has checked the name.
        const auto& service = *pemi::core::find_wearable(send.local->wearable);
        int status = 0;
        const auto done = send_and_forget(send, service, runtime, wearables, page, status);
        if (!done) {
            complain(errors) << done.error().message << std::endl;
            return pemi::core::EXIT_FAILED;
        }
        out << *done << std::endl;
        return status;
    }
    if (send.local) {
        // A failed connection ends here, so the running pet hears of a wearable only once
        // connecting has worked.
        const auto done = connect_here(*send.local, wearables);
        if (!done) {
            complain(errors) << done.error().message << std::endl;
            return pemi::core::EXIT_FAILED;
        }
        // Printed before sending, so the user still learns that the connection was made if the
        // request then fails.
        out << *done << std::endl;
    }
    // For a command that ends the app, the wait lasts until the pet has gone. A missing pet is no
    // error after a local step, since the pet reads what was done when it starts; for other
    // commands that allowance is not given.
    const auto sent = runtime.send(
        static_context(page), request_text(send.request),
        {.until_ended = ends_app(send.request), .not_running_is_fine = send.local.has_value()});
    if (!sent) {
        complain(errors) << sent.error().message << std::endl;
        return pemi::core::EXIT_FAILED;
    }
    return *sent;
}

}  // namespace

int start(std::span<const std::string> args, pemi::core::Runtime& runtime,
          pemi::core::WearableSteps& wearables, const pemi::core::EmbeddedPage& page,
          std::ostream& out, std::ostream& errors, const ReadInput& read_input) {
    // Words that do not parse end with EXIT_USAGE before the runtime or the wearables are touched;
    // later failures give EXIT_FAILED.
    auto launch = parse_command_line(args, read_input);
    if (!launch) {
        complain(errors) << launch.error().message << "\nTry 'pemi-pet --help'." << std::endl;
        return pemi::core::EXIT_USAGE;
    }
    // get_if wants a pointer to the variant, which sits inside the Result, hence &*; the test
    // above has made sure there is one.
    if (const auto* run = std::get_if<RunPet>(&*launch))
        return run_pet(*run, runtime, page, errors);
    if (const auto* send = std::get_if<SendRequest>(&*launch))
        return send_request(*send, runtime, wearables, page, out, errors);
    if (const auto* autostart = std::get_if<SetAutostart>(&*launch)) {
        const auto status = set_autostart(autostart->on, static_context(page).identity, out);
        if (status) return 0;
        complain(errors) << status.error().message << std::endl;
        return pemi::core::EXIT_FAILED;
    }
    // Whatever is none of the three kinds above is answered with the help, which goes to `out` and
    // counts as success.
    out << help_text();
    return 0;
}

}  // namespace pemi_pet
