/*
 * Checks the size rule that stops a transfer before it can pass its cap. A caller first reports
 * the announced size, then asks about every increment before reading it and adds the bytes only on
 * Read; an empty increment finishes the transfer. The announced size can refuse a transfer early
 * but cannot vouch for it, since the running total is judged again at every increment.
 */
#include "core/desktop/capped_transfer.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace pemi::core {
namespace {

using Step = CappedTransfer::Step;

// Plays an incremental transfer of `increments` (sizes) against a cap of 10,
// the way the reader does: each size is judged before its bytes are read.
struct Played {
    Step last;
    // Counts accepted bytes only; the increment that caused a stop is not included.
    std::size_t bytes_read;
};

Played play(std::size_t announced, const std::vector<std::size_t>& increments) {
    CappedTransfer transfer(10);
    if (transfer.announced(announced) == Step::TooLarge) return {Step::TooLarge, 0};
    std::size_t read = 0;
    for (const auto size : increments) {
        const auto step = transfer.increment(size);
        if (step != Step::Read) return {step, read};
        transfer.add(std::string(size, 'x'));
        read += size;
    }
    return {Step::Read, read};
}

TEST(CappedTransfer, IncrementsAreTakenUpToTheCapAndNoFurther) {
    const struct {
        std::string note;
        std::size_t announced;
        std::vector<std::size_t> increments;
        Step last;
        std::size_t bytes_read;
    } cases[] = {
        {"a transfer within the cap ends with its empty increment",
         4,
         {4, 4, 0},
         Step::Finished,
         8},
        {"exactly the cap", 10, {6, 4, 0}, Step::Finished, 10},
        {"an increment that would pass the cap is not read", 4, {4, 4, 4, 0}, Step::TooLarge, 8},
        {"an owner streaming without end is stopped", 1, {3, 3, 3, 3, 3, 3}, Step::TooLarge, 9},
        {"one increment larger than the cap", 1, {11}, Step::TooLarge, 0},
        {"a lower bound past the cap is refused before any read", 11, {1, 0}, Step::TooLarge, 0},
        {"an owner that understates its size is still stopped", 0, {8, 8, 0}, Step::TooLarge, 8},
        {"an empty transfer", 0, {0}, Step::Finished, 0},
    };
    // With the cap of 10, increments of 3 bring the total to 3, 6 and 9; the fourth would make 12,
    // so that row ends as TooLarge with 9 bytes read.
    for (const auto& c : cases) {
        const auto played = play(c.announced, c.increments);
        EXPECT_EQ(played.last, c.last) << c.note;
        EXPECT_EQ(played.bytes_read, c.bytes_read) << c.note;
    }
}

// Asking about a whole value stores nothing: after sizes 10 and 11 have been judged, only the
// added text comes out.
TEST(CappedTransfer, AWholeValueIsReadOnlyWithinTheCap) {
    CappedTransfer transfer(10);
    EXPECT_EQ(transfer.whole(10), Step::Read);
    EXPECT_EQ(transfer.whole(11), Step::TooLarge);
    transfer.add("abc");
    EXPECT_EQ(transfer.take(), "abc");
}

}  // namespace
}  // namespace pemi::core
