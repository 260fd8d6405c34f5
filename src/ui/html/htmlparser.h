#pragma once

#include <string_view>

#include "ui/html/htmlnode.h"

// A forgiving single-pass HTML parser: it never rejects input and reports nothing. The tree hangs
// below an element with the tag "root".
HtmlNodePtr parseHtml(std::string_view html);

// Open elements deeper than this are still read, but their children go to the deepest open one:
// the tree's depth stays bounded whatever the input.
inline constexpr size_t MaxHtmlNestingDepth = 256;
