/*
 * Checks a text one sequence at a time: the lead byte gives the length, and the decoded code point
 * is then tested for range.
 */
#include "core/support/utf8.hpp"

#include <cstddef>
#include <optional>

namespace pemi::core {

namespace {

// Bytes after a lead byte, and the smallest code point that needs them.
struct Sequence {
    int continuation;
    char32_t smallest;
};

std::optional<Sequence> sequence_after(unsigned char lead) {
    if (lead < 0x80) return Sequence{0, 0};
    if ((lead & 0xE0) == 0xC0) return Sequence{1, 0x80};
    if ((lead & 0xF0) == 0xE0) return Sequence{2, 0x800};
    if ((lead & 0xF8) == 0xF0) return Sequence{3, 0x10000};
    // A continuation byte (0x80 to 0xBF) or one from 0xF8 up cannot lead a sequence.
    return std::nullopt;
}

}  // namespace

bool valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const auto sequence = sequence_after(lead);
        // The bytes left include the lead, so they must outnumber the continuation bytes; this
        // keeps the loop below inside the text.
        if (!sequence || text.size() - i <= static_cast<std::size_t>(sequence->continuation))
            return false;
        // The mask keeps the lead's payload bits: E2 82 AC starts with 2 and ends as 0x20AC.
        char32_t code = sequence->continuation ? lead & (0x3F >> sequence->continuation) : lead;
        for (int k = 1; k <= sequence->continuation; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, such as C0 AF, which decodes to 0x2F, below 0x80, and also
        // surrogates.
        if (code < sequence->smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += sequence->continuation + 1;
    }
    return true;
}

}  // namespace pemi::core
