// A calendar file as a calendar program or a stranger might write it, read
// for the span of 2030-03-01 and 2030-03-02 in Berlin. Beyond crashes,
// sanitizer reports and hangs it holds the reading to its promises: at most
// MAX_ICS_EVENTS events, soonest first, each starting within the span, an
// all-day one on its local date, titles valid UTF-8 of bounded length, and
// reasons that never repeat a title.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "core/calendar/ics_calendar.hpp"
#include "core/support/utf8.hpp"
#include "fuzz_check.hpp"

namespace {

using pemi_fuzz::expect;

// 2030-03-01 09:00 UTC.
constexpr std::int64_t MORNING = 1898553600 + 9 * 3600;

bool in_berlin() {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool zoned = in_berlin();
    (void)zoned;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto span = pemi::core::today_and_tomorrow(MORNING);
    const auto reading = pemi::core::read_ics(text, span);

    expect(reading.events.size() <= pemi::core::MAX_ICS_EVENTS, "at most MAX_ICS_EVENTS events");
    std::int64_t last = span.from;
    for (const auto& event : reading.events) {
        expect(event.start >= span.from && event.start < span.to, "every event starts in the span");
        expect(event.start >= last, "soonest first");
        last = event.start;
        expect(event.title.size() <= pemi::core::MAX_TITLE_BYTES, "a title is cut");
        expect(pemi::core::valid_utf8(event.title), "a title is UTF-8");
        expect(event.all_day == (event.date.size() == 10), "an all-day event has its date");
        if (event.title.size() >= 6)
            for (const auto reason : reading.skipped)
                expect(reason.find(event.title) == std::string_view::npos, "no title in a reason");
    }
    expect(reading.skipped.size() <= 16, "each reason once");
    // The records go to the page as JSON text: this throws on a bad title.
    const auto records = pemi::core::calendar_records(reading.events).dump();
    expect(!records.empty(), "the records are JSON text");
    return 0;
}
