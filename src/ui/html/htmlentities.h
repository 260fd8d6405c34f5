#pragma once

#include <string>
#include <string_view>

// The text with its character references replaced: the five named ones and numeric references
// to code points (a surrogate gives U+FFFD). Anything else stays as written.
std::string decodeHtmlEntities(std::string_view text);

// "&", "<" and ">" as references, for text between tags.
std::string escapeHtmlText(std::string_view text);
// The same, and braces that would read as an expression: for plain text nodes.
std::string escapeHtmlPlainText(std::string_view text);
// "&" and the double quote as references, for a value in double quotes.
std::string escapeHtmlAttribute(std::string_view text);
