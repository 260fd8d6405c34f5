/*
 * Declares one camera's view of the map and holds what its passes share: geometry, tile lists by
 * floor, light, shader and pointer state. Many inline setters just store a value or raise a flag,
 * so their effect waits until other code reads that member. A moved map centre and an explicit
 * request raise the same flag, so several of them before a rebuild amount to one. Many getters
 * return references to live members, which follow later changes and must not outlive the view.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/map/lightview.h"
#include "client/map/map.h"
#include "client/map/mapposinfo.h"
#include "client/mapview/mapviewenums.h"
#include "foundation/dispatch/timer.h"
#include "graphics/geometry.h"
#include "lua/luaobject.h"

// Forward declarations are enough because this header names these types only through pointers and
// references. A shared_ptr may also refer to an incomplete type, so users of the view need not
// include the graphics headers.
class DrawPool;
struct InputEvent;
class PainterShaderProgram;
class Texture;
using PainterShaderProgramPtr = std::shared_ptr<PainterShaderProgram>;
using TexturePtr = std::shared_ptr<Texture>;

// The tiles of one floor that the next frames draw, and the floor's fade.
struct MapViewFloor
{
    std::vector<TilePtr> shadeTiles;
    std::vector<TilePtr> visibleTiles;
    Timer fadeTimer;
};

// Draws the map around a camera into the map draw pool's frame buffer: which tiles and floors
// are shown at what size, the floor, light and text passes, the map shader, and the pointer's
// place on the map. Processing thread, except the frame-buffer work it posts to the graphics
// thread.
class MapView : public LuaObject
{
public:
    // The largest uint8_t value serves as the mark for "no lock", so it can never be used as a
    // floor to lock.
    static constexpr uint8_t NotLocked = 255;
    static constexpr float FadingOpacityLimit = 0.99f;
    static constexpr float NearTransparency = 0.16f;
    static constexpr float FarTransparency = 0.7f;
    // Views larger than this collect their tiles on the worker pool.
    static constexpr int LargeViewTiles = 115;

    MapView();
    ~MapView() override;

    // Geometry.
    void setVisibleDimension(const Size& dimension);
    // A reference to the live member: copy it if the old size is still needed after the dimension
    // changes.
    const Size& getVisibleDimension() const { return m_visibleDimension; }
    const Size& getDrawDimension() const { return m_drawDimension; }
    const Rect& getRectDimension() const { return m_rectDimension; }
    const Point& getVirtualCenterOffset() const { return m_virtualCenterOffset; }
    uint16_t getTileSize() const { return m_tileSize; }
    // Read from m_posInfo rather than kept a second time, so it agrees with what getPosInfo hands
    // out.
    float getScaleFactor() const { return m_posInfo.scaleFactor; }
    void setAntiAliasingMode(Krv::AntialiasingMode mode);
    Krv::AntialiasingMode getAntiAliasingMode() const { return m_antiAliasingMode; }
    void setLimitVisibleDimension(bool limit) { m_limitVisibleDimension = limit; }
    bool isLimitVisibleDimension() const { return m_limitVisibleDimension; }
    // The next visible dimension applies even when unchanged: it decides whether edges are drawn.
    void setDrawViewportEdge(bool draw) { m_drawViewportEdgeSetting = draw; m_reapplyVisibleDimension = true; }
    // Reports the value in force, not the one last asked for: setDrawViewportEdge(true) writes
    // m_drawViewportEdgeSetting and leaves this result as it was.
    bool isDrawingViewportEdge() const { return m_drawViewportEdge; }
    bool isMultithreadedCollect() const { return m_multithreadedCollect; }
    const AwareRange& getAwareRange() const { return m_awareRange; }
    const AwareRange& getViewport() const { return m_viewport; }

    // Camera.
    void followCreature(const CreaturePtr& creature);
    // May return a creature while isFollowingCreature is false, since that also needs m_follow.
    // Test isFollowingCreature to learn whether the view is following.
    const CreaturePtr& getFollowingCreature() const { return m_followingCreature; }
    bool isFollowingCreature() const { return m_followingCreature && m_follow; }
    void setCameraPosition(const Position& pos);
    Position getCameraPosition() const;
    void movePixels(int x, int y);
    const Point& getMoveOffset() const { return m_moveOffset; }

    // Floors.
    void lockFirstVisibleFloor(uint8_t z);
    void unlockFirstVisibleFloor();
    // Returns NotLocked when no floor is locked, so compare with it before using the result as a
    // floor.
    uint8_t getLockedFirstVisibleFloor() const { return m_lockedFirstVisibleFloor; }
    void setFloorViewMode(Krv::FloorViewMode mode);
    Krv::FloorViewMode getFloorViewMode() const { return m_floorViewMode; }
    // Stores the duration only and starts no fade. The type limits it to 65535 ms, a little over a
    // minute.
    void setFloorFading(uint16_t ms) { m_floorFadingTime = ms; }
    uint8_t getCachedFirstVisibleFloor() const { return m_cachedFirstVisibleFloor; }
    uint8_t getCachedLastVisibleFloor() const { return m_cachedLastVisibleFloor; }
    uint8_t getFloorMin() const { return m_floorMin; }
    uint8_t getFloorMax() const { return m_floorMax; }
    float getFadeLevel(uint8_t z) const;
    // Indexes without a check, so z must be below the size of m_floors. The reference is good only
    // until that vector is resized.
    const MapViewFloor& getFloor(uint8_t z) const { return m_floors[z]; }

    // The visible-tile cache, rebuilt on request.
    void requestVisibleTilesUpdate() { m_refreshVisibleTiles = true; }
    bool isVisibleTilesUpdateRequested() const { return m_refreshVisibleTiles; }
    void updateVisibleTiles();
    Point transformPositionTo2D(const Position& pos) const;

    // What the map tells its views.
    void onMapCenterChange() { m_refreshVisibleTiles = true; }
    void onCameraMove();
    void onTileUpdate(const Position& pos, const ThingPtr& thing, int operation);
    void onGlobalLightChange(const Light& light);
    void addForegroundTile(const TilePtr& tile);
    void removeForegroundTile(const TilePtr& tile);
    // The live list, not a copy: if it changes during a loop over it, the loop's iterators may
    // become invalid.
    const std::vector<TilePtr>& getForegroundTiles() const { return m_foregroundTiles; }

    // Light.
    void setDrawLights(bool enable);
    // True only with the switch on and a dark light view. A false result therefore does not mean
    // that lights were switched off.
    bool isDrawingLights() const { return m_drawLights && m_lightView.isDark(); }
    void setMinimumAmbientLight(float intensity);
    float getMinimumAmbientLight() const { return m_minimumAmbientLight; }
    void updateLight();
    // Not const: callers can change the light view directly, without this class taking part.
    LightView& getLightView() { return m_lightView; }

    // Drawing passes: the per-frame update, then one pass per pool.
    void preDraw();
    // Records the pools of one frame on the calling thread: the map pool with the creature
    // information, the light pool (when lights show), the foreground-map pool.
    void recordMap();
    void recordLight();
    void recordForegroundMap(const Rect& mapRect);
    void drawFloor();
    void registerEvents();
    void drawLights();
    void drawText(const Rect& rect);
    // A position's point in the widget's rectangle r, where texts are placed.
    Point textPoint(const Position& pos, const Rect& rect) const;
    void setShader(const std::string& name, float fadeIn, float fadeOut);
    const PainterShaderProgramPtr& getShader() const { return m_shader; }
    const PainterShaderProgramPtr& getNextShader() const { return m_nextShader; }
    void setCrosshairTexture(const std::string& path);
    void setShadowFloorIntensity(float intensity) { m_shadowFloorIntensity = intensity; }
    // Like the three setters after it, flips a switch and asks for no redraw or tile update.
    void setDrawHealthBars(bool enable) { m_drawHealthBars = enable; }
    void setDrawNames(bool enable) { m_drawNames = enable; }
    void setDrawManaBar(bool enable) { m_drawManaBar = enable; }
    void setDrawHarmony(bool enable) { m_drawHarmony = enable; }
    uint32_t drawFlags() const;

    // Pointer.
    void updateRect(const Rect& rect);
    const MapPosInfo& getPosInfo() const { return m_posInfo; }
    Rect calcFramebufferSource(const Size& destSize) const;
    Position getPosition(const Point& widgetPoint) const;
    Position getPosition(const Point& point, const Size& mapSize) const;
    // Takes the position by value, so the method can move its own copy without touching the
    // caller's.
    TilePtr getTopTile(Position pos) const;
    const Position& getMousePosition() const { return m_mousePosition; }
    void updateMouseCursor(const Position& pos);
    void onKeyboardModifiers(const InputEvent& event);
    void setDrawHighlightTarget(bool enable) { m_drawHighlightTarget = enable; }
    void setCursorAnimations(bool enable) { m_cursorAnimations = enable; }
    bool hasCursorAnimations() const { return m_cursorAnimations; }
    // Records the position and nothing else: the cursor id and the highlighted tile stay as they
    // are.
    void setMousePosition(const Position& pos) { m_mousePosition = pos; }
    // Starts as an empty pointer, so test it before use.
    const TilePtr& getHighlightedTile() const { return m_lastHighlightTile; }
    // The cursor last chosen over the map; -1 for the window's own.
    int getCursorId() const { return m_cursorId; }
    bool isInRange(const Position& pos, bool ignoreZ = false) const;
    // Returns its own list, so the caller can move or remove creatures while looping over it
    // without upsetting the loop.
    std::vector<CreaturePtr> getSpectators(bool multiFloor = false) const;
    std::vector<CreaturePtr> getSightSpectators(bool multiFloor = false) const;
    // The pointer in window pixels, times the window's scale factor, as every map rule reads it.
    static Point scaledPointer(const Point& windowPoint);

private:
    struct FloorRange
    {
        // Has no default values: whoever creates a range must set both ends before comparing
        // floors with them.
        uint8_t min, max;
    };
    void updateGeometry(const Size& dimension);
    void resizeLight();
    void updateViewport();
    uint8_t calcFirstVisibleFloor(bool checkLimitsFloorsView) const;
    uint8_t calcLastVisibleFloor() const;
    uint8_t unlimitedFirstVisibleFloor() const;
    void startFades(uint8_t prevFirst, uint8_t startFloor);
    // Writes the tiles and the floor range to the arguments given, not to fixed members. That lets
    // calls running side by side fill separate sets, which m_threadFloors has the shape to hold;
    // two calls must not share one.
    void collect(int firstDiagonal, int lastDiagonal, uint8_t startFloor, bool checkHidden,
                 std::vector<MapViewFloor>& floors, FloorRange& range);
    void collectOnWorkers(uint8_t startFloor, bool checkHidden);
    void dropHighlight();
    bool transparencyCamera(uint8_t z, Position& camera) const;
    void drawFloorTiles(uint8_t z, uint32_t flags);

    uint8_t m_lockedFirstVisibleFloor{NotLocked};
    uint8_t m_cachedFirstVisibleFloor{0};
    uint8_t m_cachedLastVisibleFloor{0};
    uint8_t m_floorMin{0}, m_floorMax{0};
    uint16_t m_tileSize{0};
    uint16_t m_floorFadingTime{500};
    float m_minimumAmbientLight{0.0f};
    float m_shaderFadeInTime{0.0f}, m_shaderFadeOutTime{0.0f};
    float m_shadowFloorIntensity{0.0f};
    Rect m_rectDimension;
    // Starts at a size no real view has, so a dimension not yet worked out can be told from a real
    // one.
    Size m_drawDimension{-1, -1};
    Size m_visibleDimension;
    Point m_virtualCenterOffset;
    Point m_moveOffset;
    Position m_customCameraPosition;
    Position m_lastCameraPosition;
    Position m_mousePosition;
    Position m_shaderStartPosition;
    // Nine entries, so an index into it must stay within 0 to 8. The empty braces give each entry
    // its defaults.
    AwareRange m_viewportByDirection[9]{};
    AwareRange m_viewport;
    bool m_limitVisibleDimension{true};
    // Starts raised, like m_rectCacheDirty and m_resetCoveredCache, so a new view counts as stale
    // without anyone having to ask for an update.
    bool m_refreshVisibleTiles{true};
    bool m_rectCacheDirty{true};
    bool m_resetCoveredCache{true};
    // Starts true because a new view has no shader change under way.
    bool m_shaderSwitchDone{true};
    bool m_drawHealthBars{true}, m_drawManaBar{true}, m_drawNames{true};
    // Works together with m_followingCreature: clearing it alone stops isFollowingCreature from
    // reporting true while the creature stays remembered.
    bool m_follow{true};
    bool m_drawLights{true};
    bool m_drawHarmony{true};
    bool m_fadeFinished{false};
    bool m_drawViewportEdge{false};
    // The value asked for, kept apart from m_drawViewportEdge, the value in force.
    // m_reapplyVisibleDimension is raised with it because an unchanged dimension would otherwise
    // give no occasion to take it over.
    bool m_drawViewportEdgeSetting{false};
    bool m_reapplyVisibleDimension{false};
    bool m_drawHighlightTarget{false};
    bool m_shiftPressed{false};
    bool m_multithreadedCollect{false};
    bool m_smallView{false};
    bool m_cursorAnimations{true};
    int m_fadeDirection{0};
    int m_cursorId{-1};
    Krv::AntialiasingMode m_antiAliasingMode{Krv::AntialiasingNone};
    // The position in the vector is the floor number, as getFloor shows, so entries must not be
    // removed or reordered.
    std::vector<MapViewFloor> m_floors;
    std::vector<std::vector<MapViewFloor>> m_threadFloors;
    std::vector<TilePtr> m_foregroundTiles;
    PainterShaderProgramPtr m_shader, m_nextShader;
    LightView m_lightView;
    CreaturePtr m_followingCreature;
    MapPosInfo m_posInfo;
    AwareRange m_awareRange;
    Krv::FloorViewMode m_floorViewMode{Krv::Normal};
    Timer m_shaderTimer;
    TilePtr m_lastHighlightTile;
    TexturePtr m_crosshairTexture;
    // Null at first, so code that could run before it is set has to test it.
    DrawPool* m_mapPool{nullptr};
};
