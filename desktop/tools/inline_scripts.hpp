#pragma once

#include <string_view>
#include <vector>

namespace pemi::tools {

// Where one inline script's text lies in the page.
struct ScriptText {
    std::size_t offset;
    std::size_t length;
};

// The text of every <script> element without a src attribute, in document
// order: exactly the characters between its opening and closing tags.
std::vector<ScriptText> find_inline_scripts(std::string_view html);

}  // namespace pemi::tools
