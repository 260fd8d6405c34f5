/*
 * Applies changes to a creature's state and tells its scripts about them. The setters for name,
 * health, speeds and icons compare first, store the new value and only then fire, so handlers see
 * the creature already changed and a repeated value fires nothing. setOutfit resolves a look into
 * a thing type, which the size and displacement methods then work from. Facing is kept twice, as
 * the real direction and as the one patterns are drawn with, and setDirection updates both.
 */
#include "client/game/creature/creature.h"

#include "client/game/attachedeffect.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/lua/thingsluacasts.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/things/text/statictext.h"
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "foundation/log/logger.h"
#include "ui/uiwidget.h"

namespace {

constexpr int NameAlignment = 20;

// The name and health bar colour by health percent, from the top row down.
Color healthColor(uint8_t percent)
{
    // The first threshold reached wins, so the order must stay descending: 60 fails 93 and 61 and
    // takes the colour for 31. Values from 3 down to 0 fall through to the last one.
    if(percent >= 93)
        return Color(0, 188, 0);
    if(percent >= 61)
        return Color(80, 161, 80);
    if(percent >= 31)
        return Color(161, 161, 0);
    if(percent >= 9)
        return Color(191, 10, 10);
    if(percent >= 4)
        return Color(145, 15, 15);
    return Color(133, 12, 12);
}

// Diagonals become the side they lean to, so NorthEast gives East and SouthWest gives West; other
// values pass through.
Krv::Direction patternDirectionOf(Krv::Direction direction)
{
    switch(direction) {
        case Krv::NorthEast:
        case Krv::SouthEast: return Krv::East;
        case Krv::SouthWest:
        case Krv::NorthWest: return Krv::West;
        default: return direction;
    }
}

// The key the destroy callback is added and removed under; both calls must use the same one.
constexpr const char* InformationWidgetDestroyCallback = "information-widget-destroy";

} // namespace

Creature::Creature() : Thing(ThingKind::Creature)
{
    m_name.setFont(g_gameConfig.getCreatureNameFont());
    m_name.setAlign(NameAlignment);
}

Creature::~Creature()
{
    // The widget's destroy callback can't do this here: its weak pointer to the creature no longer
    // locks during destruction.
    if(m_widgetInformation)
        g_map.removeAttachedWidget(m_widgetInformation);
}

void Creature::onCreate() { fireEvent("onCreate"); }

void Creature::setName(const std::string& name)
{
    if(name == m_name.getText())
        return;
    const std::string old = m_name.getText();
    m_name.setText(name);
    fireEvent("onChangeName", name, old);
}

void Creature::setHealthPercent(uint8_t percent)
{
    if(percent == m_healthPercent)
        return;
    const uint8_t old = m_healthPercent;
    m_healthPercent = percent;
    m_informationColor = healthColor(percent);
    // Read before the event so that a session change made by a handler shows up afterwards. Going
    // from 5 to 0 fires onHealthPercentChange(0, 5) and then onDeath; a second 0 returns above and
    // fires neither.
    const uint32_t session = g_game.getSessionSerial();
    fireEvent("onHealthPercentChange", percent, old);
    // A handler that ended the session leaves no death to tell of.
    if(percent == 0 && g_game.getSessionSerial() == session)
        fireEvent("onDeath");
}

void Creature::setSkull(uint8_t skull)
{
    // The comma keeps both the store and the event under the one condition, store first. The
    // setters below use the same form.
    if(skull != m_skull)
        m_skull = skull, fireEvent("onSkullChange", skull);
}

void Creature::setShield(uint8_t shield)
{
    if(shield != m_shield)
        m_shield = shield, fireEvent("onShieldChange", shield);
}

void Creature::setEmblem(uint8_t emblem)
{
    if(emblem != m_emblem)
        m_emblem = emblem, fireEvent("onEmblemChange", emblem);
}

void Creature::setType(uint8_t type)
{
    if(type != m_type)
        m_type = type, fireEvent("onTypeChange", type);
}

void Creature::setIcon(uint8_t icon)
{
    if(icon != m_icon)
        m_icon = icon, fireEvent("onIconChange", icon);
}

void Creature::setBaseSpeed(uint16_t speed)
{
    if(speed == m_baseSpeed)
        return;
    const uint16_t old = m_baseSpeed;
    m_baseSpeed = speed;
    fireEvent("onBaseSpeedChange", speed, old);
}

void Creature::setSpeed(uint16_t speed)
{
    if(speed == m_speed)
        return;
    const uint16_t old = m_speed;
    m_speed = speed;
    const auto& coefficients = g_game.getSpeedLawCoefficients();
    // With the feature off or any coefficient at 0, the calculated step speed keeps its previous
    // value.
    if(g_game.getFeature(Krv::GameNewSpeedLaw) && coefficients[0] != 0 && coefficients[1] != 0 && coefficients[2] != 0)
        m_calculatedStepSpeed = stepSpeedByLaw(speed, coefficients);
    if(isLocalPlayer())
        static_cast<LocalPlayer*>(this)->registerAdjustInvalidPosEvent();
    // Comes after both speed fields are set, so the walk in progress is updated with the new
    // values in place.
    if(m_walking)
        updateWalk();
    fireEvent("onSpeedChange", speed, old);
}

ThingTypePtr Creature::getMountType() const
{
    if(m_outfit.getMount() == 0)
        return nullptr;
    return g_things.getThingType(m_outfit.getMount(), Krv::ThingCategoryCreature);
}

void Creature::setOutfit(const Outfit& given, bool fireChange)
{
    Outfit outfit = given;
    // An outfit without a category is sorted by its aux id: 0 makes it a creature look, anything
    // else an item.
    if(outfit.getCategory() == Krv::ThingInvalidCategory)
        outfit.setCategory(outfit.getAuxId() == 0 ? Krv::ThingCategoryCreature : Krv::ThingCategoryItem);
    // Compared once resolved: outfits from scripts carry no category, yet the current one is theirs again.
    if(outfit == m_outfit && outfit.isTemporary() == m_outfit.isTemporary())
        return;

    const Outfit old = m_outfit;
    const uint16_t typeId = outfit.getCategory() == Krv::ThingCategoryCreature ? outfit.getId() : outfit.getAuxId();
    const ThingTypePtr& type = g_things.getThingType(typeId, outfit.getCategory());
    // Rejected before anything is stored, so the creature keeps its old outfit and type.
    if(!type || type->isNull()) {
        g_logger.error(fmt::format("Creature::setOutfit - Invalid thing type for creature {}.", m_id));
        return;
    }
    m_outfit = outfit;
    // Zero marks the size as unknown, which makes getExactSize measure the new look.
    m_exactSize.store(0, std::memory_order_relaxed);
    m_mountPattern = 0;
    if(m_staticWalkDuration == 0)
        m_walkAnimationPhase = 0;
    m_thingType = type;
    m_clientId = type->getId();
    // Gives 1 when the type has at least two Z patterns and 0 otherwise: a count of 1 clamps 0 to
    // 0, a count of 4 clamps 3 to 1. Unmounted looks keep the 0 set above.
    if(m_outfit.getMount() != 0)
        m_mountPattern = uint8_t(std::clamp(type->getNumPatternZ() - 1, 0, 1));
    // Attached effects choose between their normal and mount offsets by this flag, so they need it
    // again when the outfit changes.
    for(const AttachedEffectPtr& effect : getAttachedEffects())
        effect->setOwnerMounted(isMounted());
    // Only the stored copy is stripped, and the event below passes that stripped outfit.
    if(g_game.getFeature(Krv::GameWingsAurasEffectsShader)) {
        m_outfit.setWings(0);
        m_outfit.setAura(0);
        m_outfit.setEffects(0);
        m_outfit.setShader("Outfit - Default");
    }
    if(const TilePtr tile = getTile())
        tile->updateFlags(self());
    if(fireChange)
        fireEvent("onOutfitChange", m_outfit, old);
}

void Creature::setDirection(Krv::Direction direction)
{
    if(direction >= Krv::InvalidDirection)
        return;
    m_direction = direction;
    m_patternDirection = patternDirectionOf(direction);
    setAttachedEffectDirection(m_patternDirection);
    turnPaperdolls();
}

void Creature::turnTo(Krv::Direction direction)
{
    // During a walk the turn is only noted and the current facing is left alone; at rest it
    // applies at once.
    if(m_walking)
        m_walkTurnDirection = direction;
    else
        setDirection(direction);
}

bool Creature::canShoot(int distance) const
{
    const TilePtr tile = getTile();
    return tile && tile->canShoot(distance);
}

void Creature::setText(const std::string& text, const Color& color)
{
    if(!m_text)
        m_text = StaticText::create();
    m_text->setText(text);
    m_text->setColor(color);
}

std::string Creature::getText() const { return m_text ? m_text->getText() : std::string(); }

void Creature::setWidgetInformation(const UIWidgetPtr& widget)
{
    // Null is let through, as it clears the current widget. A widget the map refuses leaves the
    // current one in place.
    if(widget == m_widgetInformation || (widget && !g_map.canAttachWidget(widget)))
        return;
    // Stored before the old one goes: destroying it runs its handlers, which may set another.
    const UIWidgetPtr old = std::exchange(m_widgetInformation, widget);
    if(widget) {
        widget->setDraggable(false);
        g_map.addAttachedWidget(widget, self());
        // One destroyed by a script leaves the creature and the map, which would hold it and the
        // creature until the map is cleaned.
        widget->addOnDestroyCallback(InformationWidgetDestroyCallback,
                                     [weakWidget = std::weak_ptr<UIWidget>(widget), weakSelf = std::weak_ptr<Creature>(self())] {
                                         // Both are held weakly because the widget keeps this
                                         // callback: a strong pointer to itself would stop it from
                                         // ever being freed.
                                         const UIWidgetPtr destroyed = weakWidget.lock();
                                         const CreaturePtr creature = weakSelf.lock();
                                         // The comparison keeps a widget that has already been
                                         // replaced from clearing its successor.
                                         if(destroyed && creature && creature->m_widgetInformation == destroyed) {
                                             creature->m_widgetInformation = nullptr;
                                             g_map.removeAttachedWidget(destroyed);
                                         }
                                     });
    }
    if(old) {
        // The old widget is no longer the creature's, so its callback is dropped before the map
        // lets go of it.
        old->removeOnDestroyCallback(InformationWidgetDestroyCallback);
        g_map.removeAttachedWidget(old);
    }
}

Point Creature::getDisplacement() const
{
    if(m_outfit.getCategory() == Krv::ThingCategoryEffect)
        return {8, 8};
    if(m_outfit.getCategory() == Krv::ThingCategoryItem)
        return {0, 0};
    return Thing::getDisplacement();
}

int Creature::getDisplacementX() const
{
    if(m_outfit.getCategory() == Krv::ThingCategoryEffect)
        return 8;
    if(m_outfit.getCategory() == Krv::ThingCategoryItem)
        return 0;
    // While mounted, the mount's displacement is used in place of the outfit's own.
    if(const ThingTypePtr mount = getMountType())
        return mount->getDisplacementX();
    return Thing::getDisplacementX();
}

int Creature::getDisplacementY() const
{
    if(m_outfit.getCategory() == Krv::ThingCategoryEffect)
        return 8;
    if(m_outfit.getCategory() == Krv::ThingCategoryItem)
        return 0;
    if(const ThingTypePtr mount = getMountType())
        return mount->getDisplacementY();
    return Thing::getDisplacementY();
}

int Creature::getExactSize(int, int, int, int, int)
{
    // The arguments are ignored. A stored size is returned as it is, and without a thing type the
    // answer is one sprite.
    if(const int known = m_exactSize.load(std::memory_order_relaxed); known != 0 || !m_thingType)
        return std::max<int>(known, g_gameConfig.getSpriteSize());
    int size = 0;
    if(m_outfit.getCategory() == Krv::ThingCategoryCreature) {
        const int layers = m_thingType->getLayers();
        for(int pattern = 0; pattern < m_thingType->getNumPatternY(); ++pattern) {
            // Row 0 is the base look and each later row belongs to one addon bit. With addons at
            // 2, row 1 tests bit 1 and is skipped, while row 2 tests bit 2 and is measured.
            if(pattern > 0 && !(m_outfit.getAddons() & (1 << (pattern - 1))))
                continue;
            for(int layer = 0; layer < layers; ++layer)
                size = std::max(size, m_thingType->getExactSize(layer, 0, pattern, m_mountPattern, 0));
        }
    } else {
        size = m_thingType->getExactSize();
    }
    // a type still built on a worker has no size yet: kept only once known, else a preview
    // stays fitted to one sprite until the outfit changes
    if(size > 0)
        m_exactSize.store(std::max<int>(size, g_gameConfig.getSpriteSize()), std::memory_order_relaxed);
    return std::max<int>(size, g_gameConfig.getSpriteSize());
}

Light Creature::getLight() const
{
    const Light typeLight = Thing::getLight();
    // The creature's own light wins ties: intensity 5 against the type's 5 gives its own, 4
    // against 5 gives the type's. Colour 0 counts as no light of its own.
    return m_light.color != 0 && m_light.intensity >= typeLight.intensity ? m_light : typeLight;
}

bool Creature::hasLight() const { return Thing::hasLight() || getLight().intensity > 0; }

void Creature::sendTyping()
{
    // The check must come first, since the protocol is used without a null test. When it fails,
    // nothing is sent or queued.
    if(g_game.canPerformGameAction())
        g_game.getProtocolGame()->sendTyping(m_typing);
}
