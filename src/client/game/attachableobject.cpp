#include "client/game/attachableobject.h"

#include <algorithm>
#include <vector>

#include "client/client.h"
#include "client/game/attachedeffect.h"
#include "client/game/detachmarks.h"
#include "client/map/map.h"
#include "client/things/thingtype.h"
#include "client/ui/uimap.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/particles/particleeffect.h"
#include "graphics/particles/particlemanager.h"
#include "ui/uiwidget.h"

namespace {

constexpr const char* WidgetDestroyCallback = "attached-widget-destroy";

template<typename List, typename Match>
auto findIn(List& list, Match match)
{
    return std::find_if(list.begin(), list.end(), match);
}

// The effect and every nested one below it, depth first.
void forEachNested(const AttachedEffectPtr& effect, const std::function<void(AttachedEffect&)>& visit)
{
    if(!effect)
        return;
    visit(*effect);
    for(const AttachedEffectPtr& nested : effect->getEffects())
        forEachNested(nested, visit);
}

} // namespace

AttachableObject::~AttachableObject()
{
    if(!m_data)
        return;
    for(const AttachedEffectPtr& effect : m_data->effects)
        onDetachAttachedEffect(effect, false);
    m_data->effects.clear();
    m_data->particles.clear();
    clearAttachedWidgets(false);
    m_data.reset();
}

AttachableObject::Attachments& AttachableObject::data()
{
    if(!m_data)
        m_data = std::make_shared<Attachments>();
    return *m_data;
}

std::shared_ptr<AttachableObject> AttachableObject::self()
{
    return std::static_pointer_cast<AttachableObject>(asLuaObject());
}

void AttachableObject::copyAttachmentsFrom(const AttachableObject& other)
{
    if(other.m_data)
        m_data = std::make_shared<Attachments>(*other.m_data);
    else
        m_data.reset();
    m_ownerHidden = other.m_ownerHidden;
}

void AttachableObject::attachEffect(const AttachedEffectPtr& effect)
{
    if(!effect)
        return;
    if(m_data && m_data->effects.size() >= MaxAttachedEffects) {
        g_logger.warningFormatted("Failed to attach effect {}: the object already carries {} attached effects", effect->getId(),
                                  MaxAttachedEffects);
        return;
    }
    onAttachEffect(effect);
    if(effect->isHidingOwner())
        ++m_ownerHidden;
    auto owner = self();
    if(effect->getDuration() > 0)
        g_dispatcher.scheduleEvent([owner, effect] { owner->detachEffect(effect); }, effect->getDuration());
    data().effects.push_back(effect);
    // An effect detached before this runs (by a script, or by a handler of the hook's outfit
    // change) gets no deferred hook and no "onAttach": a transform applied then would stay.
    g_dispatcher.addEvent([owner, effect] {
        if(owner->holdsEffect(effect))
            owner->onAttachEffectDeferred(effect);
        if(owner->holdsEffect(effect))
            effect->callLuaField("onAttach", owner->asLuaObject());
    });
}

bool AttachableObject::isLeaving(const void* object) const
{
    return DetachMarks::isLeaving(this, object);
}

bool AttachableObject::holdsEffect(const AttachedEffectPtr& effect) const
{
    return m_data && std::ranges::find(m_data->effects, effect) != m_data->effects.end();
}

void AttachableObject::onDetachAttachedEffect(const AttachedEffectPtr& effect, bool callEvent)
{
    if(!effect)
        return;
    if(effect->isHidingOwner() && m_ownerHidden > 0)
        --m_ownerHidden;
    onDetachEffect(effect);
    if(callEvent)
        effect->callLuaField("onDetach", asLuaObject());
}

bool AttachableObject::detachEffect(const AttachedEffectPtr& effect)
{
    if(!m_data)
        return false;
    auto& effects = m_data->effects;
    const auto it = std::find(effects.begin(), effects.end(), effect);
    if(it == effects.end())
        return false;
    // One that is leaving this owner already is not detached from it again by its own handler:
    // the owner's hooks would undo its hiding and its outfit twice.
    const AttachedEffectPtr held = *it;
    if(isLeaving(held.get()))
        return false;
    // The handlers may change the list (the effect leaves it by identity afterwards) and let the
    // owner go, which stays until then.
    const auto keptOwner = asLuaObject();
    {
        const DetachMarks::Scope leaving(this, std::vector<AttachedEffectPtr>{held});
        onDetachAttachedEffect(held, true);
    }
    // Only the one told leaves: the same effect attached again by the handler went through the
    // owner's hooks and stays.
    if(m_data) {
        if(const auto at = std::ranges::find(m_data->effects, held); at != m_data->effects.end())
            m_data->effects.erase(at);
    }
    return true;
}

bool AttachableObject::detachEffectById(uint16_t id)
{
    if(!m_data)
        return false;
    const auto it = findIn(m_data->effects, [&](const AttachedEffectPtr& e) { return e && e->getId() == id && !isLeaving(e.get()); });
    return it != m_data->effects.end() && detachEffect(AttachedEffectPtr(*it));
}

AttachedEffectPtr AttachableObject::getAttachedEffectById(uint16_t id) const
{
    if(!m_data)
        return nullptr;
    const auto it = findIn(m_data->effects, [id](const AttachedEffectPtr& e) { return e && e->getId() == id; });
    return it != m_data->effects.end() ? *it : nullptr;
}

std::vector<AttachedEffectPtr> AttachableObject::getAttachedEffects() const
{
    return m_data ? m_data->effects : std::vector<AttachedEffectPtr>();
}

void AttachableObject::clearAttachedEffects(bool ignoreLuaEvent)
{
    if(!m_data)
        return;
    std::vector<AttachedEffectPtr> leaving;
    for(const AttachedEffectPtr& effect : m_data->effects) {
        if(!effect || !isLeaving(effect.get()))
            leaving.push_back(effect);
    }
    detachEffectsListed(leaving, !ignoreLuaEvent);
}

void AttachableObject::clearTemporaryAttachedEffects()
{
    if(!m_data)
        return;
    std::vector<AttachedEffectPtr> leaving;
    for(const AttachedEffectPtr& effect : m_data->effects) {
        if(!effect || (!effect->isPermanent() && !isLeaving(effect.get())))
            leaving.push_back(effect);
    }
    detachEffectsListed(leaving, true);
}

// The leaving effects are told while the owner still lists them, in list order, and leave the
// list afterwards, each by identity: what the handlers attach meanwhile stays, after the others.
void AttachableObject::detachEffectsListed(const std::vector<AttachedEffectPtr>& leaving, bool callEvent)
{
    // The handlers may let the owner go; without events no script runs.
    const auto keptOwner = callEvent ? asLuaObject() : nullptr;
    {
        const DetachMarks::Scope marks(this, leaving);
        for(const AttachedEffectPtr& effect : leaving)
            onDetachAttachedEffect(effect, callEvent);
    }
    for(const AttachedEffectPtr& effect : leaving) {
        if(!m_data)
            continue;
        if(const auto at = std::ranges::find(m_data->effects, effect); at != m_data->effects.end())
            m_data->effects.erase(at);
    }
}

void AttachableObject::setAttachedEffectDirection(Krv::Direction direction) const
{
    if(!m_data)
        return;
    for(const AttachedEffectPtr& effect : m_data->effects) {
        if(!effect)
            continue;
        const ThingType* type = effect->getThingType();
        if(type && (type->getCategory() == Krv::ThingCategoryCreature || type->getCategory() == Krv::ThingCategoryMissile))
            effect->setOwnDirection(direction);
        else if(effect->hasDirTextures())
            effect->setDirection(direction);
    }
}

void AttachableObject::drawAttachedEffect(const Point& dest, const Point& followDest, LightView* lightView, bool onTop)
{
    if(!m_data)
        return;
    for(const AttachedEffectPtr& effect : m_data->effects) {
        if(effect)
            effect->draw(effect->isFollowingOwner() ? followDest : dest, onTop, lightView);
    }
    for(const AttachedEffectPtr& effect : m_data->effects) {
        if(effect && effect->getLoop() == 0) {
            auto owner = self();
            g_dispatcher.addEvent([owner, effect] { owner->detachEffect(effect); });
        }
    }
}

void AttachableObject::drawAttachedLightEffect(const Point& dest, LightView* lightView) const
{
    if(!lightView || !m_data)
        return;
    for(const AttachedEffectPtr& effect : m_data->effects)
        forEachNested(effect, [&](AttachedEffect& e) { e.draw(dest, e.currentOffset().onTop, lightView, false); });
}

void AttachableObject::attachParticleEffect(const std::string& name)
{
    if(ParticleEffectPtr effect = g_particles.createEffect(name))
        data().particles.push_back(std::move(effect));
}

bool AttachableObject::detachParticleEffectByName(const std::string& name)
{
    if(!m_data)
        return false;
    auto& particles = m_data->particles;
    const auto it = findIn(particles, [&](const ParticleEffectPtr& p) {
        return p->getEffectType() && p->getEffectType()->getName() == name;
    });
    if(it == particles.end())
        return false;
    particles.erase(it);
    return true;
}

void AttachableObject::clearAttachedParticlesEffect()
{
    if(m_data)
        m_data->particles.clear();
}

void AttachableObject::drawAttachedParticlesEffect(const Point& dest) const
{
    if(!hasAttachedParticles())
        return;
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    pool->pushTransformMatrix();
    pool->translate(float(dest.x), float(dest.y));
    for(const ParticleEffectPtr& effect : m_data->particles)
        effect->render();
    pool->popTransformMatrix();
}

void AttachableObject::attachWidget(const UIWidgetPtr& widget)
{
    if(!widget || (m_data && std::ranges::find(m_data->widgets, widget) != m_data->widgets.end()))
        return;
    if(!g_map.canAttachWidget(widget))
        return;
    widget->setDraggable(false);
    // Placed over the map, it is drawn with the game map's widget (once the client has found it).
    if(const auto mapWidget = g_client.getMapWidget(); mapWidget && !mapWidget->isDestroyed())
        widget->setParent(mapWidget);
    data().widgets.push_back(widget);
    auto owner = self();
    g_map.addAttachedWidget(widget, owner);
    widget->callLuaField("onAttached", asLuaObject());
    // The handler may destroy the widget, detach it or clean the owner's tile: a widget that is no
    // longer attached here gets no destroy callback, and one it destroyed leaves the lists again.
    const bool listed = m_data && std::ranges::find(m_data->widgets, widget) != m_data->widgets.end();
    if(widget->isDestroyed()) {
        if(listed) {
            std::erase(m_data->widgets, widget);
            g_map.removeAttachedWidget(widget);
        }
        return;
    }
    if(!listed)
        return;
    std::weak_ptr<UIWidget> weakWidget = widget;
    std::weak_ptr<AttachableObject> weakOwner = owner;
    widget->addOnDestroyCallback(WidgetDestroyCallback, [weakWidget, weakOwner] {
        const auto w = weakWidget.lock();
        if(const auto o = weakOwner.lock(); w && o)
            o->detachWidget(w);
    });
}

void AttachableObject::releaseWidget(const UIWidgetPtr& widget)
{
    g_map.removeAttachedWidget(widget);
    widget->removeOnDestroyCallback(WidgetDestroyCallback);
}

bool AttachableObject::detachWidget(const UIWidgetPtr& widget)
{
    if(!m_data)
        return false;
    const auto it = std::ranges::find(m_data->widgets, widget);
    if(it == m_data->widgets.end() || isLeaving(it->get()))
        return false;
    // Told while its owner still lists it; it leaves the list last, by identity, as the handler
    // may have changed the list.
    const UIWidgetPtr held = *it;
    // The handlers may let the owner go: it stays until its list is put right.
    const auto owner = asLuaObject();
    held->removeOnDestroyCallback(WidgetDestroyCallback);
    {
        const DetachMarks::Scope leaving(this, std::vector<UIWidgetPtr>{held});
        held->callLuaField("onDetached", owner);
        g_map.removeAttachedWidget(held);
    }
    if(m_data) {
        if(const auto at = std::ranges::find(m_data->widgets, held); at != m_data->widgets.end())
            m_data->widgets.erase(at);
    }
    return true;
}

bool AttachableObject::detachWidgetById(const std::string& id)
{
    if(!m_data)
        return false;
    const auto it = findIn(m_data->widgets, [&](const UIWidgetPtr& w) { return w->getId() == id && !isLeaving(w.get()); });
    if(it == m_data->widgets.end())
        return false;
    const UIWidgetPtr widget = *it;
    m_data->widgets.erase(it);
    // Before the map destroys it: a destroyed widget has no script fields left to call.
    widget->callLuaField("onDetached", asLuaObject());
    releaseWidget(widget);
    return true;
}

UIWidgetPtr AttachableObject::getAttachedWidgetById(const std::string& id) const
{
    if(!m_data)
        return nullptr;
    const auto it = findIn(m_data->widgets, [&](const UIWidgetPtr& w) { return w->getId() == id; });
    return it != m_data->widgets.end() ? *it : nullptr;
}

std::vector<UIWidgetPtr> AttachableObject::getAttachedWidgets() const
{
    return m_data ? m_data->widgets : std::vector<UIWidgetPtr>();
}

void AttachableObject::clearAttachedWidgets(bool callEvent)
{
    if(!m_data)
        return;
    const std::vector<UIWidgetPtr> widgets = std::exchange(m_data->widgets, {});
    for(const UIWidgetPtr& widget : widgets) {
        // One whose detachment is under way is told and let go by that detachment.
        if(isLeaving(widget.get()))
            continue;
        if(callEvent)
            widget->callLuaField("onDetached", asLuaObject());
        releaseWidget(widget);
    }
}
