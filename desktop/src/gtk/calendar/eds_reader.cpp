#include "gtk/calendar/eds_reader.hpp"

#include <gmodule.h>

#include <filesystem>
#include <iostream>
#include <string>

#include "gtk/calendar/eds/eds_plugin.hpp"

namespace pemi::gtk {
namespace {

namespace fs = std::filesystem;

class NoEds final : public CalendarReader {
public:
    void read_span(core::CalendarSpan) override {}
    bool active() const override { return false; }
};

// Beside the executable in a build tree; installed, in libexec beside bin.
std::optional<fs::path> module_path() {
    std::error_code error;
    const auto exe = fs::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    const auto dir = exe.parent_path();
    for (const auto& candidate : {dir / PEMI_EDS_MODULE_NAME,
                                  dir.parent_path() / "libexec" / "pemi-pet" / PEMI_EDS_MODULE_NAME})
        if (fs::is_regular_file(candidate, error)) return candidate;
    return std::nullopt;
}

using Entry = decltype(&pemi_make_eds_reader);

// Loaded once, and kept for the life of the process: its code runs until the end.
Entry entry() {
    static const Entry loaded = []() -> Entry {
        const auto path = module_path();
        if (!path) return nullptr;
        GModule* module = g_module_open(path->c_str(), G_MODULE_BIND_LOCAL);
        if (!module) {
            std::cerr << "pemi-pet: the desktop's calendars cannot be read here: "
                      << g_module_error() << '\n';
            return nullptr;
        }
        g_module_make_resident(module);
        gpointer symbol = nullptr;
        if (!g_module_symbol(module, PEMI_EDS_ENTRY, &symbol)) return nullptr;
        return reinterpret_cast<Entry>(symbol);
    }();
    return loaded;
}

}  // namespace

std::unique_ptr<CalendarReader> make_eds_reader(core::CalendarSpan span, EventsReport report) {
    std::unique_ptr<CalendarReader> made;
    if (const auto make = entry()) make(span, std::move(report), made);
    if (!made) made = std::make_unique<NoEds>();
    return made;
}

}  // namespace pemi::gtk
