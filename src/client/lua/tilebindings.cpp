/*
 * Exposes the client's map objects to Lua by registering each class with g_lua and then binding
 * its functions by name. Bases are registered before the classes that name them: AttachableObject
 * leads to Thing and Tile, and Thing leads to Item and Effect, while Container and StaticText
 * stand alone. Most entries hand a member pointer straight to the binder, which converts arguments
 * and results; lambdas and signature adapters step in where a script's argument differs from what
 * the member takes. The strings are the names scripts call, so changing one breaks its callers
 * even though the C++ still compiles.
 */
#include "client/lua/tilebindings.h"

#include "client/game/attachedeffect.h"
#include "client/game/container.h"
#include "client/game/creature/creature.h"
#include "client/game/effect.h"
#include "client/game/item.h"
#include "client/lua/scriptsignature.h"
#include "client/lua/thingsluacasts.h"
#include "client/things/text/statictext.h"
#include "client/things/tile/tile.h"
#include "lua/luainterface.h"
#include "ui/uiwidget.h"

namespace {

// A getter the code keeps on Thing that scripts know as an item's own: bound as Item's, it takes
// an item only, and any other thing is skipped with the nil-object warning.
template<typename R>
using ItemGetter = R (Item::*)() const;
// The type of &Item::name for a getter inherited from Thing is a pointer to a member of Thing, not
// of Item, so the binder would see Thing as the class. R is deduced from the getter: one that
// returns bool comes back as bool (Item::*)() const. Only const getters without parameters fit
// this form.
template<typename R>
ItemGetter<R> asItemMember(R (Thing::*member)() const)
{
    // C++ converts a pointer to a base's member implicitly to a pointer to the derived class's
    // member, so no cast is needed and the same getter runs.
    return member;
}

// Thing and Tile both name this class as their base, so it has to be registered before either.
// What is bound here is meant for things and tiles alike; a function that makes sense for only one
// of them belongs in that class's own list.
void registerAttachableClass()
{
    g_lua.registerClass<AttachableObject>();
    g_lua.bindClassMemberFunction<AttachableObject>("getAttachedEffects", &AttachableObject::getAttachedEffects);
    g_lua.bindClassMemberFunction<AttachableObject>("attachEffect", &AttachableObject::attachEffect);
    g_lua.bindClassMemberFunction<AttachableObject>("detachEffect", &AttachableObject::detachEffect);
    g_lua.bindClassMemberFunction<AttachableObject>("detachEffectById", &AttachableObject::detachEffectById);
    g_lua.bindClassMemberFunction<AttachableObject>("getAttachedEffectById", &AttachableObject::getAttachedEffectById);
    g_lua.bindClassMemberFunction<AttachableObject>("clearAttachedEffects", &AttachableObject::clearAttachedEffects);
    g_lua.bindClassMemberFunction<AttachableObject>("attachParticleEffect", &AttachableObject::attachParticleEffect);
    g_lua.bindClassMemberFunction<AttachableObject>("detachParticleEffectByName",
                                                    &AttachableObject::detachParticleEffectByName);
    g_lua.bindClassMemberFunction<AttachableObject>("clearAttachedParticlesEffect",
                                                    &AttachableObject::clearAttachedParticlesEffect);
    g_lua.bindClassMemberFunction<AttachableObject>("getAttachedWidgets", &AttachableObject::getAttachedWidgets);
    g_lua.bindClassMemberFunction<AttachableObject>("attachWidget", &AttachableObject::attachWidget);
    g_lua.bindClassMemberFunction<AttachableObject>("detachWidget", &AttachableObject::detachWidget);
    g_lua.bindClassMemberFunction<AttachableObject>("detachWidgetById", &AttachableObject::detachWidgetById);
    g_lua.bindClassMemberFunction<AttachableObject>("getAttachedWidgetById", &AttachableObject::getAttachedWidgetById);
}

// Registers Thing first and then Item and Effect, which both name it as their base. A getter in
// the Thing part can be called on any kind of thing, so scripts may ask a creature or an effect
// the same questions as an item.
void registerThingClass()
{
    g_lua.registerClass<Thing, AttachableObject>();
    g_lua.bindClassMemberFunction<Thing>("setId", &Thing::setId);
    // The position arrives as a table and goes through the cast in thingsluacasts.h, which refuses
    // coordinates out of range: x = 65536 is not wrapped to 0.
    g_lua.bindClassMemberFunction<Thing>("setPosition", &Thing::setPosition);
    g_lua.bindClassMemberFunction<Thing>("getId", &Thing::getId);
    // A position that is not valid reaches the script as nil rather than a table, so scripts have
    // to test the result before reading x, y or z.
    g_lua.bindClassMemberFunction<Thing>("getPosition", &Thing::getPosition);
    g_lua.bindClassMemberFunction<Thing>("getParentContainer", &Thing::getParentContainer);
    g_lua.bindClassMemberFunction<Thing>("getStackPos", &Thing::getStackPos);
    g_lua.bindClassMemberFunction<Thing>("getStackPriority", &Thing::getStackPriority);
    g_lua.bindClassMemberFunction<Thing>("getTile", &Thing::getTile);
    g_lua.bindClassMemberFunction<Thing>("setShader", &Thing::setShader);
    // Scripts give the colours as text; one that does not parse is white, which unmarks.
    g_lua.bindClassMemberFunction<Thing>("setMarked", [](const ThingPtr& thing, const std::string& color) {
        // A lambda takes the object as an ordinary shared pointer, which can be empty when the
        // script passes nil. The test has to come before the arrow below, and it gives the same
        // warning that directly bound members give.
        if(!thing)
            return luabinder::warnNilObject();
        thing->setMarked(Color(color));
    });
    g_lua.bindClassMemberFunction<Thing>("isMarked", &Thing::isMarked);
    g_lua.bindClassMemberFunction<Thing>("setHighlight", [](const ThingPtr& thing, const std::string& color) {
        // The same nil test as in setMarked, needed here again because this is also a lambda and
        // not a member pointer.
        if(!thing)
            return luabinder::warnNilObject();
        thing->setHighlight(Color(color));
    });
    g_lua.bindClassMemberFunction<Thing>("isHighlighted", &Thing::isHighlighted);
    g_lua.bindClassMemberFunction<Thing>("getScaleFactor", &Thing::getScaleFactor);
    g_lua.bindClassMemberFunction<Thing>("setScaleFactor", &Thing::setScaleFactor);
    g_lua.bindClassMemberFunction<Thing>("canAnimate", &Thing::canAnimate);
    g_lua.bindClassMemberFunction<Thing>("setAnimate", &Thing::setAnimate);
    g_lua.bindClassMemberFunction<Thing>("getExactSize", &Thing::getExactSize);
    // These type questions let a script find out what it holds before it calls functions bound for
    // one class only, such as Item's getCount.
    g_lua.bindClassMemberFunction<Thing>("isItem", &Thing::isItem);
    g_lua.bindClassMemberFunction<Thing>("isEffect", &Thing::isEffect);
    g_lua.bindClassMemberFunction<Thing>("isMissile", &Thing::isMissile);
    g_lua.bindClassMemberFunction<Thing>("isCreature", &Thing::isCreature);
    g_lua.bindClassMemberFunction<Thing>("isNpc", &Thing::isNpc);
    g_lua.bindClassMemberFunction<Thing>("isMonster", &Thing::isMonster);
    g_lua.bindClassMemberFunction<Thing>("isPlayer", &Thing::isPlayer);
    g_lua.bindClassMemberFunction<Thing>("isLocalPlayer", &Thing::isLocalPlayer);
    g_lua.bindClassMemberFunction<Thing>("isGround", &Thing::isGround);
    g_lua.bindClassMemberFunction<Thing>("isGroundBorder", &Thing::isGroundBorder);
    g_lua.bindClassMemberFunction<Thing>("isOnBottom", &Thing::isOnBottom);
    g_lua.bindClassMemberFunction<Thing>("isOnTop", &Thing::isOnTop);
    g_lua.bindClassMemberFunction<Thing>("isContainer", &Thing::isContainer);
    g_lua.bindClassMemberFunction<Thing>("isStackable", &Thing::isStackable);
    g_lua.bindClassMemberFunction<Thing>("isForceUse", &Thing::isForceUse);
    g_lua.bindClassMemberFunction<Thing>("isMultiUse", &Thing::isMultiUse);
    g_lua.bindClassMemberFunction<Thing>("isNotMoveable", &Thing::isNotMoveable);
    g_lua.bindClassMemberFunction<Thing>("isPickupable", &Thing::isPickupable);
    g_lua.bindClassMemberFunction<Thing>("isHookSouth", &Thing::isHookSouth);
    g_lua.bindClassMemberFunction<Thing>("isRotateable", &Thing::isRotateable);
    g_lua.bindClassMemberFunction<Thing>("isTranslucent", &Thing::isTranslucent);
    g_lua.bindClassMemberFunction<Thing>("isLyingCorpse", &Thing::isLyingCorpse);
    g_lua.bindClassMemberFunction<Thing>("isFullGround", &Thing::isFullGround);
    g_lua.bindClassMemberFunction<Thing>("isIgnoreLook", &Thing::isIgnoreLook);
    g_lua.bindClassMemberFunction<Thing>("isMarketable", &Thing::isMarketable);
    g_lua.bindClassMemberFunction<Thing>("isUsable", &Thing::isUsable);
    g_lua.bindClassMemberFunction<Thing>("isWrapable", &Thing::isWrapable);
    g_lua.bindClassMemberFunction<Thing>("isUnwrapable", &Thing::isUnwrapable);
    g_lua.bindClassMemberFunction<Thing>("isTopEffect", &Thing::isTopEffect);
    g_lua.bindClassMemberFunction<Thing>("isAmmo", &Thing::isAmmo);
    g_lua.bindClassMemberFunction<Thing>("hasExpireStop", &Thing::hasExpireStop);
    // The script name here ends in a small "out", while Item binds "hasWearOut" with a capital O.
    // Lua names are case-sensitive, so these are two separate names and scripts may depend on
    // either spelling.
    g_lua.bindClassMemberFunction<Thing>("hasWearout", &Thing::hasWearOut);
    g_lua.bindClassMemberFunction<Thing>("getDefaultAction", &Thing::getDefaultAction);
    g_lua.bindClassMemberFunction<Thing>("getClassification", &Thing::getClassification);
    g_lua.bindClassMemberFunction<Thing>("getCyclopediaType", &Thing::getCyclopediaType);
    g_lua.bindClassMemberFunction<Thing>("getProficiencyId", &Thing::getProficiencyId);
    // Trade data is pushed as a table filled with the values of the moment. A script that changes
    // the table changes its own copy, not the thing.
    g_lua.bindClassMemberFunction<Thing>("getMarketData", &Thing::getMarketData);
    g_lua.bindClassMemberFunction<Thing>("getNpcSaleData", &Thing::getNpcSaleData);
    g_lua.bindClassMemberFunction<Thing>("getMeanPrice", &Thing::getMeanPrice);

    // From here on the functions belong to Item. Some names bound on Thing above, such as getId,
    // isStackable and getMarketData, are bound again for Item, so a change to one of them has to
    // consider both entries.
    g_lua.registerClass<Item, Thing>();
    // Static functions are called on the class and take no object, which is how a script gets its
    // first item; the member functions below need an existing one.
    g_lua.bindClassStaticFunction<Item>("create", &Item::create);
    g_lua.bindClassMemberFunction<Item>("clone", &Item::clone);
    g_lua.bindClassMemberFunction<Item>("setCount", &Item::setCount);
    g_lua.bindClassMemberFunction<Item>("setTooltip", &Item::setTooltip);
    g_lua.bindClassMemberFunction<Item>("setTier", &Item::setTier);
    g_lua.bindClassMemberFunction<Item>("getCount", &Item::getCount);
    g_lua.bindClassMemberFunction<Item>("getSubType", &Item::getSubType);
    g_lua.bindClassMemberFunction<Item>("getCountOrSubType", &Item::getCountOrSubType);
    g_lua.bindClassMemberFunction<Item>("getId", &Item::getId);
    g_lua.bindClassMemberFunction<Item>("getTooltip", &Item::getTooltip);
    g_lua.bindClassMemberFunction<Item>("getTier", &Item::getTier);
    g_lua.bindClassMemberFunction<Item>("getCharges", &Item::getCharges);
    g_lua.bindClassMemberFunction<Item>("getDurationTime", &Item::getDurationTime);
    g_lua.bindClassMemberFunction<Item>("isStackable", &Item::isStackable);
    g_lua.bindClassMemberFunction<Item>("isMarketable", &Item::isMarketable);
    g_lua.bindClassMemberFunction<Item>("isFluidContainer", &Item::isFluidContainer);
    g_lua.bindClassMemberFunction<Item>("getMarketData", &Item::getMarketData);
    g_lua.bindClassMemberFunction<Item>("getNpcSaleData", &Item::getNpcSaleData);
    g_lua.bindClassMemberFunction<Item>("getMeanPrice", &Item::getMeanPrice);
    g_lua.bindClassMemberFunction<Item>("getClothSlot", &Item::getClothSlot);
    // The ten getters from here to getRestrictVocation are declared by Thing and pass through
    // asItemMember to be bound as Item's. The helper accepts only pointers to members of Thing, so
    // if Item came to declare one of them itself, that line would stop compiling and the getter
    // would have to be bound directly.
    g_lua.bindClassMemberFunction<Item>("hasWearOut", asItemMember(&Item::hasWearOut));
    g_lua.bindClassMemberFunction<Item>("hasClockExpire", asItemMember(&Item::hasClockExpire));
    g_lua.bindClassMemberFunction<Item>("hasExpire", asItemMember(&Item::hasExpire));
    g_lua.bindClassMemberFunction<Item>("hasExpireStop", asItemMember(&Item::hasExpireStop));
    g_lua.bindClassMemberFunction<Item>("getCyclopediaType", asItemMember(&Item::getCyclopediaType));
    g_lua.bindClassMemberFunction<Item>("getProficiencyId", asItemMember(&Item::getProficiencyId));
    g_lua.bindClassMemberFunction<Item>("getWeaponType", asItemMember(&Item::getWeaponType));
    g_lua.bindClassMemberFunction<Item>("getMinimumLevel", asItemMember(&Item::getMinimumLevel));
    g_lua.bindClassMemberFunction<Item>("getImbueSlots", asItemMember(&Item::getImbueSlots));
    g_lua.bindClassMemberFunction<Item>("getRestrictVocation", asItemMember(&Item::getRestrictVocation));
    g_lua.bindClassMemberFunction<Item>("isDualWield", &Item::isDualWield);
    // Effect adds nothing but its creation; whatever else a script does with an effect comes from
    // Thing and AttachableObject.
    g_lua.registerClass<Effect, Thing>();
    // A constructor has no address to bind, so a lambda wraps it. The effect starts default
    // constructed, and the script gives it an id through the inherited setId.
    g_lua.bindClassStaticFunction<Effect>("create", [] { return std::make_shared<Effect>(); });
}

// Tile derives from AttachableObject and not from Thing, so Thing's functions do not apply to
// tiles. That is why getPosition and isFullGround, which Thing also has, are bound here
// separately.
void registerTileClass()
{
    g_lua.registerClass<Tile, AttachableObject>();
    g_lua.bindClassMemberFunction<Tile>("addThing", &Tile::addThing);
    g_lua.bindClassMemberFunction<Tile>("removeThing", &Tile::removeThing);
    g_lua.bindClassMemberFunction<Tile>("clean", &Tile::clean);
    g_lua.bindClassMemberFunction<Tile>("getThings", &Tile::getThings);
    g_lua.bindClassMemberFunction<Tile>("getThing", &Tile::getThing);
    g_lua.bindClassMemberFunction<Tile>("getThingCount", &Tile::getThingCount);
    g_lua.bindClassMemberFunction<Tile>("getThingStackPos", &Tile::getThingStackPos);
    g_lua.bindClassMemberFunction<Tile>("getItems", &Tile::getItems);
    g_lua.bindClassMemberFunction<Tile>("getCreatures", &Tile::getCreatures);
    g_lua.bindClassMemberFunction<Tile>("getGround", &Tile::getGround);
    // As with things, an invalid position would come back as nil.
    g_lua.bindClassMemberFunction<Tile>("getPosition", &Tile::getPosition);
    g_lua.bindClassMemberFunction<Tile>("isEmpty", &Tile::isEmpty);
    g_lua.bindClassMemberFunction<Tile>("hasCreatures", &Tile::hasCreatures);
    // The getTop functions are separate queries, each with its own choice of thing, so on one tile
    // they can give different results. A script should call the one that matches its action, for
    // instance getTopUseThing before using something.
    g_lua.bindClassMemberFunction<Tile>("getTopThing", &Tile::getTopThing);
    g_lua.bindClassMemberFunction<Tile>("getTopLookThing", &Tile::getTopLookThing);
    g_lua.bindClassMemberFunction<Tile>("getTopUseThing", &Tile::getTopUseThing);
    g_lua.bindClassMemberFunction<Tile>("getTopCreature", &Tile::getTopCreature);
    g_lua.bindClassMemberFunction<Tile>("getTopMoveThing", &Tile::getTopMoveThing);
    g_lua.bindClassMemberFunction<Tile>("getTopMultiUseThing", &Tile::getTopMultiUseThing);
    g_lua.bindClassMemberFunction<Tile>("isWalkable", &Tile::isWalkable);
    g_lua.bindClassMemberFunction<Tile>("isPathable", &Tile::isPathable);
    g_lua.bindClassMemberFunction<Tile>("isLookPossible", &Tile::isLookPossible);
    g_lua.bindClassMemberFunction<Tile>("isFullGround", &Tile::isFullGround);
    g_lua.bindClassMemberFunction<Tile>("isFullyOpaque", &Tile::isFullyOpaque);
    g_lua.bindClassMemberFunction<Tile>("hasElevation", &Tile::hasElevation);
    g_lua.bindClassMemberFunction<Tile>("hasFloorChange", &Tile::hasFloorChange);
    g_lua.bindClassMemberFunction<Tile>("isClickable", &Tile::isClickable);
    g_lua.bindClassMemberFunction<Tile>("canShoot", &Tile::canShoot);
    // Scripts give the first floor as a byte, signed for the cover test and unsigned for the
    // complete one; the tile takes it as an int.
    g_lua.bindClassMemberFunction<Tile>("isCovered", scriptSignature<Tile, bool(int8_t)>(&Tile::isCovered));
    // The signature given here decides how the script's number is narrowed before the tile sees it
    // as an int. Byte arguments keep their low 8 bits, so 255 arrives as 255 here but as -1 in
    // isCovered, while floors from 0 to 127 read the same in both. The second parameter stays a
    // bool.
    g_lua.bindClassMemberFunction<Tile>("isCompletelyCovered",
                                        scriptSignature<Tile, bool(uint8_t, bool)>(&Tile::isCompletelyCovered));
    g_lua.bindClassMemberFunction<Tile>("select", &Tile::select);
    g_lua.bindClassMemberFunction<Tile>("unselect", &Tile::unselect);
    g_lua.bindClassMemberFunction<Tile>("isSelected", &Tile::isSelected);
    g_lua.bindClassMemberFunction<Tile>("setText", &Tile::setText);
    g_lua.bindClassMemberFunction<Tile>("getText", &Tile::getText);
    g_lua.bindClassMemberFunction<Tile>("setTimer", &Tile::setTimer);
    g_lua.bindClassMemberFunction<Tile>("getTimer", &Tile::getTimer);
    // Text and timer have getters above, but none is bound for the fill, so a script that needs to
    // know it later has to remember it.
    g_lua.bindClassMemberFunction<Tile>("setFill", &Tile::setFill);
}

// Container has no base here, so a script cannot treat one as a thing. The two are linked by
// functions instead: getContainerItem leads from a container to its item, and Thing's
// getParentContainer leads from a thing to the container. No create function and no setters are
// bound, so scripts receive containers from the client and query them.
void registerContainerClass()
{
    g_lua.registerClass<Container>();
    g_lua.bindClassMemberFunction<Container>("getItem", &Container::getItem);
    g_lua.bindClassMemberFunction<Container>("getItems", &Container::getItems);
    g_lua.bindClassMemberFunction<Container>("getItemsCount", &Container::getItemsCount);
    g_lua.bindClassMemberFunction<Container>("getSlotPosition", &Container::getSlotPosition);
    g_lua.bindClassMemberFunction<Container>("getName", &Container::getName);
    g_lua.bindClassMemberFunction<Container>("getId", &Container::getId);
    g_lua.bindClassMemberFunction<Container>("getCapacity", &Container::getCapacity);
    g_lua.bindClassMemberFunction<Container>("getContainerItem", &Container::getContainerItem);
    g_lua.bindClassMemberFunction<Container>("hasParent", &Container::hasParent);
    g_lua.bindClassMemberFunction<Container>("isClosed", &Container::isClosed);
    g_lua.bindClassMemberFunction<Container>("isUnlocked", &Container::isUnlocked);
    g_lua.bindClassMemberFunction<Container>("hasPages", &Container::hasPages);
    g_lua.bindClassMemberFunction<Container>("getSize", &Container::getSize);
    g_lua.bindClassMemberFunction<Container>("getFirstIndex", &Container::getFirstIndex);
}

// StaticText has no base in this registration either, so functions for things and attachments do
// not apply to it. Unlike Container it can be created by scripts.
void registerStaticTextClass()
{
    g_lua.registerClass<StaticText>();
    g_lua.bindClassStaticFunction<StaticText>("create", &StaticText::create);
    g_lua.bindClassMemberFunction<StaticText>("addMessage", &StaticText::addMessage);
    g_lua.bindClassMemberFunction<StaticText>("setText", &StaticText::setText);
    g_lua.bindClassMemberFunction<StaticText>("setFont", &StaticText::setFont);
    // Bound directly, so the binder converts the colour argument, whereas setMarked and
    // setHighlight on Thing build the Color from text in their lambdas.
    g_lua.bindClassMemberFunction<StaticText>("setColor", &StaticText::setColor);
    g_lua.bindClassMemberFunction<StaticText>("getColor", &StaticText::getColor);
}

} // namespace

// Has to run before any script that uses these classes.
void registerTileLuaInterface()
{
    // This call stays first because the next two register classes derived from AttachableObject.
    // The last two calls depend on none of the others.
    registerAttachableClass();
    registerThingClass();
    registerTileClass();
    registerContainerClass();
    registerStaticTextClass();
}
