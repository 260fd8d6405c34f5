// The widget's side of HTML documents: its node and ids, the fragments scripts add under it,
// selector queries, and the white-space rules of its text.

#include <vector>

#include "foundation/log/logger.h"
#include "ui/html/cssmatch.h"
#include "ui/html/htmlmanager.h"
#include "ui/uitranslator.h"
#include "ui/uiwidget.h"

namespace {

uint32_t s_htmlIdCounter = 0;

constexpr std::string_view Blanks = " \t\v\f\r";

// Runs of blanks become one space when collapsing; newlines are kept or count as blanks.
std::string collapseWhiteSpace(std::string_view text, bool collapse, bool keepNewlines)
{
    std::string result;
    result.reserve(text.size());
    bool inBlanks = false;
    for(const char c : text) {
        const bool newline = c == '\n';
        if(newline && keepNewlines) {
            result += '\n';
            inBlanks = false;
            continue;
        }
        if(newline || Blanks.find(c) != std::string_view::npos) {
            if(!collapse || !inBlanks)
                result += ' ';
            inBlanks = true;
            continue;
        }
        result += c;
        inBlanks = false;
    }
    const std::string_view trimmed = keepNewlines ? Blanks : std::string_view(" \t\r\n\f\v");
    const size_t first = result.find_first_not_of(trimmed);
    if(first == std::string::npos)
        return {};
    return result.substr(first, result.find_last_not_of(trimmed) - first + 1);
}

std::string dropLeadingNewline(std::string text)
{
    if(text.starts_with("\r\n"))
        text.erase(0, 2);
    else if(text.starts_with('\n'))
        text.erase(0, 1);
    return text;
}

} // namespace

void UIWidget::setHtmlNode(const std::shared_ptr<HtmlNode>& node, uint32_t documentId)
{
    getHtmlBox().node = node;
    getHtmlBox().documentId = documentId;
}

void UIWidget::ensureUniqueHtmlId()
{
    const HtmlNodePtr& node = getHtmlBox().node;
    if(!node)
        return;
    getHtmlBox().htmlId = "html_" + std::to_string(++s_htmlIdCounter);
    const std::string id = node->getAttr("id");
    if(id.empty())
        return;
    // Any other node of the document may hold the id, a top-level one too: markup being added
    // is not in the document yet, so its own nodes are asked first and then the document's.
    const HtmlDocument* document = g_html.findDocument(getHtmlBox().documentId);
    HtmlNodePtr holder = node->findById(id);
    if((!holder || holder == node) && document && document->root)
        holder = document->root->findById(id);
    if(holder && holder != node) {
        setId(getHtmlBox().htmlId);
        if(document)
            g_logger.warningFormatted("[{}] Duplicate id '{}' detected. Widget id reassigned to '{}'.", document->moduleName, id,
                                      getHtmlBox().htmlId);
        return;
    }
    setId(id);
}

void UIWidget::mirrorChildNode(const UIWidgetPtr& child, std::size_t position)
{
    if(!isOnHtml() || !child->isOnHtml())
        return;
    getHtmlBox().node->insertChild(child->getHtmlNode(), position);
    updateAutoSizeAncestors(true);
}

void UIWidget::moveChildNode(const UIWidgetPtr& child, std::size_t position)
{
    if(!isOnHtml() || !child->isOnHtml())
        return;
    // Within the same node the position counts after the node left it; past the end appends.
    getHtmlBox().node->insertChild(child->getHtmlNode(), position);
    // The child and its siblings flow again in their new order.
    child->updateAutoSizeAncestors(true);
}

void UIWidget::reorderChildNodes()
{
    if(!isOnHtml())
        return;
    const HtmlNodePtr& node = getHtmlBox().node;
    node->removeChildren();
    const UIWidgetList children = m_children;
    UIWidget* first = nullptr;
    for(const UIWidgetPtr& child : children) {
        if(!child->isOnHtml())
            continue;
        node->appendChild(child->getHtmlNode());
        // The children keep anchors to the neighbours they had: they flow again in the new order.
        child->scheduleHtmlUpdate(HtmlPass::Display);
        if(!first)
            first = child.get();
    }
    // The sizes that follow the content, from this widget up, without marking its siblings.
    if(first)
        first->updateAutoSizeAncestors(false);
}

UIWidgetPtr UIWidget::html(const std::string& text)
{
    destroyChildren();
    if(!getHtmlBox().node)
        return nullptr;
    return g_html.createWidgetFromHTML(text, self(), getHtmlBox().documentId);
}

UIWidgetPtr UIWidget::append(const std::string& text)
{
    if(!getHtmlBox().node)
        return nullptr;
    return g_html.createWidgetFromHTML(text, self(), getHtmlBox().documentId);
}

UIWidgetPtr UIWidget::insert(int position, const std::string& text)
{
    if(!getHtmlBox().node)
        return nullptr;
    m_insertPosition = position;
    return g_html.createWidgetFromHTML(text, self(), getHtmlBox().documentId);
}

UIWidgetPtr UIWidget::prepend(const std::string& text)
{
    return insert(1, text);
}

void UIWidget::setPlacement(std::string_view placement)
{
    getHtmlBox().placement = Fw::translatePlacement(placement);
    scheduleHtmlUpdate(HtmlPass::Display);
}

void UIWidget::applyHtmlWhiteSpace()
{
    const HtmlNodePtr& node = getHtmlBox().node;
    if(!node)
        return;
    std::string whiteSpace = node->lookupStyleRule("white-space");
    // A text node's text wraps with its element's options; the element declares them, as they
    // are not inherited.
    UIWidget& target = m_parent && node->type == HtmlNodeType::Text ? *m_parent : *this;
    const HtmlNode& declaring = target.getHtmlBox().node ? *target.getHtmlBox().node : *node;
    if(declaring.lookupStyleRule("overflow-wrap").empty())
        target.textPart().textWrapOptions.overflowWrap = 0;
    if(declaring.lookupStyleRule("word-break").empty())
        target.textPart().textWrapOptions.wordBreak = 0;

    bool wrap = true;
    if(whiteSpace == "nowrap") {
        wrap = false;
        textPart().text = collapseWhiteSpace(textPart().text, true, false);
    } else if(whiteSpace == "pre") {
        wrap = false;
        textPart().text = dropLeadingNewline(textPart().text);
    } else if(whiteSpace == "pre-wrap")
        textPart().text = dropLeadingNewline(textPart().text);
    else if(whiteSpace == "pre-line")
        textPart().text = collapseWhiteSpace(dropLeadingNewline(textPart().text), true, true);
    else
        textPart().text = collapseWhiteSpace(textPart().text, true, false);
    setFlag(FlagTextWrap, wrap);
    setFlag(FlagTextVerticalAutoResize, !wrap);
    setFlag(FlagTextHorizontalAutoResize, !wrap);
    measureHtmlText();
}

void UIWidget::measureHtmlText()
{
    if(!getHtmlBox().node || !m_font)
        return;
    thread_local std::vector<Point> positions;
    Size size;
    m_font->calculateGlyphsPositions(getText(), Fw::AlignTopLeft, positions, &size);
    getHtmlBox().textSize = size;
}
