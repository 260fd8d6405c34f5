// Taking a style, applying style nodes and re-styling by state.

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "lua/luainterface.h"
#include "ui/uimanager.h"
#include "ui/uitranslator.h"
#include "ui/uiwidget.h"

namespace {

bool isStateEntry(const ZRMLNode& entry)
{
    return entry.tag().starts_with('$');
}

// Every word of "$hover !disabled" holds for the states; "$" alone always does.
bool matchesStates(std::string_view key, uint32_t states)
{
    std::string_view words = key.substr(1);
    while(!words.empty()) {
        const std::size_t end = words.find(' ');
        std::string_view word = words.substr(0, end);
        words = end == std::string_view::npos ? std::string_view() : words.substr(end + 1);
        if(word.empty())
            continue;
        const bool negated = word.starts_with('!');
        const Fw::WidgetState state = Fw::translateState(negated ? word.substr(1) : word);
        const bool set = state != Fw::InvalidState && (states & static_cast<uint32_t>(state)) != 0;
        if(set == negated)
            return false;
    }
    return true;
}

bool sameNode(const ZRMLNode& a, const ZRMLNode& b)
{
    if(a.tag() != b.tag() || a.rawValue() != b.rawValue() || a.isUnique() != b.isUnique() || a.isNull() != b.isNull()
       || a.size() != b.size() || a.source() != b.source())
        return false;
    for(int i = 0; i < a.size(); ++i)
        if(!sameNode(*a.allChildren()[std::size_t(i)], *b.allChildren()[std::size_t(i)]))
            return false;
    return true;
}

} // namespace

void UIWidget::setStyle(const std::string& styleName)
{
    const ZRMLNodePtr style = g_ui.getStyle(styleName);
    if(!style) {
        g_logger.traceError("unable to retrieve style '{}': not a defined style", styleName);
        return;
    }
    const ZRMLNodePtr copy = style->clone();
    applyStyle(copy);
    m_style = copy;
    updateStyle();
}

void UIWidget::setStyleFromNode(const ZRMLNodePtr& styleNode)
{
    applyStyle(styleNode);
    m_style = styleNode;
    updateStyle();
}

void UIWidget::evaluateComputedEntries(ZRMLNodePtr& styleNode)
{
    bool copied = false;
    for(std::size_t i = 0; i < styleNode->allChildren().size(); ++i) {
        const ZRMLNodePtr& entry = styleNode->allChildren()[i];
        if(!entry->tag().starts_with('!'))
            continue;
        // A defined style is shared by every widget of that style: its expressions stay unevaluated.
        if(!copied && g_ui.isDefinedStyle(styleNode)) {
            styleNode = styleNode->clone();
            copied = true;
            --i;
            continue;
        }
        g_lua.evaluateExpression(fmt::format("tostring({})", entry->rawValue()),
                                 fmt::format("@{}: [{}]", entry->source(), entry->tag()));
        entry->setRawValue(g_lua.popString());
        entry->setTag(entry->tag().substr(1));
    }
}

void UIWidget::applyStyle(const ZRMLNodePtr& styleNode)
{
    if(isDestroyed() || !styleNode || !styleNode->hasChildren())
        return;
    const UIWidgetPtr self = this->self();
    setFlag(FlagApplyingStyle, true);
    try {
        ZRMLNodePtr node = styleNode;
        evaluateComputedEntries(node);
        onStyleApply(node->tag(), node);
        // the style's own scripts and setters may have destroyed the widget
        if(!isDestroyed())
            callLuaField("onStyleApply", node->tag(), node);
        if(!isDestroyed() && isFirstOnStyle()) {
            applyFirstStyleFocus();
            setFlag(FlagFirstOnStyle, false);
        }
    } catch(const std::exception& e) {
        g_logger.traceError("failed to apply style to widget '{}': {}", m_id, e.what());
    }
    setFlag(FlagApplyingStyle, false);
}

void UIWidget::applyFirstStyleFocus()
{
    if(!isExplicitlyEnabled() || !isExplicitlyVisible() || !isFocusable() || !m_parent)
        return;
    const Fw::AutoFocusPolicy policy = m_parent->getAutoFocusPolicy();
    if(policy == Fw::AutoFocusLast || (policy == Fw::AutoFocusFirst && !m_parent->getFocusedChild()))
        focus();
}

void UIWidget::onStyleApply(const std::string& /*styleName*/, const ZRMLNodePtr& styleNode)
{
    if(isDestroyed())
        return;
    // Each step runs scripts (the id's handler, "&" values, the setters' events), which may
    // destroy the widget: what a destroyed widget is given would only keep it alive.
    if(const ZRMLNodePtr id = styleNode->get("id"))
        setId(id->rawValue());
    for(const auto parse : {&UIWidget::parseBaseStyle, &UIWidget::parseImageStyle, &UIWidget::parseTextStyle,
                            &UIWidget::parseCustomStyle}) {
        if(isDestroyed())
            return;
        (this->*parse)(styleNode);
    }
    repaint();
}

void UIWidget::mergeStyle(const ZRMLNodePtr& styleNode)
{
    applyStyle(styleNode);
    if(!m_style || !styleNode)
        return;
    // The merge takes the other node's tag and source; the widget keeps its style name.
    const std::string tag = m_style->tag();
    const std::string source = m_style->source();
    m_style->merge(styleNode);
    m_style->setTag(tag);
    m_style->setSource(source);
    updateStyle();
}

void UIWidget::updateStyle()
{
    if(isDestroyed())
        return;
    if(hasFlag(FlagApplyingStyle) && !hasFlag(FlagStyleUpdatePending)) {
        setFlag(FlagStyleUpdatePending, true);
        g_dispatcher.deferEvent([self = self()] {
            self->setFlag(FlagStyleUpdatePending, false);
            self->updateStyle();
        });
        return;
    }
    if(!m_style)
        return;

    const ZRMLNodePtr stateStyle = cachedStateStyle();
    applyStyle(stateStyle);
    m_stateStyle = stateStyle;
}

ZRMLNodePtr UIWidget::buildStateStyle() const
{
    const ZRMLNodePtr stateStyle = ZRMLNode::create();
    // What the last state entries changed goes back to the style's own value.
    if(m_stateStyle) {
        for(const ZRMLNodePtr& entry : m_stateStyle->allChildren())
            if(const ZRMLNodePtr own = m_style->get(entry->tag()))
                stateStyle->addChild(own->clone());
    }
    for(const ZRMLNodePtr& entry : m_style->allChildren())
        if(isStateEntry(*entry) && !entry->isNull() && matchesStates(entry->tag(), m_states))
            stateStyle->merge(entry);
    stateStyle->setTag(std::string());
    return stateStyle;
}

// A state style depends only on the style's entries, the last state style and the states; the
// ones built for the current style are kept and handed out again. Applying never changes them,
// except the computed ("!") entries, which are evaluated in place: those nodes are not kept.
struct UIWidget::StateStyleCache
{
    static constexpr std::size_t MaxEntries = 16;
    struct Entry
    {
        ZRMLNodePtr previous;
        uint32_t states;
        ZRMLNodePtr result;
    };
    ZRMLNodePtr style;
    ZRMLNodeList children; // the style's entries when the cache was made: held, so never reused
    std::vector<Entry> entries;
};

ZRMLNodePtr UIWidget::cachedStateStyle()
{
    if(!m_stateStyleCache || m_stateStyleCache->style != m_style || m_stateStyleCache->children != m_style->allChildren())
        m_stateStyleCache = std::make_shared<StateStyleCache>(StateStyleCache{m_style, m_style->allChildren(), {}});
    std::vector<StateStyleCache::Entry>& entries = m_stateStyleCache->entries;
    for(const StateStyleCache::Entry& entry : entries)
        if(entry.previous == m_stateStyle && entry.states == m_states)
            return entry.result;

    ZRMLNodePtr built = buildStateStyle();
    if(std::any_of(built->allChildren().begin(), built->allChildren().end(),
                   [](const ZRMLNodePtr& entry) { return entry->tag().starts_with('!'); }))
        return built;
    // Toggling between two state sets comes back to the same two styles.
    for(const StateStyleCache::Entry& entry : entries) {
        if(sameNode(*entry.result, *built)) {
            built = entry.result;
            break;
        }
    }
    if(entries.size() == StateStyleCache::MaxEntries)
        entries.clear();
    entries.push_back({m_stateStyle, m_states, built});
    return built;
}

void UIWidget::setProp(Flag flag, bool value, bool notify)
{
    const bool old = hasFlag(flag);
    if(notify && old != value)
        callLuaField("onPropertyChange", static_cast<uint64_t>(flag), value, old);
    setFlag(flag, value);
}
