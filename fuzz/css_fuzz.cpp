// Arbitrary text as a style sheet and as a style attribute.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "ui/html/cssparser.h"

// Traps when a parsed rule has no selectors or when its selectors and stateConditions differ in
// length; the inline-style pass checks no result and only has to return.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const css::StyleSheet sheet = css::parse(text);
    for(const css::Rule& rule : sheet.rules)
        if(rule.selectors.size() != rule.stateConditions.size() || rule.selectors.empty())
            __builtin_trap();
    std::map<std::string, std::string> properties;
    css::parseInlineStyle(text, properties);
    return 0;
}
