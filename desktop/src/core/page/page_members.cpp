/*
 * Pairs a function body with the JSON arguments it reads by name.
 */
#include "core/page/page_members.hpp"

namespace pemi::core {

PageCall page_call(const PageMember& member, nlohmann::json value) {
    PageCall call{.body = member.body};
    call.arguments[std::string(member.value)] = std::move(value);
    return call;
}

PageCall wearable_call(nlohmann::json record, bool speaks) {
    if (speaks) return page_call(FEED, std::move(record));
    // The quiet body parses `recovery` every time, so the argument is there even without a score;
    // null then skips `setRecovery`.
    auto recovery = nlohmann::json(nullptr);
    if (record.is_object() && record.contains("recovery")) {
        recovery = std::move(record["recovery"]);
        // Moving the value out leaves its key behind.
        record.erase("recovery");
    }
    auto call = page_call(FEED_QUIETLY, std::move(record));
    call.arguments["recovery"] = std::move(recovery);
    return call;
}

}  // namespace pemi::core
