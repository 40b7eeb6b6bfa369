#include "gtk/calendar/eds_reader.hpp"

namespace pemi::gtk {
namespace {

class NoEds final : public CalendarReader {
public:
    void read_span(core::CalendarSpan) override {}
    bool active() const override { return false; }
};

}  // namespace

std::unique_ptr<CalendarReader> make_eds_reader(core::CalendarSpan, EventsReport) {
    return std::make_unique<NoEds>();
}

}  // namespace pemi::gtk
