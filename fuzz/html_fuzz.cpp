// Parses arbitrary text as HTML. Whatever the parser makes of it must serialise to markup that
// reads back to the same markup. One round comes first: an element written with the tag "root"
// serialises as its children alone, so a tree holding one changes once.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ui/html/htmlparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HtmlNodePtr root = parseHtml(text);
    (void)root->textContent();
    const std::string markup = parseHtml(root->outerHTML())->outerHTML();
    if(parseHtml(markup)->outerHTML() != markup)
        std::abort();
    return 0;
}
