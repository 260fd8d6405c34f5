#pragma once

#include <string>

#include "ui/html/htmlnode.h"

// A compact picture of a tree for comparing in tests: elements as tag[attributes](children),
// own text as =own, text as "text", expressions as {{x}}, comments as <!--x-->, declarations as <!x>.
inline std::string dumpHtml(const HtmlNode& node)
{
    switch(node.type) {
        case HtmlNodeType::Text: return node.isExpression ? "{{" + node.text + "}}" : "\"" + node.text + "\"";
        case HtmlNodeType::Comment: return "<!--" + node.text + "-->";
        case HtmlNodeType::Declaration: return "<!" + node.text + ">";
        case HtmlNodeType::Element: break;
    }
    std::string out = node.tag;
    if(!node.getAttributes().empty()) {
        out += "[";
        for(size_t i = 0; i < node.getAttributes().size(); ++i)
            out += (i ? " " : "") + node.getAttributes()[i].first + "=" + node.getAttributes()[i].second;
        out += "]";
    }
    if(!node.text.empty())
        out += "=" + node.text;
    if(!node.children.empty()) {
        out += "(";
        for(size_t i = 0; i < node.children.size(); ++i)
            out += (i ? "," : "") + dumpHtml(*node.children[i]);
        out += ")";
    }
    return out;
}
