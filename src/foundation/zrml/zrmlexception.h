#pragma once

#include <string_view>

#include "foundation/text/exception.h"

class ZRMLNode;
class ZRMLDocument;

// Every failure of the ZRML tree, parser and conversions. The message names the file and line.
class ZRMLException : public stdext::exception
{
public:
    // For node operations: the node's source ("file:line") goes into the message.
    ZRMLException(const ZRMLNode& node, std::string_view text);
    // For the parser: the document's source and, when 0 or more, the line number.
    ZRMLException(const ZRMLDocument* document, std::string_view text, int line = -1);
};
