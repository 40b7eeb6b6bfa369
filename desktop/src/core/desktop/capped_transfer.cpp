/*
 * Judges each size against the cap before its bytes are read.
 */
#include "core/desktop/capped_transfer.hpp"

namespace pemi::core {

CappedTransfer::Step CappedTransfer::whole(std::size_t size) const {
    return size <= m_cap ? Step::Read : Step::TooLarge;
}

CappedTransfer::Step CappedTransfer::announced(std::size_t lower_bound) const {
    return lower_bound <= m_cap ? Step::Read : Step::TooLarge;
}

CappedTransfer::Step CappedTransfer::increment(std::size_t size) const {
    if (size == 0) return Step::Finished;
    // Compared with the room left, so no sum can overflow; this relies on add() getting only bytes
    // whose size was approved.
    return size <= m_cap - m_bytes.size() ? Step::Read : Step::TooLarge;
}

}  // namespace pemi::core
