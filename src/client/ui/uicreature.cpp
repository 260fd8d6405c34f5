/*
 * Shows a creature's outfit in a widget and keeps that creature matched to the widget's own copy.
 * Setters write to the copy and, where there is one, to the creature. Drawing only compares the
 * two and, if they differ, queues one event that runs syncCreature to write the outfit and colour
 * back. m_syncQueued links the two sides, so that frames drawn before the event runs do not queue
 * more.
 */
#include "client/ui/uicreature.h"

#include <algorithm>

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"

void UICreature::setCreature(const CreaturePtr& creature)
{
    m_creature = creature;
    if(m_creature) {
        // The widget adopts the creature's look here, otherwise the next sync would overwrite it
        // with the widget's previous outfit.
        m_direction = m_creature->getDirection();
        m_outfit = m_creature->getOutfit();
    } else {
        m_outfit = Outfit();
    }
}

void UICreature::setOutfit(const Outfit& outfit)
{
    m_outfit = outfit;
    if(!m_creature)
        m_creature = std::make_shared<Creature>();
    // held here: the creature's "onOutfitChange" may hand the widget another creature or none
    const CreaturePtr creature = m_creature;
    creature->setDirection(m_direction);
    creature->setOutfit(m_outfit);
    creature->setShader(m_shaderName);
}

Outfit UICreature::getOutfit()
{
    // Without a creature this is more than a read: it makes one and resets the stored outfit to
    // the initial one.
    if(!m_creature)
        setOutfit(Outfit());
    // Tested again because the change of outfit may have left the widget without a creature.
    return m_creature ? m_creature->getOutfit() : m_outfit;
}

void UICreature::setShader(std::string_view name)
{
    m_shaderName = name;
    if(m_creature)
        m_creature->setShader(m_shaderName);
}

void UICreature::setCreatureSize(uint8_t size)
{
    m_creatureSize = size;
    setRect(Rect(getRect().topLeft(), Size(size, size)));
}

void UICreature::setDirection(Krv::Direction direction)
{
    m_direction = direction;
    if(m_creature)
        m_creature->setDirection(direction);
}

void UICreature::setFrameTiles(uint8_t tiles)
{
    // A value of 0 becomes 2 and 12 becomes 8.
    m_frameTiles = std::clamp<uint8_t>(tiles, 2, 8);
}

bool UICreature::needsSync() const
{
    return m_creature && (!(m_creature->getOutfit() == m_outfit) || m_creature->getMarkedRgba() != getImageColor().rgba());
}

void UICreature::syncCreature()
{
    // Cleared before anything else, so the early return cannot leave it set, which would keep
    // drawSelf from ever queueing again.
    m_syncQueued = false;
    if(!m_creature)
        return;
    if(!(m_creature->getOutfit() == m_outfit))
        m_creature->setOutfit(m_outfit, false);
    // also when the game or a script marked the shown creature since: the widget's colour wins
    m_creature->setMarked(getImageColor());
}

void UICreature::drawSelf(DrawPoolType drawPane)
{
    UIWidget::drawSelf(drawPane);
    if(drawPane != DrawPoolType::FOREGROUND || !m_creature)
        return;
    // Only read here: the write-back waits for the processing thread's next poll, before the
    // next frame records, so it never runs beside the map reading the same creature.
    if(needsSync() && !m_syncQueued.exchange(true)) {
        // A weak pointer lets the widget be destroyed while the event waits; the lock then gives
        // null and nothing is done.
        const std::weak_ptr<UIWidget> weak = self();
        g_dispatcher.addEvent([weak] {
            if(const auto widget = std::static_pointer_cast<UICreature>(weak.lock()))
                widget->syncCreature();
        });
    }
    m_creature->drawOutfit(getPaddingRect(), m_creatureSize, m_center, m_frameTiles);
}

void UICreature::parseCustomStyle(const ZRMLNodePtr& styleNode)
{
    for(const ZRMLNodePtr& node : styleNode->children()) {
        const std::string& tag = node->tag();
        // Changes one part of the current outfit and sets the whole again, so keys add up:
        // "outfit-head" after "outfit-id" keeps the id.
        const auto withOutfit = [&](auto change) {
            Outfit outfit = getOutfit();
            change(outfit, node->value<int>());
            setOutfit(outfit);
        };
        if(tag == "creature-center")
            m_center = node->value<bool>();
        else if(tag == "creature-size")
            setCreatureSize(node->value<uint8_t>());
        else if(tag == "outfit-id")
            withOutfit([](Outfit& o, int v) {
                o.setCategory(Krv::ThingCategoryCreature);
                o.setId(uint16_t(v));
            });
        else if(tag == "outfit-head")
            withOutfit([](Outfit& o, int v) { o.setHead(v); });
        else if(tag == "outfit-body")
            withOutfit([](Outfit& o, int v) { o.setBody(v); });
        else if(tag == "outfit-legs")
            withOutfit([](Outfit& o, int v) { o.setLegs(v); });
        else if(tag == "outfit-feet")
            withOutfit([](Outfit& o, int v) { o.setFeet(v); });
        else if(tag == "outfit-direction")
            m_direction = static_cast<Krv::Direction>(node->value<int>());
    }
}
