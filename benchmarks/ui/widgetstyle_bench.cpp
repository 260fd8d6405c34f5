// Style application and state re-styling, each beside its floor: the same setters called by hand.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <absl/container/flat_hash_map.h>
#include <fmt/format.h>

#include "foundation/dispatch/clock.h"
#include "foundation/text/namehash.h"
#include "platform/input.h"
#include "platform/platformwindow.h"
#include "support/uibench.h"
#include "ui/uimanager.h"
#include "ui/uitranslator.h"
#include "ui/uiwidget.h"

namespace {

// Runs the UI manager's check of destroyed widgets now, so that it does not fall into (and let go
// of the widgets of) a later benchmark: the clock is moved past the check and its second pass.
void settleDestroyedWidgets()
{
    for(const int64_t millis : {UIManager::LeftoverCheckDelay + 100, 2}) {
        g_clock.setCachedMicros(g_clock.micros() + millis * 1000);
        g_dispatcher.poll();
    }
}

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
    settleDestroyedWidgets();
}
BENCHMARK(applyThirtyKeys)->Unit(benchmark::kMicrosecond);

// The floors' setters by key: a style names its keys as texts, so each entry's setter is found by
// its name, once, in one table hashed as the engine hashes names (the path's parsers each look in
// their own).
template<typename T>
T as(std::string_view text)
{
    T value{};
    zrml::castValue(text, value);
    return value;
}

// "4 6": one to four numbers spread over top, right, bottom and left.
void setPadding(UIWidget& widget, std::string_view text)
{
    std::array<std::string_view, 4> pieces;
    std::size_t count = 0;
    for(std::size_t at = 0; at < text.size() && count < pieces.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if(end > at)
            pieces[count++] = text.substr(at, end - at);
        at = end + 1;
    }
    if(count == 0)
        return;
    const auto side = [&](std::size_t i) { return as<int>(pieces[std::min(i, count - 1)]); };
    const bool two = count >= 2;
    widget.setPaddingTop(side(0));
    widget.setPaddingRight(two ? side(1) : side(0));
    widget.setPaddingBottom(count >= 3 ? side(2) : side(0));
    widget.setPaddingLeft(count >= 4 ? side(3) : two ? side(1) : side(0));
}

using FloorSetter = void (*)(UIWidget&, std::string_view);
using FloorSetters = absl::flat_hash_map<std::string_view, FloorSetter, stdext::NameHash, stdext::NameEqual>;

const FloorSetters& floorSetters()
{
    static const FloorSetters setters{
        {"color", [](UIWidget& w, std::string_view v) { w.setColor(as<Color>(v)); }},
        {"background-color", [](UIWidget& w, std::string_view v) { w.setBackgroundColor(as<Color>(v)); }},
        {"opacity", [](UIWidget& w, std::string_view v) { w.setOpacity(as<float>(v)); }},
        {"border-width", [](UIWidget& w, std::string_view v) { w.setBorderWidth(as<int>(v)); }},
        {"border-color", [](UIWidget& w, std::string_view v) { w.setBorderColor(as<Color>(v)); }},
        {"icon-color", [](UIWidget& w, std::string_view v) { w.setIconColor(as<Color>(v)); }},
        {"icon-offset", [](UIWidget& w, std::string_view v) { w.setIconOffset(as<Point>(v)); }},
        {"icon-size", [](UIWidget& w, std::string_view v) { w.setIconSize(as<Size>(v)); }},
        {"image-color", [](UIWidget& w, std::string_view v) { w.setImageColor(as<Color>(v)); }},
        {"image-clip", [](UIWidget& w, std::string_view v) { w.setImageClip(as<Rect>(v)); }},
        {"image-border", [](UIWidget& w, std::string_view v) { w.setImageBorder(as<int>(v)); }},
        {"image-rect", [](UIWidget& w, std::string_view v) { w.setImageRect(as<Rect>(v)); }},
        {"padding", setPadding},
        {"margin-top", [](UIWidget& w, std::string_view v) { w.setMarginTop(as<int>(v)); }},
        {"margin-left", [](UIWidget& w, std::string_view v) { w.setMarginLeft(as<int>(v)); }},
        {"min-width",
         [](UIWidget& w, std::string_view v) {
             w.setMinWidth(as<int>(v));
             w.setRect(w.getRect());
         }},
        {"max-width",
         [](UIWidget& w, std::string_view v) {
             w.setMaxWidth(as<int>(v));
             w.setRect(w.getRect());
         }},
        {"phantom", [](UIWidget& w, std::string_view v) { w.setProp(UIWidget::FlagPhantom, as<bool>(v)); }},
        {"focusable", [](UIWidget& w, std::string_view v) { w.setFocusable(as<bool>(v)); }},
        {"draggable", [](UIWidget& w, std::string_view v) { w.setProp(UIWidget::FlagDraggable, as<bool>(v)); }},
        {"clipping", [](UIWidget& w, std::string_view v) { w.setProp(UIWidget::FlagClipping, as<bool>(v)); }},
        {"text-offset", [](UIWidget& w, std::string_view v) { w.setTextOffset(as<Point>(v)); }},
        {"text-align", [](UIWidget& w, std::string_view v) { w.setTextAlign(Fw::translateAlignment(v)); }},
        {"text-wrap", [](UIWidget& w, std::string_view v) { w.setTextWrap(as<bool>(v)); }},
        {"font-scale", [](UIWidget& w, std::string_view v) { w.setFontScale(as<float>(v)); }},
        {"text-overflow-character", [](UIWidget& w, std::string_view v) { w.setTextOverflowCharacter(std::string(v)); }},
        {"rotation", [](UIWidget& w, std::string_view v) { w.setRotation(as<float>(v)); }},
        {"background-offset", [](UIWidget& w, std::string_view v) { w.setBackgroundOffset(as<Point>(v)); }},
        {"auto-focus", [](UIWidget& w, std::string_view v) { w.setAutoFocusPolicy(Fw::translateAutoFocusPolicy(v)); }},
        {"icon-align", [](UIWidget& w, std::string_view v) { w.setIconAlign(Fw::translateAlignment(v)); }},
    };
    return setters;
}

void applyByHand(const FloorSetters& setters, UIWidget& widget, const ZRMLNode& entry)
{
    const auto setter = setters.find(entry.tag());
    if(setter != setters.end())
        setter->second(widget, entry.rawValue());
}

// The floor: each of the same thirty entries given, by its key's setter, its text as the ZRML casts
// read it.
void applyThirtyKeysFloor(benchmark::State& state)
{
    ensureLua();
    const auto widget = std::make_shared<UIWidget>();
    const ZRMLNodePtr style = thirtyKeyStyle();
    const FloorSetters& setters = floorSetters();
    for(auto _ : state) {
        for(const ZRMLNodePtr& entry : style->allChildren())
            applyByHand(setters, *widget, *entry);
        widget->repaint();
    }
    if(widget->getPaddingRight() != 6 || widget->getImageBorderLeft() != 4 || !widget->isClipping())
        state.SkipWithError("the setters did not run");
    widget->destroy();
    settleDestroyedWidgets();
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
    settleDestroyedWidgets();
}
BENCHMARK(toggleDisabledOverDescendants)->Unit(benchmark::kMicrosecond);

// Whether every word of a state entry's key ("$hover !disabled") holds for the states.
bool stateKeyHolds(std::string_view key, uint32_t states)
{
    for(std::string_view words = key.substr(1); !words.empty();) {
        const std::size_t space = std::min(words.find(' '), words.size());
        const std::string_view word = words.substr(0, space);
        words.remove_prefix(std::min(space + 1, words.size()));
        if(word.empty())
            continue;
        const bool negated = word.front() == '!';
        const Fw::WidgetState bit = Fw::translateState(negated ? word.substr(1) : word);
        if((bit != Fw::InvalidState && (states & uint32_t(bit)) != 0) == negated)
            return false;
    }
    return true;
}

// The merge of a style's state entries that hold for some states: each key a state entry sets,
// with the holding entries' value over the style's own (a key the style lacks is left out when no
// holding entry sets it).
using MergedKeys = std::vector<std::pair<std::string_view, const ZRMLNode*>>;

MergedKeys mergeStateEntries(const ZRMLNode& style, uint32_t states)
{
    MergedKeys keys;
    const auto set = [&](std::string_view key, const ZRMLNode* value) {
        const auto same = std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == key; });
        if(same == keys.end())
            keys.emplace_back(key, value);
        else if(value)
            same->second = value;
    };
    for(const ZRMLNodePtr& entry : style.allChildren())
        if(entry->tag().starts_with('$'))
            for(const ZRMLNodePtr& child : entry->allChildren())
                set(child->tag(), style.get(child->tag()).get());
    for(const ZRMLNodePtr& entry : style.allChildren())
        if(entry->tag().starts_with('$') && stateKeyHolds(entry->tag(), states))
            for(const ZRMLNodePtr& child : entry->allChildren())
                set(child->tag(), child.get());
    std::erase_if(keys, [](const auto& key) { return key.second == nullptr; });
    return keys;
}

// The floor: the same 1,001 widgets of the same style walked by hand, as the toggle walks them.
// Each widget's disabled state follows from its own flag and its parent's state, and the top one's
// active state from its own flag (it has no parent); a widget whose state changes takes a copy of
// its children's list (their handlers may change it), changes them first (a child not focused in
// its parent stays inactive), sets its state bit, and takes the kept merge of its style's state
// entries for its new states (made on first use, as the widget keeps its state styles), giving
// every merged key's value, read by the ZRML cast, to the setter its key names. Each application
// of a style and each change of the flag looks for its handler among the widget's known handler
// names (every name known to have none, as the widgets here have none).
struct FloorWidget
{
    UIWidget* widget;
    std::vector<std::size_t> children{};
    uint32_t states{0};
    std::vector<std::pair<uint32_t, MergedKeys>> merges{};
    absl::flat_hash_map<std::string, bool> handlers{{"onStyleApply", false}, {"onEnabled", false}};

    bool hasHandler(std::string_view name) const
    {
        const auto it = handlers.find(absl::string_view(name.data(), name.size()));
        return it != handlers.end() && it->second;
    }
};

void restyleByHand(FloorWidget& node, const FloorSetters& setters)
{
    auto merge = std::find_if(node.merges.begin(), node.merges.end(), [&](const auto& m) { return m.first == node.states; });
    if(merge == node.merges.end()) {
        node.merges.emplace_back(node.states, mergeStateEntries(*node.widget->getStyle(), node.states));
        merge = node.merges.end() - 1;
    }
    for(const auto& [key, value] : merge->second)
        applyByHand(setters, *node.widget, *value);
    benchmark::DoNotOptimize(node.hasHandler("onStyleApply"));
}

// Sets one inherited state of a widget to what it should be, its children's first.
void changeByHand(std::vector<FloorWidget>& widgets, std::size_t at, uint32_t state, bool wanted, const FloorSetters& setters)
{
    FloorWidget& node = widgets[at];
    if(((node.states & state) != 0) == wanted)
        return;
    const UIWidget::ChildrenSnapshot snapshot(node.widget->getChildren().begin(), node.widget->getChildren().end());
    for(const std::size_t child : node.children)
        changeByHand(widgets, child, state, state == uint32_t(Fw::DisabledState) ? wanted : false, setters);
    node.states ^= state;
    restyleByHand(node, setters);
    benchmark::DoNotOptimize(snapshot.data());
}

void toggleDisabledFloor(benchmark::State& state)
{
    ensureLua();
    defineStateStyle("Item", "$disabled");
    const UIWidgetPtr parent = g_ui.createWidget("Item", nullptr);
    std::vector<FloorWidget> widgets{{parent.get()}};
    for(int row = 0; row < 10; ++row) {
        const UIWidgetPtr line = g_ui.createWidget("Item", parent);
        widgets.front().children.push_back(widgets.size());
        widgets.push_back({line.get()});
        const std::size_t lineAt = widgets.size() - 1;
        for(int i = 0; i < 99; ++i) {
            widgets[lineAt].children.push_back(widgets.size());
            widgets.push_back({g_ui.createWidget("Item", line).get()});
        }
    }
    // The states the widgets start with, as the widgets have them.
    for(FloorWidget& node : widgets)
        for(const Fw::WidgetState bit : {Fw::ActiveState, Fw::DisabledState})
            if(node.widget->hasState(bit))
                node.states |= uint32_t(bit);
    const FloorSetters& setters = floorSetters();
    bool enabled = true;
    for(auto _ : state) {
        enabled = !enabled;
        changeByHand(widgets, 0, uint32_t(Fw::DisabledState), !enabled, setters);
        changeByHand(widgets, 0, uint32_t(Fw::ActiveState), enabled, setters);
        benchmark::DoNotOptimize(widgets.front().hasHandler("onEnabled"));
    }
    if(widgets.back().widget->getTextOffset() != Point(enabled ? 0 : 1, 0) || (widgets.back().states != 0) == enabled
       || ((widgets.front().states & uint32_t(Fw::ActiveState)) != 0) != enabled)
        state.SkipWithError("the widgets were not changed");
    parent->destroy();
    g_ui.clearStyles();
    settleDestroyedWidgets();
}
BENCHMARK(toggleDisabledFloor)->Unit(benchmark::kMicrosecond);

struct WindowInput : PlatformWindow
{
    using PlatformWindow::fireMouseMove;
};

// The pointer sweeping down a 200-row list under the root, one row per move: each move takes the
// hover from one row and gives it to the next. Styled rows re-style both; the floor is the same
// sweep over plain rows, the routing alone. Time per move.
void hoverSweep(benchmark::State& state, bool styled)
{
    ensureLua();
    if(!g_ui.getRootWidget())
        g_ui.init();
    g_window.setInputEventCallback([](const InputEvent& event) { g_ui.inputEvent(event); });
    const Rect rootRect = g_ui.getRootWidget()->getRect();
    g_ui.resize(Size(200, 200 * 8));
    defineStateStyle("Row", "$hover");
    const auto makeRow = [&](const UIWidgetPtr& parent) {
        if(styled)
            return g_ui.createWidget("Row", parent);
        auto row = std::make_shared<UIWidget>();
        parent->addChild(row);
        return row;
    };
    const UIWidgetPtr list = makeRow(g_ui.getRootWidget());
    list->setRect(Rect(0, 0, 200, 200 * 8));
    std::vector<UIWidgetPtr> rows;
    for(int i = 0; i < 200; ++i) {
        rows.push_back(makeRow(list));
        rows.back()->setRect(Rect(0, i * 8, 200, 8));
    }
    g_dispatcher.poll();
    std::size_t at = 0;
    for(auto _ : state) {
        at = (at + 1) % rows.size();
        (g_window.*(&WindowInput::fireMouseMove))(Point(100, static_cast<int>(at) * 8 + 4));
    }
    const Point hoveredOffset(styled ? 1 : 0, 0);
    const bool done = rows[at]->isHovered() && rows[at]->getTextOffset() == hoveredOffset &&
                      rows[(at + 1) % rows.size()]->getTextOffset() == Point(0, 0);
    list->destroy();
    g_ui.clearStyles();
    g_ui.resize(rootRect.size());
    if(!done)
        state.SkipWithError("the hover did not move along the rows");
    settleDestroyedWidgets();
}

void hoverSweepOverStyledList(benchmark::State& state)
{
    hoverSweep(state, true);
}
BENCHMARK(hoverSweepOverStyledList)->Unit(benchmark::kMicrosecond);

void hoverSweepFloor(benchmark::State& state)
{
    hoverSweep(state, false);
}
BENCHMARK(hoverSweepFloor)->Unit(benchmark::kMicrosecond);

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
    settleDestroyedWidgets();
}
BENCHMARK(createFromTwentyKeyStyle)->Unit(benchmark::kMillisecond);

} // namespace
