#pragma once

#include <string_view>

// The element names the parser treats specially; all in lower case.

// Never take children.
bool isVoidElement(std::string_view tag);
// A start tag of one of these closes an open "p".
bool isParagraphCloser(std::string_view tag);
// Character data directly inside goes to the element's own text.
bool isOwnTextElement(std::string_view tag);
// "script" and "style": their content is not parsed at all.
bool isRawTextElement(std::string_view tag);
