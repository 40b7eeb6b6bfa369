#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

#include "core/app/request.hpp"

namespace pemi::core {

// A call into the page by what it does: a body the application wrote, which
// reaches the page only through window.Pemi's public members and its events,
// and reads its value, when it takes one, under `value` as JSON text.
// `body_without_value` runs when a value that may be left out is.
struct PageMember {
    std::string_view body;
    std::string_view value = {};
    std::string_view body_without_value = {};
};

// Every page member native code calls: the door's commands and the shell's own feeds.
inline constexpr PageMember FEED{"return Pemi.feed(JSON.parse(record));", "record"};
inline constexpr PageMember FEED_CALENDAR{"return Pemi.feedCalendar(JSON.parse(events));",
                                          "events"};
inline constexpr PageMember GESTURE{"return Pemi.onGesture(JSON.parse(name));", "name"};
inline constexpr PageMember SAY{"return Pemi.say(JSON.parse(text));", "text"};
inline constexpr PageMember PAUSE_NUDGES{"return Pemi.pauseNudges(JSON.parse(minutes));", "minutes",
                                         "return Pemi.pauseNudges();"};
inline constexpr PageMember REMIND{"return Pemi.remindNow();"};
inline constexpr PageMember OPEN_CHAT{"window.dispatchEvent(new CustomEvent('pemi:chat'));"};
inline constexpr PageMember GET_LOOK{"return JSON.stringify(Pemi.getLook());"};
inline constexpr PageMember RESET_WINDOW{"window.dispatchEvent(new CustomEvent('pemi:reset'));"};
// A record without its recovery is fed without a word, and the recovery
// (JSON null when there is none) is set apart, only when it moved, so that
// neither speaks nor celebrates a rise the page already showed.
inline constexpr PageMember FEED_QUIETLY{
    "Pemi.feed(JSON.parse(record)); const r = JSON.parse(recovery);"
    " if (typeof r === 'number' && Pemi.getLook().recovery !== Math.round(r))"
    " Pemi.setRecovery(r);",
    "record"};

// All of the above.
inline constexpr const PageMember* PAGE_MEMBERS[] = {
    &FEED,   &FEED_CALENDAR, &GESTURE,  &SAY,          &PAUSE_NUDGES,
    &REMIND, &OPEN_CHAT,     &GET_LOOK, &RESET_WINDOW, &FEED_QUIETLY};

// Hands a call to the page; nobody waits for its answer.
using PageCaller = std::function<void(PageCall call)>;

// `member` called with `value` under its name.
PageCall page_call(const PageMember& member, nlohmann::json value);

// A wearable record for the page: fed so that a new score speaks, or quietly.
PageCall wearable_call(nlohmann::json record, bool speaks);

}  // namespace pemi::core
