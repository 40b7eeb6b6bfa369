#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/result.hpp"
#include "core/support/utf8.hpp"

namespace pemi_pet {

// Files and standard input the door reads, and any one text it passes on, are
// refused beyond this size.
inline constexpr std::size_t MAX_INPUT_BYTES = 1024 * 1024;
inline constexpr std::size_t MAX_CALENDAR_EVENTS = 1000;

// The wearable metrics a feed may carry, in the order the brief sends them.
inline constexpr std::string_view FEED_METRICS[] = {"sleep", "hrv", "strain",
                                                    "steps", "rhr", "readiness"};
inline constexpr std::string_view GESTURES[] = {"wave", "thumbsup", "peace"};

using pemi::core::valid_utf8;

// A command-line number: one JSON number ("90", "-3", "55.5", "1e3"), finite.
// `what` names the value in the error ("--hrv").
pemi::core::Result<double> parse_number(std::string_view text, std::string_view what);

// A JSON document of at most MAX_INPUT_BYTES. `what` names where it came from.
pemi::core::Result<nlohmann::json> parse_document(std::string_view text, std::string_view what);

enum class Empty { allowed, refused };

// A text for the page: UTF-8 without NUL characters, at most MAX_INPUT_BYTES.
pemi::core::Status check_text(const nlohmann::json& value, std::string_view what, Empty empty);

// A fed wearable record: an object whose `recovery` is a number from 0 to 100,
// whose metrics are numbers and whose `source` is a text. Returns the known
// members only; any other member is dropped.
pemi::core::Result<nlohmann::json> feed_record(const nlohmann::json& value);

// A calendar: a list of at most MAX_CALENDAR_EVENTS events, each an object
// whose `title` is a text, whose `start` is a text or a number and whose
// `allDay` is a boolean. Returns the events with those members only. Or a
// place to follow, {"ics": PATH or ADDRESS}, as `core::calendar_place` takes it.
pemi::core::Result<nlohmann::json> calendar_events(const nlohmann::json& value);

// A gesture: one of GESTURES.
pemi::core::Result<nlohmann::json> gesture_name(const nlohmann::json& value);

// A line to say: a text that is not empty.
pemi::core::Result<nlohmann::json> spoken_text(const nlohmann::json& value);

// A pause: a finite number of minutes.
pemi::core::Result<nlohmann::json> pause_minutes(const nlohmann::json& value);

// A wearable: the name of one of the services Pemi connects to.
pemi::core::Result<nlohmann::json> wearable_name(const nlohmann::json& value);

// The longest asked-for hiding: a week.
inline constexpr double MAX_HIDE_MINUTES = 7 * 24 * 60;

// A hiding: a number of minutes above 0, at most a week.
pemi::core::Result<nlohmann::json> hide_minutes(const nlohmann::json& value);

}  // namespace pemi_pet
