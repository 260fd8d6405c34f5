#include "ui/uiwidget.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include <fmt/compile.h>
#include <fmt/format.h>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/stats/stats.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/text/fontmanager.h"
#include "graphics/shader/shadermanager.h"
#include "lua/luainterface.h"
#include "ui/html/htmlnode.h"
#include "ui/layout/uilayout.h"
#include "ui/uimanager.h"
#include "ui/uiwidgetsounds.h"

namespace {

// Numbers the generated ids; subclasses draw from the same counter. Widgets are made on the
// script thread only (its live-widget list is not locked either), so the counter is a plain one.
uint32_t g_widgetCounter = 0;

// "widget" and the number, ten digits at most, written whole at once.
std::string nextGeneratedId()
{
    std::array<char, 16> id{'w', 'i', 'd', 'g', 'e', 't'};
    const char* const end = fmt::format_to(id.data() + 6, FMT_COMPILE("{}"), ++g_widgetCounter);
    return std::string(id.data(), static_cast<std::size_t>(end - id.data()));
}

WidgetSoundPlayer& soundPlayer()
{
    static WidgetSoundPlayer player;
    return player;
}

// Lines of the framework's own script libraries do not name a widget's creator.
bool isLibraryLocation(std::string_view location)
{
    static constexpr std::array<std::string_view, 4> Libraries{"corelib", "gamelib", "game_bot/functions/ui", "[C]"};
    for(const std::string_view library : Libraries)
        if(location.find(library) != std::string_view::npos)
            return true;
    return false;
}

} // namespace

void setWidgetSoundPlayer(WidgetSoundPlayer player)
{
    soundPlayer() = std::move(player);
}

UIWidget::UIWidget() : m_id(nextGeneratedId())
{
    chooseSource();
    m_font = g_fonts.getDefaultWidgetFont();
    // The text, image and icon parts are made by their first change, their vertices by the first
    // draw that needs them.
    g_stats.addWidget(this, m_statsSlot);
}

UIWidget::~UIWidget()
{
    g_stats.removeWidget(m_statsSlot);
}

void UIWidget::chooseSource()
{
    static constexpr int FirstLevel = 2;
    static constexpr int LastLevel = 7;
    std::string location = g_lua.getSourceLocation(FirstLevel);
    // A location of 3 characters at most (":0") is no level at all, and so no library's.
    for(int level = FirstLevel + 1; level <= LastLevel && location.size() > 3 && isLibraryLocation(location); ++level) {
        std::string next = g_lua.getSourceLocation(level);
        if(next.size() <= 3) // no such level
            break;
        location = std::move(next);
    }
    m_source = std::move(location);
}

void UIWidget::destroy()
{
    const bool again = isDestroyed();
    if(again)
        g_logger.warning(fmt::format("Attempt to destroy widget '{}' ({}) two times", m_id, m_source));

    // A handler of its own destruction destroying it again would run that handler for ever.
    if(hasFlag(FlagDestroying))
        return;
    const UIWidgetPtr self = this->self();
    setFlag(FlagDestroyed, true);
    if(m_parent)
        m_parent->removeChild(self);
    internalDestroy(self, !again);
}

// One frame of this recursion per level of the tree: the work before and after the children is
// done in calls of its own, so that the frame stays small and a deep chain of widgets does not
// run out of stack.
void UIWidget::internalDestroy(const UIWidgetPtr& self, bool firstTime)
{
    const auto detach = [this]() __attribute__((noinline)) {
        if(hasFlag(FlagDestroying))
            return false;
        setFlag(FlagDestroying, true);
        m_flags &= ~static_cast<uint64_t>(FlagExplicitlyEnabled | FlagExplicitlyVisible);
        m_flags |= FlagDestroyed;
        forgetInheritedStates();
        m_focusedChild = nullptr;
        if(m_layout) {
            m_layout->setParent(nullptr);
            m_layout = nullptr;
        }
        m_parent = nullptr;
        if(m_rarePart.exists())
            rarePart().lockedChildren.clear();
        m_childrenById.clear();
        return true;
    };
    const auto finish = [this, &self, firstTime]() __attribute__((noinline)) {
        if(!m_eventPart.view().onDestroyCallbacks.empty()) {
            const auto callbacks = std::exchange(eventPart().onDestroyCallbacks, {});
            for(const auto& [name, callback] : callbacks)
                callback();
        }

        callDestroyHandler();
        releaseFieldsTable();

        // The manager's notice and what it lets go of happen once, however often destroy is called.
        if(firstTime)
            g_ui.onWidgetDestroy(self);
        // Still an element for its handlers and the manager's notice, it leaves its document last.
        // Node and widget hold each other: each widget of the subtree lets its node go, or neither
        // would die; its caller holds the widget meanwhile.
        if(m_htmlBox.exists() && getHtmlBox().node)
            std::exchange(getHtmlBox().node, nullptr)->detachSubtree();
        setFlag(FlagDestroying, false);
    };
    if(!detach())
        return;
    // Taken out first: a handler run below cannot change the list being walked.
    if(!m_children.empty()) {
        const UIWidgetList children = std::exchange(m_children, {});
        for(const UIWidgetPtr& child : children)
            child->internalDestroy(child, !child->isDestroyed());
    }
    finish();
}

void UIWidget::callDestroyHandler()
{
    // Without a field table of its own a widget's handler can only come from its class's tables:
    // a class found without one is not asked again while no script adds to those tables.
    const bool fromClassOnly = getFieldsTableRef() == -1 && g_lua.getLuaState() && g_lua.isOnLuaThread() && g_stats.isPaused();
    if(!fromClassOnly) {
        callLuaField("onDestroy");
        return;
    }
    // The classes found last, each with the number of the class tables then. Nothing here is
    // destroyed at exit, where widgets may still be destroyed after the statics.
    struct ClassWithout
    {
        const std::type_info* type{nullptr};
        uint64_t generation{0};
    };
    static std::array<ClassWithout, 8> classesWithout;
    static std::size_t nextReplaced = 0;
    const std::type_info* type = &typeid(*this);
    const uint64_t generation = g_lua.classTablesVersion();
    for(const ClassWithout& known : classesWithout)
        if(known.type == type && known.generation == generation)
            return;
    const int top = g_lua.stackSize();
    if(g_lua.pushHandlerWithoutObject(*this, "onDestroy") == LuaInterface::HandlerLookup::Absent) {
        const auto same = std::find_if(classesWithout.begin(), classesWithout.end(), [type](const ClassWithout& known) { return known.type == type; });
        if(same != classesWithout.end())
            same->generation = generation;
        else
            classesWithout[nextReplaced++ % classesWithout.size()] = {type, generation};
        return;
    }
    g_lua.forceStackSize(top);
    callLuaField("onDestroy");
}

void UIWidget::addOnDestroyCallback(const std::string& name, std::function<void()> callback)
{
    eventPart().onDestroyCallbacks.try_emplace(name, std::move(callback));
}

void UIWidget::removeOnDestroyCallback(const std::string& name)
{
    if(!isDestroyed())
        eventPart().onDestroyCallbacks.erase(name);
}

void UIWidget::addSound(int event, int soundId)
{
    if(event <= 0)
        return;
    if(soundId > 0)
        eventPart().sounds.insert_or_assign(event, soundId);
    else if(m_eventPart.exists())
        eventPart().sounds.erase(event);
}

void UIWidget::removeSound(int event)
{
    if(!m_eventPart.exists())
        return;
    if(event <= 0)
        eventPart().sounds.clear();
    else
        eventPart().sounds.erase(event);
}

void UIWidget::playSound(int event)
{
    const auto& sounds = m_eventPart.view().sounds;
    const auto it = sounds.find(event);
    if(it == sounds.end() || it->second <= 0 || !soundPlayer())
        return;
    soundPlayer()(it->second);
}

void UIWidget::setShader(std::string_view name)
{
    if(name.empty()) {
        if(m_rarePart.exists())
            rarePart().shader = nullptr;
        return;
    }
    g_dispatcher.addEvent([self = self(), name = std::string(name)] { self->rarePart().shader = g_shaders.getShader(name); });
}

void UIWidget::setId(std::string_view newId)
{
    if(newId == m_id)
        return;
    setFlag(FlagCustomId, true);
    const std::string id(newId);
    if(const UIWidgetPtr parent = m_parent) {
        const UIWidgetPtr self = this->self();
        const std::string oldId = m_id;
        // Reading and writing the parent's fields may run its scripts, which may take this widget
        // from the parent or destroy either (which takes it out too): asked again after each step.
        const auto stillChild = [this, &parent] { return m_parent == parent; };
        // The parent's fields are the scripts' own too: only a widget gives way to a child's
        // name, and the old name is cleared only while it still names this child.
        if(parent->fieldWidget(oldId).widget == this && stillChild())
            parent->clearField(oldId);
        if(stillChild()) {
            const FieldWidget held = parent->fieldWidget(id);
            if(stillChild() && (!held.present || held.widget) && parent->mayNameChildField(id)) {
                g_lua.pushObject(self);
                parent->storeField(id);
            }
        }
        if(stillChild()) {
            // Under the id it has now, which a script run above may have changed again.
            auto& siblingsById = parent->m_childrenById;
            siblingsById.erase(m_id);
            siblingsById.insert_or_assign(id, self);
        }
    }
    m_id = id;
    callLuaField("onIdChange", m_id);
}

UIWidget::FieldWidget UIWidget::fieldWidget(std::string_view key)
{
    if(!pushFieldsTable()) {
        g_lua.pop();
        return {};
    }
    g_lua.getFieldGuarded(key);
    const LuaObjectPtr* object = g_lua.objectAt(-1);
    const FieldWidget found{!g_lua.isNil(), object ? dynamic_cast<const UIWidget*>(object->get()) : nullptr};
    g_lua.pop(2);
    return found;
}

bool UIWidget::mayNameChildField(std::string_view id)
{
    // An "on..." field is an event handler's place: a child there would be called as this
    // widget's handler (a free "onClick" taken by a child breaks every click). Such a child is
    // found by its id only.
    if(id.starts_with("on"))
        return false;
    // A field is read before the class's methods: a child named "destroy" or "getId" (from a
    // document put into this widget) would break every script that calls that method here.
    if(!isClassMethod(id))
        return true;
    g_logger.warning(fmt::format("widget id '{}' names a method of {} '{}': it is not stored as a field there", id,
                                 getClassName(), m_id));
    return false;
}

std::string UIWidget::getStyleName() const
{
    return m_style ? m_style->tag() : std::string();
}

void UIWidget::setEventListener(WidgetEvents events)
{
    if(hasEventListener(events))
        return;
    m_eventListeners |= events;
    if((events == EVENT_TEXT_CLICK || events == EVENT_TEXT_HOVER) && textPart().textEventAreas.empty())
        updateTextEventGlyphs();
}

void UIWidget::removeEventListener(WidgetEvents events)
{
    if(!hasEventListener(events))
        return;
    m_eventListeners &= static_cast<uint8_t>(~events);
    if(events == EVENT_TEXT_CLICK || events == EVENT_TEXT_HOVER) {
        textPart().textEventAreas = {};
        textPart().textEventCoordsBuffer = std::make_shared<CoordsBuffer>();
    }
}
