/*
 * Makes the client's own widgets available to Lua: each class is registered as a kind of UIWidget,
 * given a static create, and then has its C++ methods bound one at a time under script names.
 * registerClientWidgetLuaInterface runs the helpers in turn, and they share nothing but g_lua.
 * Items, sprites, progress rectangles, graphs, creatures and the minimap each have a helper, while
 * effects and missiles go through one template that builds the method names from a word. Within a
 * class the registration comes first and the bindings follow.
 */
#include "client/lua/uiwidgetsbindings.h"

#include <memory>

#include "client/lua/scriptsignature.h"
#include "client/lua/thingsluacasts.h"
#include "client/ui/uicreature.h"
#include "client/ui/uieffect.h"
#include "client/ui/uigraph.h"
#include "client/ui/uiitem.h"
#include "client/ui/uiminimap.h"
#include "client/ui/uimissile.h"
#include "client/ui/uiprogressrect.h"
#include "client/ui/uisprite.h"
#include "foundation/memory/recycledblocks.h"
#include "lua/luainterface.h"

namespace {

// Does the two steps that the helpers for single classes begin with: W is registered with UIWidget
// as its base, then gets a create function. For W = UIItem, a script's call to create ends in
// makeRecycled<UIItem>(). W has to be a class that can be built this way without arguments.
template<typename W>
void registerCreate()
{
    g_lua.registerClass<W, UIWidget>();
    // The lambda captures and takes nothing, so scripts call create without arguments and set the
    // widget up afterwards through the bound methods.
    g_lua.bindClassStaticFunction<W>("create", [] { return makeRecycled<W>(); });
}

// Each binding pairs a script name, given as text, with a pointer to a member. The two are
// independent: renaming the C++ method stops the compile here but leaves the script name alone,
// while changing the text breaks scripts that use the old name. The argument and result types come
// from the member pointer, so a changed signature reaches scripts without any edit here.
void registerItemClass()
{
    registerCreate<UIItem>();
    g_lua.bindClassMemberFunction<UIItem>("setItemId", &UIItem::setItemId);
    g_lua.bindClassMemberFunction<UIItem>("setItemCount", &UIItem::setItemCount);
    g_lua.bindClassMemberFunction<UIItem>("setItemSubType", &UIItem::setItemSubType);
    g_lua.bindClassMemberFunction<UIItem>("setItemVisible", &UIItem::setItemVisible);
    g_lua.bindClassMemberFunction<UIItem>("setItem", &UIItem::setItem);
    g_lua.bindClassMemberFunction<UIItem>("setVirtual", &UIItem::setVirtual);
    // This setter and the three after it have no getter bound for UIItem, so a script that needs
    // one of these values later has to keep it itself.
    g_lua.bindClassMemberFunction<UIItem>("setShowCount", &UIItem::setShowCount);
    g_lua.bindClassMemberFunction<UIItem>("setShowDuration", &UIItem::setShowDuration);
    g_lua.bindClassMemberFunction<UIItem>("setShowCharges", &UIItem::setShowCharges);
    g_lua.bindClassMemberFunction<UIItem>("setDisplayCount", &UIItem::setDisplayCount);
    g_lua.bindClassMemberFunction<UIItem>("clearItem", &UIItem::clearItem);
    g_lua.bindClassMemberFunction<UIItem>("getItemId", &UIItem::getItemId);
    g_lua.bindClassMemberFunction<UIItem>("getItemCount", &UIItem::getItemCount);
    g_lua.bindClassMemberFunction<UIItem>("getItemSubType", &UIItem::getItemSubType);
    g_lua.bindClassMemberFunction<UIItem>("getItemCountOrSubType", &UIItem::getItemCountOrSubType);
    g_lua.bindClassMemberFunction<UIItem>("getItem", &UIItem::getItem);
    g_lua.bindClassMemberFunction<UIItem>("isVirtual", &UIItem::isVirtual);
    g_lua.bindClassMemberFunction<UIItem>("isItemVisible", &UIItem::isItemVisible);
    g_lua.bindClassMemberFunction<UIItem>("setFlipDirection", &UIItem::setFlipDirection);
    g_lua.bindClassMemberFunction<UIItem>("getFlipDirection", &UIItem::getFlipDirection);
}

// The effect and missile widgets share their methods under their own names.
template<typename W>
void registerThingWidget(const std::string& kind)
{
    // Must stay ahead of the bindings, because it registers W, the class that the methods below
    // are attached to.
    registerCreate<W>();
    // The script names are put together here: with the kind Effect this line binds setEffectId,
    // with Missile setMissileId, each to the class's own setThingId. W can be any widget class
    // that has members of the names used below; one that lacks a member fails to compile.
    g_lua.bindClassMemberFunction<W>("set" + kind + "Id", &W::setThingId);
    g_lua.bindClassMemberFunction<W>("set" + kind + "Visible", &W::setThingVisible);
    g_lua.bindClassMemberFunction<W>("set" + kind, &W::setThing);
    // This name and isVirtual leave the kind out, so scripts use the same two names on effect,
    // missile and item widgets.
    g_lua.bindClassMemberFunction<W>("setVirtual", &W::setVirtual);
    g_lua.bindClassMemberFunction<W>("clear" + kind, &W::clearThing);
    g_lua.bindClassMemberFunction<W>("get" + kind + "Id", &W::getThingId);
    g_lua.bindClassMemberFunction<W>("get" + kind, &W::getThing);
    g_lua.bindClassMemberFunction<W>("isVirtual", &W::isVirtual);
    g_lua.bindClassMemberFunction<W>("is" + kind + "Visible", &W::isThingVisible);
}

// The sprite id can be set and read back, but the colour has only a setter here, so a script that
// wants to restore a colour must remember what it passed.
void registerSpriteClass()
{
    registerCreate<UISprite>();
    g_lua.bindClassMemberFunction<UISprite>("setSpriteId", &UISprite::setSpriteId);
    g_lua.bindClassMemberFunction<UISprite>("clearSprite", &UISprite::clearSprite);
    g_lua.bindClassMemberFunction<UISprite>("getSpriteId", &UISprite::getSpriteId);
    g_lua.bindClassMemberFunction<UISprite>("setSpriteColor", &UISprite::setSpriteColor);
    g_lua.bindClassMemberFunction<UISprite>("hasSprite", &UISprite::hasSprite);
}

// Percent, duration and the reverse flag each have a setter and a getter. The elapsed time can
// only be read, and showTime and showProgress have no matching getter.
void registerProgressRectClass()
{
    registerCreate<UIProgressRect>();
    g_lua.bindClassMemberFunction<UIProgressRect>("setPercent", &UIProgressRect::setPercent);
    g_lua.bindClassMemberFunction<UIProgressRect>("getPercent", &UIProgressRect::getPercent);
    g_lua.bindClassMemberFunction<UIProgressRect>("stop", &UIProgressRect::stop);
    g_lua.bindClassMemberFunction<UIProgressRect>("setDuration", &UIProgressRect::setDuration);
    g_lua.bindClassMemberFunction<UIProgressRect>("start", &UIProgressRect::start);
    g_lua.bindClassMemberFunction<UIProgressRect>("showTime", &UIProgressRect::showTime);
    g_lua.bindClassMemberFunction<UIProgressRect>("showProgress", &UIProgressRect::showProgress);
    g_lua.bindClassMemberFunction<UIProgressRect>("getTimeElapsed", &UIProgressRect::getTimeElapsed);
    g_lua.bindClassMemberFunction<UIProgressRect>("getDuration", &UIProgressRect::getDuration);
    g_lua.bindClassMemberFunction<UIProgressRect>("setPercentReverse", &UIProgressRect::setPercentReverse);
    g_lua.bindClassMemberFunction<UIProgressRect>("isPercentReverse", &UIProgressRect::isPercentReverse);
}

// Of the graph's own state, scripts can read back only the number of graphs. The title, colours,
// line width and other settings have setters alone.
void registerGraphClass()
{
    registerCreate<UIGraph>();
    g_lua.bindClassMemberFunction<UIGraph>("createGraph", &UIGraph::createGraph);
    g_lua.bindClassMemberFunction<UIGraph>("getGraphsCount", &UIGraph::getGraphsCount);
    g_lua.bindClassMemberFunction<UIGraph>("clear", &UIGraph::clear);
    g_lua.bindClassMemberFunction<UIGraph>("addValue", &UIGraph::addValue);
    g_lua.bindClassMemberFunction<UIGraph>("setCapacity", &UIGraph::setCapacity);
    g_lua.bindClassMemberFunction<UIGraph>("setTitle", &UIGraph::setTitle);
    g_lua.bindClassMemberFunction<UIGraph>("setShowLabels", &UIGraph::setShowLabels);
    g_lua.bindClassMemberFunction<UIGraph>("setShowInfo", &UIGraph::setShowInfo);
    g_lua.bindClassMemberFunction<UIGraph>("setLineWidth", &UIGraph::setLineWidth);
    g_lua.bindClassMemberFunction<UIGraph>("setLineColor", &UIGraph::setLineColor);
    g_lua.bindClassMemberFunction<UIGraph>("setInfoText", &UIGraph::setInfoText);
    g_lua.bindClassMemberFunction<UIGraph>("setInfoLineColor", &UIGraph::setInfoLineColor);
    g_lua.bindClassMemberFunction<UIGraph>("setTextBackground", &UIGraph::setTextBackground);
    g_lua.bindClassMemberFunction<UIGraph>("setGraphVisible", &UIGraph::setGraphVisible);
}

// The outfit is the one setting here without a getter: creature, size, direction, centring and
// frame tiles can each be read back. Centring is set through setCenter but read through
// isCentered.
void registerCreatureClass()
{
    registerCreate<UICreature>();
    g_lua.bindClassMemberFunction<UICreature>("setCreature", &UICreature::setCreature);
    g_lua.bindClassMemberFunction<UICreature>("getCreature", &UICreature::getCreature);
    g_lua.bindClassMemberFunction<UICreature>("setOutfit", &UICreature::setOutfit);
    g_lua.bindClassMemberFunction<UICreature>("setCreatureSize", &UICreature::setCreatureSize);
    g_lua.bindClassMemberFunction<UICreature>("getCreatureSize", &UICreature::getCreatureSize);
    g_lua.bindClassMemberFunction<UICreature>("setDirection", &UICreature::setDirection);
    g_lua.bindClassMemberFunction<UICreature>("getDirection", &UICreature::getDirection);
    g_lua.bindClassMemberFunction<UICreature>("setCenter", &UICreature::setCenter);
    g_lua.bindClassMemberFunction<UICreature>("isCentered", &UICreature::isCentered);
    g_lua.bindClassMemberFunction<UICreature>("setFrameTiles", &UICreature::setFrameTiles);
    g_lua.bindClassMemberFunction<UICreature>("getFrameTiles", &UICreature::getFrameTiles);
}

// setZoom is the one method that passes through scriptSignature, which fixes its script form to an
// int8_t argument and a bool result. The other methods are bound with the signatures they are
// declared with.
void registerMinimapClass()
{
    registerCreate<UIMinimap>();
    g_lua.bindClassMemberFunction<UIMinimap>("zoomIn", &UIMinimap::zoomIn);
    g_lua.bindClassMemberFunction<UIMinimap>("zoomOut", &UIMinimap::zoomOut);
    // Minimap zooms are signed bytes for scripts.
    g_lua.bindClassMemberFunction<UIMinimap>("setZoom", scriptSignature<UIMinimap, bool(int8_t)>(&UIMinimap::setZoom));
    g_lua.bindClassMemberFunction<UIMinimap>("setMixZoom", &UIMinimap::setMinZoom);
    g_lua.bindClassMemberFunction<UIMinimap>("setMaxZoom", &UIMinimap::setMaxZoom);
    g_lua.bindClassMemberFunction<UIMinimap>("getMinZoom", &UIMinimap::getMinZoom);
    g_lua.bindClassMemberFunction<UIMinimap>("getMaxZoom", &UIMinimap::getMaxZoom);
    g_lua.bindClassMemberFunction<UIMinimap>("getZoom", &UIMinimap::getZoom);
    g_lua.bindClassMemberFunction<UIMinimap>("getScale", &UIMinimap::getScale);
    g_lua.bindClassMemberFunction<UIMinimap>("setCameraPosition", &UIMinimap::setCameraPosition);
    g_lua.bindClassMemberFunction<UIMinimap>("getCameraPosition", &UIMinimap::getCameraPosition);
    g_lua.bindClassMemberFunction<UIMinimap>("floorUp", &UIMinimap::floorUp);
    g_lua.bindClassMemberFunction<UIMinimap>("floorDown", &UIMinimap::floorDown);
    g_lua.bindClassMemberFunction<UIMinimap>("getTilePoint", &UIMinimap::getTilePoint);
    g_lua.bindClassMemberFunction<UIMinimap>("getTilePosition", &UIMinimap::getTilePosition);
    g_lua.bindClassMemberFunction<UIMinimap>("getTileRect", &UIMinimap::getTileRect);
    g_lua.bindClassMemberFunction<UIMinimap>("anchorPosition", &UIMinimap::anchorPosition);
    g_lua.bindClassMemberFunction<UIMinimap>("fillPosition", &UIMinimap::fillPosition);
    g_lua.bindClassMemberFunction<UIMinimap>("centerInPosition", &UIMinimap::centerInPosition);
    // From here on the bindings come in pairs, a setter followed by its getter, so a script can
    // save a value and put it back.
    g_lua.bindClassMemberFunction<UIMinimap>("setSatelliteMode", &UIMinimap::setSatelliteMode);
    g_lua.bindClassMemberFunction<UIMinimap>("isSatelliteMode", &UIMinimap::isSatelliteMode);
    g_lua.bindClassMemberFunction<UIMinimap>("setUseStaticMinimap", &UIMinimap::setUseStaticMinimap);
    g_lua.bindClassMemberFunction<UIMinimap>("isUseStaticMinimap", &UIMinimap::isUseStaticMinimap);
    g_lua.bindClassMemberFunction<UIMinimap>("setFloorSeparatorOpacity", &UIMinimap::setFloorSeparatorOpacity);
    g_lua.bindClassMemberFunction<UIMinimap>("getFloorSeparatorOpacity", &UIMinimap::getFloorSeparatorOpacity);
}

} // namespace

// No helper uses a class registered by another, so a further widget can be added as a new helper
// called from here. Meant for a single call, as nothing here remembers that the classes are
// already registered.
void registerClientWidgetLuaInterface()
{
    registerItemClass();
    // The word passed becomes part of the script names, so scripts depend on it: Effect yields
    // getEffect, clearEffect and isEffectVisible.
    registerThingWidget<UIEffect>("Effect");
    registerThingWidget<UIMissile>("Missile");
    // Of the two widgets that share the template, only the missile has a direction for scripts, so
    // these bindings stay outside it. They follow the call above because that call registers
    // UIMissile.
    g_lua.bindClassMemberFunction<UIMissile>("setDirection", &UIMissile::setDirection);
    g_lua.bindClassMemberFunction<UIMissile>("getDirection", &UIMissile::getDirection);
    registerSpriteClass();
    registerProgressRectClass();
    registerGraphClass();
    registerCreatureClass();
    registerMinimapClass();
    // the minimap's layout: a class for scripts to recognise, with nothing of its own
    g_lua.registerClass<UIMapAnchorLayout, UIAnchorLayout>();
}
