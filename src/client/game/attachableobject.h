#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/things/thingenums.h"
#include "graphics/geometry.h"
#include "lua/luaobject.h"

class AttachedEffect;
class LightView;
class ParticleEffect;
class UIWidget;
using AttachedEffectPtr = std::shared_ptr<AttachedEffect>;
using ParticleEffectPtr = std::shared_ptr<ParticleEffect>;
using UIWidgetPtr = std::shared_ptr<UIWidget>;

// Base of what attached effects, particles and widgets can hang on: things and tiles. The
// attachments are kept in a record made on the first attach, so bare objects stay small.
// Processing thread only.
class AttachableObject : public LuaObject
{
public:
    // What one object carries at once: the count of effects hiding their owner is one byte wide.
    static constexpr std::size_t MaxAttachedEffects = 255;

    AttachableObject() = default;
    // Detaches everything without Lua events.
    ~AttachableObject() override;

    // The object's own shared reference.
    virtual std::shared_ptr<LuaObject> asLuaObject() = 0;
    virtual bool isTile() const { return false; }
    virtual bool isThing() const { return false; }
    // Hooks around an effect's attach (at once, and from the dispatcher just before its
    // "onAttach") and its detach; creatures override them.
    virtual void onAttachEffect(const AttachedEffectPtr& /*effect*/) {}
    virtual void onAttachEffectDeferred(const AttachedEffectPtr& /*effect*/) {}
    virtual void onDetachEffect(const AttachedEffectPtr& /*effect*/) {}

    // Attached effects. A duration detaches the effect after that many ms; "onAttach" fires
    // from the dispatcher, "onDetach" at once.
    void attachEffect(const AttachedEffectPtr& effect);
    bool detachEffect(const AttachedEffectPtr& effect);
    bool detachEffectById(uint16_t id);
    AttachedEffectPtr getAttachedEffectById(uint16_t id) const;
    void clearAttachedEffects(bool ignoreLuaEvent = false);
    // Detaches all but the permanent effects.
    void clearTemporaryAttachedEffects();
    std::vector<AttachedEffectPtr> getAttachedEffects() const;
    bool hasAttachedEffects() const { return m_data && !m_data->effects.empty(); }
    // Things drawn with a creature or missile type take the direction as their pattern; image
    // effects with direction images turn with their nested effects.
    void setAttachedEffectDirection(Krv::Direction direction) const;
    // Effects that follow the owner are drawn at followDest; those whose loops ran out detach
    // themselves from the dispatcher, so the list does not change while it is walked.
    void drawAttachedEffect(const Point& dest, const Point& followDest, LightView* lightView, bool onTop);
    void drawAttachedLightEffect(const Point& dest, LightView* lightView) const;
    // Whether an attached effect hides the owner.
    bool isOwnerHidden() const { return m_ownerHidden > 0; }

    // Particle effects, drawn at the object's point.
    void attachParticleEffect(const std::string& name);
    bool detachParticleEffectByName(const std::string& name);
    void clearAttachedParticlesEffect();
    bool hasAttachedParticles() const { return m_data && !m_data->particles.empty(); }
    void drawAttachedParticlesEffect(const Point& dest) const;

    // Widgets the map keeps placed over the object.
    void attachWidget(const UIWidgetPtr& widget);
    bool detachWidget(const UIWidgetPtr& widget);
    bool detachWidgetById(const std::string& id);
    UIWidgetPtr getAttachedWidgetById(const std::string& id) const;
    std::vector<UIWidgetPtr> getAttachedWidgets() const;
    bool hasAttachedWidgets() const { return m_data && !m_data->widgets.empty(); }
    // The map forgets and destroys each widget; with events each fires "onDetached".
    void clearAttachedWidgets(bool callEvent = true);

protected:
    // A record of its own for a copy of this object, holding the same attachments.
    void copyAttachmentsFrom(const AttachableObject& other);

private:
    struct Attachments
    {
        std::vector<AttachedEffectPtr> effects;
        std::vector<ParticleEffectPtr> particles;
        std::vector<UIWidgetPtr> widgets;
    };

    Attachments& data();
    std::shared_ptr<AttachableObject> self();
    bool holdsEffect(const AttachedEffectPtr& effect) const;
    // Whether the effect or widget is leaving this object while its handlers are told.
    bool isLeaving(const void* object) const;
    void onDetachAttachedEffect(const AttachedEffectPtr& effect, bool callEvent);
    void detachEffectsListed(const std::vector<AttachedEffectPtr>& leaving, bool callEvent);
    // Takes the widget out of the map, which destroys it, and drops its destroy callback.
    void releaseWidget(const UIWidgetPtr& widget);

    std::shared_ptr<Attachments> m_data;
    uint8_t m_ownerHidden{0};
};

using AttachableObjectPtr = std::shared_ptr<AttachableObject>;
