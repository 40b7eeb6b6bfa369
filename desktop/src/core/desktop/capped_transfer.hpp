#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pemi::core {

// The bytes of one X selection transfer, taken only up to a cap. An owner
// hands them over whole, or past the server's request size in increments
// (INCR), as many as it likes; each size is known before its bytes are read,
// so nothing beyond the cap ever reaches this process.
class CappedTransfer {
public:
    explicit CappedTransfer(std::size_t cap) : m_cap(cap) {}

    enum class Step {
        Read,      // read these bytes and go on
        Finished,  // the transfer is complete
        TooLarge,  // stop: the transfer would pass the cap
    };

    // A value handed over whole, of `size` bytes.
    Step whole(std::size_t size) const;
    // An incremental transfer announced with its lower bound on the size.
    Step announced(std::size_t lower_bound) const;
    // The next increment, of `size` bytes: an empty one ends the transfer.
    Step increment(std::size_t size) const;

    void add(std::string_view bytes) { m_bytes.append(bytes); }
    std::string take() { return std::move(m_bytes); }

private:
    std::size_t m_cap;
    std::string m_bytes;
};

}  // namespace pemi::core
