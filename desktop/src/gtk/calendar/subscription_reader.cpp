#include "gtk/calendar/subscription_reader.hpp"

namespace pemi::gtk {
namespace {

class NoSubscription final : public CalendarReader {
public:
    void read_span(core::CalendarSpan) override {}
    bool active() const override { return true; }
};

}  // namespace

std::unique_ptr<CalendarReader> make_subscription_reader(std::string, core::CalendarSpan,
                                                         EventsReport) {
    return std::make_unique<NoSubscription>();
}

}  // namespace pemi::gtk
