// Style application and state re-styling, each beside its floor: the same setters called by hand.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include <fmt/format.h>

#include "support/uibench.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

namespace {

// Thirty keys of the kinds a window style holds: colours, rectangles, edges, flags and text.
ZRMLNodePtr thirtyKeyStyle()
{
    const ZRMLNodePtr style = ZRMLNode::create("Window", true);
    const std::vector<std::pair<std::string, std::string>> keys{
        {"color", "#dfdfdf"}, {"background-color", "#22283399"}, {"opacity", "0.9"}, {"border-width", "1"},
        {"border-color", "#000000"}, {"icon-color", "white"}, {"icon-offset", "2 2"}, {"icon-size", "12 12"},
        {"image-color", "#ffffffcc"}, {"image-clip", "0 0 32 32"}, {"image-border", "4"}, {"image-rect", "0 0 30 30"},
        {"padding", "4 6"}, {"margin-top", "2"}, {"margin-left", "3"}, {"min-width", "10"}, {"max-width", "400"},
        {"phantom", "false"}, {"focusable", "true"}, {"draggable", "true"}, {"clipping", "true"},
        {"text-offset", "1 1"}, {"text-align", "left"}, {"text-wrap", "false"}, {"font-scale", "1"},
        {"text-overflow-character", "..."}, {"rotation", "0"}, {"background-offset", "1 1"},
        {"auto-focus", "first"}, {"icon-align", "center"}};
    for(const auto& [key, value] : keys)
        style->addChild(ZRMLNode::create(key, value));
    return style;
}

void applyThirtyKeys(benchmark::State& state)
{
    ensureLua();
    const auto widget = std::make_shared<UIWidget>();
    const ZRMLNodePtr style = thirtyKeyStyle();
    widget->applyStyle(style);
    for(auto _ : state)
        widget->applyStyle(style);
    if(widget->getPaddingRight() != 6 || widget->getImageBorderLeft() != 4 || !widget->isClipping())
        state.SkipWithError("the style was not applied");
    widget->destroy();
}
BENCHMARK(applyThirtyKeys)->Unit(benchmark::kMicrosecond);

// The floor: the same thirty texts read by the ZRML casts and given to the same setters.
template<typename T>
T as(std::string_view text)
{
    T value{};
    zrml::castValue(text, value);
    return value;
}

void applyThirtyKeysFloor(benchmark::State& state)
{
    ensureLua();
    const auto widget = std::make_shared<UIWidget>();
    for(auto _ : state) {
        widget->setColor(as<Color>("#dfdfdf"));
        widget->setBackgroundColor(as<Color>("#22283399"));
        widget->setOpacity(as<float>("0.9"));
        widget->setBorderWidth(as<int>("1"));
        widget->setBorderColor(as<Color>("#000000"));
        widget->setIconColor(as<Color>("white"));
        widget->setIconOffset(as<Point>("2 2"));
        widget->setIconSize(as<Size>("12 12"));
        widget->setImageColor(as<Color>("#ffffffcc"));
        widget->setImageClip(as<Rect>("0 0 32 32"));
        widget->setImageBorder(as<int>("4"));
        widget->setImageRect(as<Rect>("0 0 30 30"));
        widget->setPaddingTop(as<int>("4"));
        widget->setPaddingRight(as<int>("6"));
        widget->setPaddingBottom(as<int>("4"));
        widget->setPaddingLeft(as<int>("6"));
        widget->setMarginTop(as<int>("2"));
        widget->setMarginLeft(as<int>("3"));
        widget->setMinWidth(as<int>("10"));
        widget->setRect(widget->getRect());
        widget->setMaxWidth(as<int>("400"));
        widget->setRect(widget->getRect());
        widget->setProp(UIWidget::FlagPhantom, as<bool>("false"));
        widget->setFocusable(as<bool>("true"));
        widget->setProp(UIWidget::FlagDraggable, as<bool>("true"));
        widget->setProp(UIWidget::FlagClipping, as<bool>("true"));
        widget->setTextOffset(as<Point>("1 1"));
        widget->setTextAlign(Fw::AlignLeftCenter);
        widget->setTextWrap(as<bool>("false"));
        widget->setFontScale(as<float>("1"));
        widget->setTextOverflowCharacter("...");
        widget->setRotation(as<float>("0"));
        widget->setBackgroundOffset(as<Point>("1 1"));
        widget->setAutoFocusPolicy(Fw::AutoFocusFirst);
        widget->setIconAlign(Fw::AlignCenter);
        widget->repaint();
    }
    if(widget->getPaddingRight() != 6 || widget->getImageBorderLeft() != 4 || !widget->isClipping())
        state.SkipWithError("the setters did not run");
    widget->destroy();
}
BENCHMARK(applyThirtyKeysFloor)->Unit(benchmark::kMicrosecond);

// A style with a state entry that changes one key.
void defineStateStyle(const std::string& name, const std::string& stateKey)
{
    const ZRMLNodePtr declaration = ZRMLNode::create(name + " < UIWidget");
    declaration->addChild(ZRMLNode::create("text-offset", "0 0"));
    declaration->addChild(ZRMLNode::create("height", "16"));
    const ZRMLNodePtr state = ZRMLNode::create(stateKey, true);
    state->addChild(ZRMLNode::create("text-offset", "1 0"));
    declaration->addChild(state);
    g_ui.importStyleFromZRML(declaration);
}

// Turning "disabled" on and off on a parent of 1,000 styled descendants (10 rows of 99 items);
// each change re-styles every descendant.
void toggleDisabledOverDescendants(benchmark::State& state)
{
    ensureLua();
    defineStateStyle("Item", "$disabled");
    const UIWidgetPtr parent = g_ui.createWidget("Item", nullptr);
    for(int row = 0; row < 10; ++row) {
        const UIWidgetPtr line = g_ui.createWidget("Item", parent);
        for(int i = 0; i < 99; ++i)
            g_ui.createWidget("Item", line);
    }
    bool enabled = true;
    for(auto _ : state) {
        enabled = !enabled;
        parent->setEnabled(enabled);
    }
    const UIWidgetPtr last = parent->getLastChild()->getLastChild();
    if(last->isDisabled() == enabled || last->getTextOffset() != Point(enabled ? 0 : 1, 0))
        state.SkipWithError("the descendants were not re-styled");
    parent->destroy();
    g_ui.clearStyles();
}
BENCHMARK(toggleDisabledOverDescendants)->Unit(benchmark::kMicrosecond);

// The floor: the same 1,000 widgets walked by hand, each given the state's value of its one key.
void toggleDisabledFloor(benchmark::State& state)
{
    ensureLua();
    const auto parent = std::make_shared<UIWidget>();
    std::vector<UIWidgetPtr> widgets{parent};
    for(int row = 0; row < 10; ++row) {
        auto line = std::make_shared<UIWidget>();
        parent->addChild(line);
        widgets.push_back(line);
        for(int i = 0; i < 99; ++i) {
            auto item = std::make_shared<UIWidget>();
            line->addChild(item);
            widgets.push_back(item);
        }
    }
    bool enabled = true;
    for(auto _ : state) {
        enabled = !enabled;
        for(const UIWidgetPtr& widget : widgets)
            widget->setTextOffset(Point(enabled ? 0 : 1, 0));
    }
    if(widgets.back()->getTextOffset() != Point(enabled ? 0 : 1, 0))
        state.SkipWithError("the widgets were not changed");
    parent->destroy();
}
BENCHMARK(toggleDisabledFloor)->Unit(benchmark::kMicrosecond);

// A pointer sweeping down a 200-row styled list: each step leaves one row and enters the next.
// The state of a row is set as the UI manager sets its hover; the work per row is the same
// re-merge of its state entries. Time per step.
void sweepOverStyledList(benchmark::State& state)
{
    ensureLua();
    defineStateStyle("Row", "$on");
    const UIWidgetPtr list = g_ui.createWidget("Row", nullptr);
    std::vector<UIWidgetPtr> rows;
    for(int i = 0; i < 200; ++i)
        rows.push_back(g_ui.createWidget("Row", list));
    std::size_t at = 0;
    for(auto _ : state) {
        rows[at]->setOn(false);
        at = (at + 1) % rows.size();
        rows[at]->setOn(true);
    }
    if(rows[at]->getTextOffset() != Point(1, 0) || rows[(at + 1) % rows.size()]->getTextOffset() != Point(0, 0))
        state.SkipWithError("the rows were not re-styled");
    list->destroy();
    g_ui.clearStyles();
}
BENCHMARK(sweepOverStyledList)->Unit(benchmark::kMicrosecond);

// Creating widgets from a 20-property style, 1,000 at a time.
void createFromTwentyKeyStyle(benchmark::State& state)
{
    ensureLua();
    const ZRMLNodePtr declaration = ZRMLNode::create("Wide < UIWidget");
    const ZRMLNodePtr thirty = thirtyKeyStyle();
    for(int i = 0; i < 20; ++i)
        declaration->addChild(thirty->atIndex(i)->clone());
    g_ui.importStyleFromZRML(declaration);
    const auto parent = std::make_shared<UIWidget>();
    for(auto _ : state) {
        for(int i = 0; i < 1000; ++i)
            g_ui.createWidget("Wide", parent);
        state.PauseTiming();
        if(parent->getChildCount() != 1000 || parent->getLastChild()->getImageBorderLeft() != 4)
            state.SkipWithError("the widgets were not made");
        parent->destroyChildren();
        state.ResumeTiming();
    }
    parent->destroy();
    g_ui.clearStyles();
}
BENCHMARK(createFromTwentyKeyStyle)->Unit(benchmark::kMillisecond);

} // namespace
