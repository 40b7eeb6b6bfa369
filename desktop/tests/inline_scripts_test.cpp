/*
 * Checks which script elements find_inline_scripts reports and that each offset and length cut out
 * the exact text, line breaks included.
 */
#include "inline_scripts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> inline_texts(const std::string& html) {
    std::vector<std::string> texts;
    for (const auto& script : pemi::tools::find_inline_scripts(html))
        texts.push_back(html.substr(script.offset, script.length));
    return texts;
}

// Tag names and the src attribute match in any letter case, but data-src does not count as src. A
// quoted '>' does not end the tag. An empty script yields one empty text, while an unclosed one
// yields nothing.
TEST(InlineScripts, FindsTheExactTextOfScriptsWithoutSrc) {
    const struct {
        std::string html;
        std::vector<std::string> texts;
    } cases[] = {
        {"<script src=\"./three.min.js\"></script><script>\n'use strict';a()\n</script>"
         "<script>b()</script>",
         {"\n'use strict';a()\n", "b()"}},
        {"<SCRIPT>up()</SCRIPT >", {"up()"}},
        {"<script type=\"text/javascript\" data-src=\"x\">d()</script>", {"d()"}},
        {"<script data-x='a>b' src=x></script><script>e()</script>", {"e()"}},
        {"<script\nsrc = \"x.js\"></script>", {}},
        {"<script SRC=x.js></script>", {}},
        {"<scripts>no()</scripts><noscript>no()</noscript>", {}},
        {"<script></script>", {""}},
        {"<script>unclosed()", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(inline_texts(c.html), c.texts) << c.html;
}

}  // namespace
