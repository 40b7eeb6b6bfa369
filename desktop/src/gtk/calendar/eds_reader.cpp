/*
 * Waits for a bus name to have an owner, then loads a plugin module and hands the reading over to
 * the reader that the module makes. make_eds_reader returns a waiting object at once; its bus
 * callback ends the watch, gets the entry point through entry(), and lets the module fill
 * m_reader. Until then, and for good when no module can be used, the object only remembers the
 * latest span and active() is false.
 */
#include "gtk/calendar/eds_reader.hpp"

#include <gio/gio.h>
#include <gmodule.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "gtk/calendar/eds/eds_plugin.hpp"
#include "pemi_build_id.hpp"

namespace pemi::gtk {
namespace {

namespace fs = std::filesystem;

// Beside the executable in a build tree; installed, in libexec beside bin.
std::optional<fs::path> module_path() {
    // The error_code overloads keep a missing /proc or file from throwing: a candidate that cannot
    // be examined counts as not there, and the next one is tried.
    std::error_code error;
    const auto exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    const auto dir = exe.parent_path();
    for (const auto& candidate :
         {dir / PEMI_EDS_MODULE_NAME,
          dir.parent_path() / "libexec" / "pemi-pet" / PEMI_EDS_MODULE_NAME})
        if (fs::is_regular_file(candidate, error)) return candidate;
    return std::nullopt;
}

using Entry = decltype(&pemi_make_eds_reader);
using BuildId = decltype(&pemi_eds_build_id);

// Loaded once, and kept for the life of the process: its code runs until the end.
Entry entry() {
    // The static keeps whatever the first call came to, null included: a failed load is not tried
    // again in this process, and its message is printed once.
    static const Entry loaded = []() -> Entry {
        const auto path = module_path();
        if (!path) return nullptr;
        GModule* module = g_module_open(path->c_str(), G_MODULE_BIND_LOCAL);
        if (!module) {
            std::cerr << "pemi-pet: the desktop's calendars cannot be read here: "
                      << g_module_error() << '\n';
            return nullptr;
        }
        // Resident before anything in it is called: the module can no longer be unloaded, so the
        // function pointer kept in `loaded` stays valid.
        g_module_make_resident(module);
        gpointer id = nullptr;
        // A module without the build id symbol passes null here and is refused too, so a missing
        // id and a differing one both end before the C++ entry point is looked up.
        const auto refused = eds_module_refusal(
            g_module_symbol(module, PEMI_EDS_BUILD_ID_ENTRY, &id) ? reinterpret_cast<BuildId>(id)()
                                                                  : nullptr,
            PEMI_BUILD_ID);
        if (refused) {
            std::cerr << "pemi-pet: the desktop's calendars are not read: " << *refused << '\n';
            return nullptr;
        }
        gpointer symbol = nullptr;
        if (!g_module_symbol(module, PEMI_EDS_ENTRY, &symbol)) return nullptr;
        return reinterpret_cast<Entry>(symbol);
    }();
    return loaded;
}

// The module is loaded only once the service is on the bus: a desktop
// without it never maps its libraries.
class WaitingForEds final : public CalendarReader {
public:
    WaitingForEds(core::CalendarSpan span, EventsReport report)
        : m_span(span), m_report(std::move(report)) {
        // The callback also comes when the name already has an owner, later from the main loop. It
        // gets a bare `this`, so the destructor must end a watch that is still running.
        m_watch = g_bus_watch_name(G_BUS_TYPE_SESSION, EDS_REGISTRY, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                   on_appeared, nullptr, this, nullptr);
    }
    ~WaitingForEds() override {
        if (m_watch) g_bus_unwatch_name(m_watch);
    }

    void read_span(core::CalendarSpan span) override {
        // Kept even while there is no reader, since on_appeared makes the reader with the span
        // asked for last, not the one given at construction.
        m_span = span;
        if (m_reader) m_reader->read_span(span);
    }
    bool active() const override { return m_reader && m_reader->active(); }

private:
    static constexpr const char* EDS_REGISTRY = "org.gnome.evolution.dataserver.Sources5";

    static void on_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        auto& waiting = *static_cast<WaitingForEds*>(data);
        // Ending the watch first makes this happen once: a service that restarts under the same
        // name does not replace the reader. The zero tells the destructor there is nothing left to
        // unwatch.
        g_bus_unwatch_name(waiting.m_watch);
        waiting.m_watch = 0;
        if (const auto make = entry()) make(waiting.m_span, waiting.m_report, waiting.m_reader);
    }

    core::CalendarSpan m_span;
    EventsReport m_report;
    guint m_watch = 0;
    std::unique_ptr<CalendarReader> m_reader;
};

}  // namespace

std::optional<std::string> eds_module_refusal(const char* module_id, std::string_view pet_id) {
    // Null must be ruled out first, because the comparison below builds a string_view from the
    // pointer and that needs a real string. It then compares the text, not the addresses.
    if (module_id == nullptr)
        return "its module " PEMI_EDS_MODULE_NAME " does not say which build it is";
    if (module_id != pet_id)
        return "its module " PEMI_EDS_MODULE_NAME " is of another build than this pet (restart it)";
    return std::nullopt;
}

std::unique_ptr<CalendarReader> make_eds_reader(core::CalendarSpan span, EventsReport report) {
    return std::make_unique<WaitingForEds>(span, std::move(report));
}

}  // namespace pemi::gtk
