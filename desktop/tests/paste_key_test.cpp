/*
 * Tables for two linked rules: which key presses count as a paste, and how long after such a press
 * the clipboard may be read. Both functions get all they judge by as arguments, so no display,
 * keyboard or waiting is involved.
 */
#include "core/desktop/paste_key.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pemi::core {
namespace {

using namespace std::chrono_literals;

// Either the keycode or the layout's name for the key is enough: the Cyrillic row sets only the
// former, the Dvorak row has the name with keycode 60. Modifiers must match exactly, so an added
// Shift or Alt turns Ctrl+V down.
TEST(PasteKey, CtrlVAndShiftInsertByThePhysicalKeyOrTheLayoutsName) {
    const struct {
        std::string note;
        KeyPress key;
        bool paste;
    } cases[] = {
        {"Ctrl+V", {.keycode = V_KEYCODE, .names_v = true, .ctrl = true}, true},
        {"Ctrl and the V key of a Cyrillic layout", {.keycode = V_KEYCODE, .ctrl = true}, true},
        {"Ctrl and a Dvorak layout's V, elsewhere on the board",
         {.keycode = 60, .names_v = true, .ctrl = true},
         true},
        {"Shift+Insert", {.keycode = INSERT_KEYCODE, .names_insert = true, .shift = true}, true},
        {"V alone", {.keycode = V_KEYCODE, .names_v = true}, false},
        {"Ctrl+Shift+V", {.keycode = V_KEYCODE, .ctrl = true, .shift = true}, false},
        {"Ctrl+Alt+V", {.keycode = V_KEYCODE, .ctrl = true, .alt = true}, false},
        {"Ctrl+Insert copies", {.keycode = INSERT_KEYCODE, .ctrl = true}, false},
        {"Ctrl+C", {.keycode = 54, .ctrl = true}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_paste_key(c.key), c.paste) << c.note;
}

TEST(PasteKey, TheClipboardIsReadOnlyJustAfterAPasteKey) {
    const auto pressed = std::chrono::steady_clock::time_point{} + 10s;
    // The window includes its end: PASTE_READ_WINDOW after the press still reads, 1 ms more does
    // not. A `now` earlier than the press is refused too.
    const struct {
        std::string note;
        std::optional<std::chrono::steady_clock::time_point> last;
        std::chrono::steady_clock::time_point now;
        bool read;
    } cases[] = {
        {"no paste key ever", std::nullopt, pressed, false},
        {"at once", pressed, pressed, true},
        {"a second later", pressed, pressed + PASTE_READ_WINDOW, true},
        {"just over a second later", pressed, pressed + PASTE_READ_WINDOW + 1ms, false},
        {"a clock that went back", pressed, pressed - 1ms, false},
    };
    for (const auto& c : cases) EXPECT_EQ(may_read_clipboard(c.last, c.now), c.read) << c.note;
}

}  // namespace
}  // namespace pemi::core
