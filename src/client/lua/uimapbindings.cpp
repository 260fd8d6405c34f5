/*
 * Exposes the map widget to Lua as the class UIMap, derived from UIWidget. Functions that the
 * widget implements are bound as its members, while those of its map view go through bindViewCall,
 * which checks the widget, fetches the view and passes the arguments on. Both groups land in the
 * same Lua class, so scripts see one object and never handle the view.
 */
#include "client/lua/uimapbindings.h"

#include <memory>
#include <string_view>

#include "client/lua/thingsluacasts.h"
#include "client/things/tile/tile.h"
#include "client/ui/uimap.h"
#include "foundation/memory/recycledblocks.h"
#include "graphics/shader/paintershaderprogram.h"
#include "lua/luainterface.h"

namespace {

using Widget = std::shared_ptr<UIMap>;

// Binds a call on the widget's map view; a script calling on nil gets the warning and the
// default result, as every member does.
template<typename R, typename... Args>
void bindViewCall(std::string_view name, R (*call)(MapView&, Args...))
{
    // Args are deduced from the function, so the lambda takes exactly the same parameter types,
    // references included. The function pointer is captured by value because the binding outlives
    // this call.
    g_lua.bindClassMemberFunction<UIMap>(name, [call](const Widget& m, Args... args) -> R {
        if(!m) {
            luabinder::warnNilObject();
            // R() is the empty value of the result type: 0 for an int, false for a bool, a null
            // pointer for a creature. For void it is a valid return of nothing, so one template
            // serves setters and getters.
            return R();
        }
        // Only the widget has been tested, so this counts on it holding a map view.
        return call(*m->getMapView(), args...);
    });
}

// The plus before each lambda turns it into a plain function pointer. Template deduction does not
// apply that conversion itself, so without the plus the calls would not compile, and a lambda with
// captures cannot be used here.
void registerViewForwards()
{
    bindViewCall("movePixels", +[](MapView& v, int x, int y) { v.movePixels(x, y); });
    bindViewCall("followCreature", +[](MapView& v, const CreaturePtr& c) { v.followCreature(c); });
    bindViewCall("setCameraPosition", +[](MapView& v, const Position& p) { v.setCameraPosition(p); });
    // The floor keeps its low 8 bits: 7 stays 7, but 256 becomes 0.
    bindViewCall("lockVisibleFloor", +[](MapView& v, int z) { v.lockFirstVisibleFloor(uint8_t(z)); });
    bindViewCall("unlockVisibleFloor", +[](MapView& v) { v.unlockFirstVisibleFloor(); });
    // The number becomes the enum value as it is, so scripts have to use the enum's own numbers;
    // getFloorViewMode returns the same numbering.
    bindViewCall("setFloorViewMode", +[](MapView& v, int mode) {
        v.setFloorViewMode(Krv::FloorViewMode(mode));
    });
    bindViewCall("setDrawNames", +[](MapView& v, bool on) { v.setDrawNames(on); });
    bindViewCall("setDrawHealthBars", +[](MapView& v, bool on) { v.setDrawHealthBars(on); });
    bindViewCall("setDrawManaBar", +[](MapView& v, bool on) { v.setDrawManaBar(on); });
    bindViewCall("setDrawHarmony", +[](MapView& v, bool on) { v.setDrawHarmony(on); });
    bindViewCall("setDrawLights", +[](MapView& v, bool on) { v.setDrawLights(on); });
    bindViewCall("setShader", +[](MapView& v, const std::string& name, float in, float out) {
        v.setShader(name, in, out);
    });
    bindViewCall("getShader", +[](MapView& v) { return v.getShader(); });
    bindViewCall("getNextShader", +[](MapView& v) { return v.getNextShader(); });
    // A switch counts as running for as long as the view has a next shader.
    bindViewCall("isSwitchingShader", +[](MapView& v) { return v.getNextShader() != nullptr; });
    // Each query tests one bit of the view's draw flags: 8 for names, 4 for health bars, 16 for
    // the mana bar. Flags of 12 mean names and health bars are drawn and the mana bar is not. The
    // bits must match those the view uses.
    bindViewCall("isDrawingNames", +[](MapView& v) { return (v.drawFlags() & 8) != 0; });
    bindViewCall("isDrawingHealthBars", +[](MapView& v) { return (v.drawFlags() & 4) != 0; });
    bindViewCall("isDrawingManaBar", +[](MapView& v) { return (v.drawFlags() & 16) != 0; });
    bindViewCall("isDrawingLights", +[](MapView& v) { return v.isDrawingLights(); });
    // The second argument is fixed to false, so scripts cannot choose it.
    bindViewCall("isInRange", +[](MapView& v, const Position& p) { return v.isInRange(p, false); });
    bindViewCall("getVisibleDimension", +[](MapView& v) { return v.getVisibleDimension(); });
    bindViewCall("getFloorViewMode", +[](MapView& v) { return int(v.getFloorViewMode()); });
    bindViewCall("getFollowingCreature", +[](MapView& v) { return v.getFollowingCreature(); });
    bindViewCall("getCameraPosition", +[](MapView& v) { return v.getCameraPosition(); });
    // The result is nil when the view returns an invalid position for the point.
    bindViewCall("getPosition", +[](MapView& v, const Point& p) { return v.getPosition(p); });
    bindViewCall("getMinimumAmbientLight", +[](MapView& v) { return v.getMinimumAmbientLight(); });
    bindViewCall("getSpectators", +[](MapView& v, bool multiFloor) { return v.getSpectators(multiFloor); });
    bindViewCall("getSightSpectators", +[](MapView& v, bool multiFloor) {
        return v.getSightSpectators(multiFloor);
    });
    bindViewCall("setCrosshairTexture", +[](MapView& v, const std::string& path) { v.setCrosshairTexture(path); });
    bindViewCall("setDrawHighlightTarget", +[](MapView& v, bool on) { v.setDrawHighlightTarget(on); });
    bindViewCall("setCursorAnimations", +[](MapView& v, bool on) { v.setCursorAnimations(on); });
    bindViewCall("setAntiAliasingMode", +[](MapView& v, int mode) {
        v.setAntiAliasingMode(Krv::AntialiasingMode(mode));
    });
    // Only the low 16 bits are kept, so 65535 is the largest duration that survives; 70000 would
    // become 4464.
    bindViewCall("setFloorFading", +[](MapView& v, int ms) { v.setFloorFading(uint16_t(ms)); });
}

} // namespace

void registerUIMapLuaInterface()
{
    g_lua.registerClass<UIMap, UIWidget>();
    g_lua.bindClassStaticFunction<UIMap>("create", [] { return makeRecycled<UIMap>(); });
    // Lua has no enum type, so the pane comes as an int and is cast. Being a lambda, it needs its
    // own nil test.
    g_lua.bindClassMemberFunction<UIMap>("drawSelf", [](const Widget& m, int pane) {
        if(!m)
            return luabinder::warnNilObject();
        m->drawSelf(DrawPoolType(pane));
    });
    // These run on the widget and not on its view. The two halves of a pair can differ:
    // setVisibleDimension goes to the widget, while getVisibleDimension reads the view.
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
    g_lua.bindClassMemberFunction<UIMap>("getTilePoint", &UIMap::getTilePoint);
    g_lua.bindClassMemberFunction<UIMap>("getTileRect", &UIMap::getTileRect);
    g_lua.bindClassMemberFunction<UIMap>("getTile", &UIMap::getTile);
    // Adds to the class registered above, so it has to follow registerClass.
    registerViewForwards();
}
