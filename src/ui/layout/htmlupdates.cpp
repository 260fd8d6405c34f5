// The deferred passes of widgets built from HTML: marks, the bounded flush that runs them, and the
// CSS size rules whose changes ask for them.

#include <optional>
#include <utility>
#include <vector>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/text/stringutils.h"
#include "ui/html/htmlnode.h"
#include "ui/layout/cssvalues.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// One flush visits at most this many entries in at most this many rounds; the rest waits for the
// flush posted again.
constexpr std::size_t MaxFlushEntries = 2048;
constexpr int MaxFlushRounds = 48;

std::vector<UIWidgetPtr> s_htmlUpdateQueue;
bool s_htmlFlushScheduled = false;

// The number of a length without its unit; nothing for forms no pass understands ("calc(...)",
// "1e5px"), which leave the rule as it was.
std::optional<int> lengthNumber(std::string_view text)
{
    for(const std::string_view unit : {"px", "em", "%"})
        if(text.ends_with(unit)) {
            text.remove_suffix(unit.size());
            break;
        }
    if(text == "auto" || text == "fit-content")
        return 0;
    const std::optional<float> number = css::tryParseFloat(text);
    if(!number || text.find_first_of("eE") != std::string_view::npos)
        return std::nullopt;
    return static_cast<int>(stdext::string_to_rounded_int(text));
}

} // namespace

void UIWidget::scheduleHtmlUpdate(HtmlPass pass)
{
    if(!isOnHtml())
        return;
    if(!getHtmlBox().displayPassPending && !getHtmlBox().sizePassPending)
        s_htmlUpdateQueue.push_back(self());
    (pass == HtmlPass::Display ? getHtmlBox().displayPassPending : getHtmlBox().sizePassPending) = true;
    if(!s_htmlFlushScheduled) {
        s_htmlFlushScheduled = true;
        g_dispatcher.deferEvent([] { flushHtmlUpdates(); });
    }
}

void UIWidget::scheduleParentHtmlUpdate()
{
    if(getHtmlBox().position != PositionType::Absolute && m_parent && m_parent->isFlexContainer())
        m_parent->scheduleHtmlUpdate(HtmlPass::Size);
}

void UIWidget::flushHtmlUpdates()
{
    std::size_t visited = 0;
    bool limitHit = false;
    for(int round = 0; round < MaxFlushRounds && !limitHit && !s_htmlUpdateQueue.empty(); ++round) {
        std::vector<UIWidgetPtr> taken = std::exchange(s_htmlUpdateQueue, {});
        for(std::size_t i = 0; i < taken.size(); ++i) {
            if(visited == MaxFlushEntries) {
                // The rest goes first next time, before what was marked meanwhile.
                s_htmlUpdateQueue.insert(s_htmlUpdateQueue.begin(), taken.begin() + std::ptrdiff_t(i), taken.end());
                limitHit = true;
                break;
            }
            ++visited;
            const UIWidgetPtr& widget = taken[i];
            if(!widget || widget->isDestroyed())
                continue;
            // The marks go before the passes run: a pass asked for while they run (the display
            // pass moving a flex container asks for its size pass) queues the widget again.
            HtmlBox& box = widget->getHtmlBox();
            const bool size = std::exchange(box.sizePassPending, false);
            const bool display = std::exchange(box.displayPassPending, false);
            if(size)
                widget->updateHtmlSize();
            // Asked for again by the size pass, the display pass runs once, after it, in the next round.
            if(display && !box.displayPassPending && !widget->isDestroyed())
                widget->applyHtmlFlow();
        }
    }
    html::advanceUpdateGeneration();
    if(s_htmlUpdateQueue.empty())
        s_htmlFlushScheduled = false;
    else
        g_dispatcher.deferEvent([] { flushHtmlUpdates(); });
}

void UIWidget::updateAutoSizeAncestors(bool markSiblings)
{
    if(!isOnHtml() || !m_parent)
        return;
    UIWidget* outerWidth = nullptr;
    UIWidget* outerHeight = nullptr;
    for(UIWidget* ancestor = m_parent.get(); ancestor && ancestor->isOnHtml(); ancestor = ancestor->m_parent.get()) {
        if(ancestor->getHtmlBox().width.unit == SizeUnit::FitContent)
            outerWidth = ancestor;
        if(ancestor->getHtmlBox().height.unit == SizeUnit::FitContent)
            outerHeight = ancestor;
    }
    if(outerWidth)
        outerWidth->setDimension(true, outerWidth->getHtmlBox().width.declaredUnit(), outerWidth->getHtmlBox().width.value);
    if(outerHeight)
        outerHeight->setDimension(false, outerHeight->getHtmlBox().height.declaredUnit(), outerHeight->getHtmlBox().height.value);
    if(markSiblings && m_parent && m_parent != g_ui.getRootWidget())
        for(const UIWidgetPtr& sibling : UIWidgetList(m_parent->m_children))
            sibling->scheduleHtmlUpdate(HtmlPass::Display);
}

void UIWidget::applyDimensionText(bool isWidth, std::string_view text)
{
    std::string length(text);
    stdext::trim(length);
    stdext::tolower(length);
    const std::optional<int> number = lengthNumber(length);
    if(!number)
        return;
    setDimension(isWidth, css::parseLengthUnit(length), *number);
    if(isOnHtml())
        getHtmlBox().node->styles["styles"][isWidth ? "width" : "height"].value = length;
}

void UIWidget::setDimension(bool isWidth, SizeUnit unit, int value)
{
    const bool declaredAuto = unit == SizeUnit::Auto;
    if(getHtmlBox().position == PositionType::Absolute && unit == SizeUnit::Auto)
        unit = SizeUnit::FitContent;
    bool pending = false;
    if(unit == SizeUnit::Auto) {
        if(isWidth && isBlockLevelDisplay(m_display))
            pending = m_parent != nullptr;
        else
            unit = SizeUnit::FitContent;
    }
    if(unit == SizeUnit::FitContent)
        pending = true;
    else if(unit == SizeUnit::Percent)
        pending = m_display != DisplayInline;

    SizeRule rule{unit, value, -1, 0, pending};
    rule.declaredAuto = declaredAuto && unit == SizeUnit::FitContent;
    if(unit == SizeUnit::Px || unit == SizeUnit::Em) {
        int size = value;
        if(isOnHtml())
            size += isWidth ? m_padding.left + m_padding.right : m_padding.top + m_padding.bottom;
        if(isWidth)
            resizeWidth(size);
        else
            resizeHeight(size);
        rule.computed = value;
        rule.value = size;
    }
    (isWidth ? getHtmlBox().width : getHtmlBox().height) = rule;

    if(!isOnHtml())
        return;
    if(pending || laysOutInSizePass())
        scheduleHtmlUpdate(HtmlPass::Size);
    // The item's new size is flexed again with its siblings.
    scheduleParentHtmlUpdate();
    updateAutoSizeAncestors(false);
}
