// Arbitrary text as a selector list, matched against a small document of every node kind.
#include <cstdint>
#include <string_view>

#include "ui/html/cssmatch.h"
#include "ui/html/htmlparser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const HtmlNodePtr document = parseHtml(
        "<!DOCTYPE html><html><head><style>p{}</style></head><body id=b class='x y'>"
        "<ul><li id=a disabled>1</li><li aria-checked=true>2 {{ n }}</li><!-- c --></ul>"
        "<p title='a b' lang=en-GB><b>x</b> text</p><i></i></body></html>");
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)css::querySelectorAll(document, text);
    (void)css::querySelector(document->children.back(), text);
    (void)css::matchesNth(3, text);
    return 0;
}
