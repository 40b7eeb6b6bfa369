/*
 * Recognises paste keys and limits how long one permits a clipboard read.
 */
#include "core/desktop/paste_key.hpp"

namespace pemi::core {

bool is_paste_key(const KeyPress& key) {
    if (key.alt) return false;
    const bool v = key.keycode == V_KEYCODE || key.names_v;
    const bool insert = key.keycode == INSERT_KEYCODE || key.names_insert;
    return (v && key.ctrl && !key.shift) || (insert && key.shift && !key.ctrl);
}

bool may_read_clipboard(std::optional<std::chrono::steady_clock::time_point> last_paste_key,
                        std::chrono::steady_clock::time_point now) {
    // Without a key press, or with one later than `now`, the answer is no; exactly 1000 ms after
    // it is still yes.
    return last_paste_key && now >= *last_paste_key && now - *last_paste_key <= PASTE_READ_WINDOW;
}

}  // namespace pemi::core
