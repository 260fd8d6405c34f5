#include "client/lua/uimapbindings.h"

#include <memory>

#include "client/lua/thingsluacasts.h"
#include "client/ui/uimap.h"
#include "graphics/shader/paintershaderprogram.h"
#include "lua/luainterface.h"

namespace {

using Widget = std::shared_ptr<UIMap>;

void registerViewForwards()
{
    g_lua.bindClassMemberFunction<UIMap>("movePixels", [](const Widget& m, int x, int y) { m->getMapView()->movePixels(x, y); });
    g_lua.bindClassMemberFunction<UIMap>("followCreature",
                                         [](const Widget& m, const CreaturePtr& c) { m->getMapView()->followCreature(c); });
    g_lua.bindClassMemberFunction<UIMap>("setCameraPosition",
                                         [](const Widget& m, const Position& p) { m->getMapView()->setCameraPosition(p); });
    g_lua.bindClassMemberFunction<UIMap>("lockVisibleFloor",
                                         [](const Widget& m, int z) { m->getMapView()->lockFirstVisibleFloor(uint8_t(z)); });
    g_lua.bindClassMemberFunction<UIMap>("unlockVisibleFloor", [](const Widget& m) { m->getMapView()->unlockFirstVisibleFloor(); });
    g_lua.bindClassMemberFunction<UIMap>("setFloorViewMode", [](const Widget& m, int mode) {
        m->getMapView()->setFloorViewMode(Krv::FloorViewMode(mode));
    });
    g_lua.bindClassMemberFunction<UIMap>("setDrawNames", [](const Widget& m, bool on) { m->getMapView()->setDrawNames(on); });
    g_lua.bindClassMemberFunction<UIMap>("setDrawHealthBars",
                                         [](const Widget& m, bool on) { m->getMapView()->setDrawHealthBars(on); });
    g_lua.bindClassMemberFunction<UIMap>("setDrawManaBar", [](const Widget& m, bool on) { m->getMapView()->setDrawManaBar(on); });
    g_lua.bindClassMemberFunction<UIMap>("setDrawHarmony", [](const Widget& m, bool on) { m->getMapView()->setDrawHarmony(on); });
    g_lua.bindClassMemberFunction<UIMap>("setDrawLights", [](const Widget& m, bool on) { m->getMapView()->setDrawLights(on); });
    g_lua.bindClassMemberFunction<UIMap>("setShader", [](const Widget& m, const std::string& name, float in, float out) {
        m->getMapView()->setShader(name, in, out);
    });
    g_lua.bindClassMemberFunction<UIMap>("getShader", [](const Widget& m) { return m->getMapView()->getShader(); });
    g_lua.bindClassMemberFunction<UIMap>("getNextShader", [](const Widget& m) { return m->getMapView()->getNextShader(); });
    g_lua.bindClassMemberFunction<UIMap>("isSwitchingShader",
                                         [](const Widget& m) { return m->getMapView()->getNextShader() != nullptr; });
    g_lua.bindClassMemberFunction<UIMap>("isDrawingNames", [](const Widget& m) { return (m->getMapView()->drawFlags() & 8) != 0; });
    g_lua.bindClassMemberFunction<UIMap>("isDrawingHealthBars",
                                         [](const Widget& m) { return (m->getMapView()->drawFlags() & 4) != 0; });
    g_lua.bindClassMemberFunction<UIMap>("isDrawingManaBar",
                                         [](const Widget& m) { return (m->getMapView()->drawFlags() & 16) != 0; });
    g_lua.bindClassMemberFunction<UIMap>("isDrawingLights", [](const Widget& m) { return m->getMapView()->isDrawingLights(); });
    g_lua.bindClassMemberFunction<UIMap>("isInRange",
                                         [](const Widget& m, const Position& p) { return m->getMapView()->isInRange(p, false); });
    g_lua.bindClassMemberFunction<UIMap>("getVisibleDimension",
                                         [](const Widget& m) { return m->getMapView()->getVisibleDimension(); });
    g_lua.bindClassMemberFunction<UIMap>("getFloorViewMode",
                                         [](const Widget& m) { return int(m->getMapView()->getFloorViewMode()); });
    g_lua.bindClassMemberFunction<UIMap>("getFollowingCreature",
                                         [](const Widget& m) { return m->getMapView()->getFollowingCreature(); });
    g_lua.bindClassMemberFunction<UIMap>("getCameraPosition",
                                         [](const Widget& m) { return m->getMapView()->getCameraPosition(); });
    g_lua.bindClassMemberFunction<UIMap>("getPosition",
                                         [](const Widget& m, const Point& p) { return m->getMapView()->getPosition(p); });
    g_lua.bindClassMemberFunction<UIMap>("getMinimumAmbientLight",
                                         [](const Widget& m) { return m->getMapView()->getMinimumAmbientLight(); });
    g_lua.bindClassMemberFunction<UIMap>("getSpectators",
                                         [](const Widget& m, bool multiFloor) { return m->getMapView()->getSpectators(multiFloor); });
    g_lua.bindClassMemberFunction<UIMap>("getSightSpectators", [](const Widget& m, bool multiFloor) {
        return m->getMapView()->getSightSpectators(multiFloor);
    });
    g_lua.bindClassMemberFunction<UIMap>("setCrosshairTexture",
                                         [](const Widget& m, const std::string& path) { m->getMapView()->setCrosshairTexture(path); });
    g_lua.bindClassMemberFunction<UIMap>("setDrawHighlightTarget",
                                         [](const Widget& m, bool on) { m->getMapView()->setDrawHighlightTarget(on); });
    g_lua.bindClassMemberFunction<UIMap>("setCursorAnimations",
                                         [](const Widget& m, bool on) { m->getMapView()->setCursorAnimations(on); });
    g_lua.bindClassMemberFunction<UIMap>("setAntiAliasingMode", [](const Widget& m, int mode) {
        m->getMapView()->setAntiAliasingMode(Krv::AntialiasingMode(mode));
    });
    g_lua.bindClassMemberFunction<UIMap>("setFloorFading",
                                         [](const Widget& m, int ms) { m->getMapView()->setFloorFading(uint16_t(ms)); });
}

} // namespace

void registerUIMapLuaInterface()
{
    g_lua.registerClass<UIMap, UIWidget>();
    g_lua.bindClassStaticFunction<UIMap>("create", [] { return std::make_shared<UIMap>(); });
    g_lua.bindClassMemberFunction<UIMap>("drawSelf", [](const Widget& m, int pane) { m->drawSelf(DrawPoolType(pane)); });
    g_lua.bindClassMemberFunction<UIMap>("setZoom", &UIMap::setZoom);
    g_lua.bindClassMemberFunction<UIMap>("zoomIn", &UIMap::zoomIn);
    g_lua.bindClassMemberFunction<UIMap>("zoomOut", &UIMap::zoomOut);
    g_lua.bindClassMemberFunction<UIMap>("getZoom", &UIMap::getZoom);
    g_lua.bindClassMemberFunction<UIMap>("setMaxZoomIn", &UIMap::setMaxZoomIn);
    g_lua.bindClassMemberFunction<UIMap>("setMaxZoomOut", &UIMap::setMaxZoomOut);
    g_lua.bindClassMemberFunction<UIMap>("getMaxZoomIn", &UIMap::getMaxZoomIn);
    g_lua.bindClassMemberFunction<UIMap>("getMaxZoomOut", &UIMap::getMaxZoomOut);
    g_lua.bindClassMemberFunction<UIMap>("setVisibleDimension", &UIMap::setVisibleDimension);
    g_lua.bindClassMemberFunction<UIMap>("setLimitVisibleDimension", &UIMap::setLimitVisibleDimension);
    g_lua.bindClassMemberFunction<UIMap>("setKeepAspectRatio", &UIMap::setKeepAspectRatio);
    g_lua.bindClassMemberFunction<UIMap>("setLimitVisibleRange", &UIMap::setLimitVisibleRange);
    g_lua.bindClassMemberFunction<UIMap>("setDrawViewportEdge", &UIMap::setDrawViewportEdge);
    g_lua.bindClassMemberFunction<UIMap>("setMinimumAmbientLight", &UIMap::setMinimumAmbientLight);
    g_lua.bindClassMemberFunction<UIMap>("setShadowFloorIntensity", &UIMap::setShadowFloorIntensity);
    g_lua.bindClassMemberFunction<UIMap>("isLimitedVisibleDimension", &UIMap::isLimitedVisibleDimension);
    g_lua.bindClassMemberFunction<UIMap>("isLimitVisibleRangeEnabled", &UIMap::isLimitVisibleRangeEnabled);
    g_lua.bindClassMemberFunction<UIMap>("isKeepAspectRatioEnabled", &UIMap::isKeepAspectRatioEnabled);
    g_lua.bindClassMemberFunction<UIMap>("clearTiles", &UIMap::clearTiles);
    registerViewForwards();
}
