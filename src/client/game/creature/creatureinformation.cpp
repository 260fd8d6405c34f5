// What the map shows above a creature: its name, health bar, the player's mana and harmony bars,
// marks, typing and icons, recorded into the creature-information pool.
#include <algorithm>
#include <cmath>

#include "client/game/creature/creature.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/creature/localplayer.h"
#include "client/map/map.h"
#include "client/map/mapposinfo.h"
#include "client/things/text/statictext.h"
#include "client/things/thingrules.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/shader/shadermanager.h"
#include "ui/uiwidget.h"

namespace {

// Bits of drawFlags, which a caller may combine. With none of these four set, drawInformation
// returns at once, so the icons and marks are not drawn either.
constexpr int FlagHealthBars = 4;
constexpr int FlagNames = 8;
constexpr int FlagManaBar = 16;
constexpr int FlagHarmony = 32;
constexpr uint8_t SummonType = 5;
constexpr auto BlueNpcNames = Krv::GameFeature(33);
constexpr auto HarmonyBar = Krv::GameFeature(130);
// From this version the server's non-player characters have no health bar.
constexpr uint16_t NpcWithoutBarVersion = 1100;
constexpr uint16_t IconListVersion = 1280;
// The widest fill in pixels: a bar spans 31 columns, and its black border takes one on each side.
constexpr int BarFill = 29;
constexpr int DefaultInformationHeight = 12;
constexpr DrawOrder NameOrder = 1;

const Color CoveredColor(96, 96, 96);
const Color NpcColor(102, 204, 255);
const Color ManaShieldColor(128, 0, 128);
const Color ManaColor(0, 0, 255);
const Color HarmonyOn(255, 152, 84);
const Color SereneOn(212, 55, 255);
const Color Unlit(64, 64, 64);

// The fill of a bar for value of maximum, a full bar without maximum; never past the bar.
int fillWidth(double value, double maximum)
{
    // The product is cut to whole pixels: 50 of 200 gives 0.25 * 29 = 7.25, so 7. A very small
    // value can therefore show an empty bar.
    const double part = maximum > 0 ? std::clamp(value / maximum, 0.0, 1.0) : 1.0;
    return int(part * BarFill);
}

// Keeps the rectangle inside the bounds by moving it, size unchanged.
Rect keptInside(Rect r, const Rect& bounds)
{
    // Right and bottom edges are inclusive, hence the + 1 below: a width of 31 in bounds 0 to 99
    // is moved to left 69. The right and bottom checks come last, so a rectangle larger than the
    // bounds sticks out at the left or top.
    if(r.left() < bounds.left())
        r.moveTo(bounds.left(), r.top());
    if(r.right() > bounds.right())
        r.moveTo(bounds.right() - r.width() + 1, r.top());
    if(r.top() < bounds.top())
        r.moveTo(r.left(), bounds.top());
    if(r.bottom() > bounds.bottom())
        r.moveTo(r.left(), bounds.bottom() - r.height() + 1);
    return r;
}

// Paints the whole bar black, then the fill one pixel inside it. A fill of 29 ends just before the
// right border; a fill of 0 has no column to paint and is skipped.
void drawBar(const Rect& bar, int fill, const Color& color)
{
    g_drawPool.addFilledRect(bar, Color::black);
    if(fill > 0)
        g_drawPool.addFilledRect(Rect(Point(bar.left() + 1, bar.top() + 1), Point(bar.left() + fill, bar.bottom() - 1)),
                                 color);
}

// Same floor only, and a tighter box than the aware range: with left 8 and right 9, x may differ
// from the camera by at most 7 either way.
bool onCameraRange(const Position& p, const Position& camera, const AwareRange& r)
{
    return p.z == camera.z && int(p.x) >= camera.x - (r.left - 1) && int(p.x) <= camera.x + (r.right - 2) &&
           int(p.y) >= camera.y - (r.top - 1) && int(p.y) <= camera.y + (r.bottom - 2);
}

} // namespace

void Creature::drawInformation(const MapPosInfo& mapRect, const Point& dest, int drawFlags)
{
    if(m_type == SummonType || isDead() || !canBeSeen() ||
       (drawFlags & (FlagHealthBars | FlagNames | FlagManaBar | FlagHarmony)) == 0)
        return;
    if(!onCameraRange(m_position, mapRect.camera, g_map.getAwareRange()))
        return;
    // In widget mode nothing below runs, even for a creature that has no widget.
    if(g_gameConfig.isDrawingInformationByWidget()) {
        if(m_widgetInformation)
            m_widgetInformation->draw(mapRect.rect, DrawPoolType::FOREGROUND);
        return;
    }

    const Point displacement =
        thingRules().version.has(Krv::GameSignedDisplacement) ? Point() : getDisplacement();
    // Elevation and jump are taken from both x and y, because height shifts a sprite up and to the
    // left.
    const int e = getDrawElevation();
    const float scale = mapRect.scaleFactor;
    // from the view's frame buffer into the widget's rectangle, as the tile texts go
    int x = int((dest.x + int((m_walkOffset.x - e - displacement.x - std::round(m_jumpOffset.x) + 16) * scale) -
                 mapRect.drawOffset.x) *
                mapRect.horizontalStretchFactor) +
            mapRect.rect.left();
    int y = int((dest.y + int((m_walkOffset.y - e - displacement.y - std::round(m_jumpOffset.y) - 2) * scale) -
                 mapRect.drawOffset.y) *
                mapRect.verticalStretchFactor) +
            mapRect.rect.top();

    // the kind asked once: each query is a virtual call
    const bool npc = isNpc();
    const bool localPlayer = isLocalPlayer();
    // Covered wins over the rest. The blue for non-player characters needs full health as well as
    // the feature, and the chosen colour serves both the health bar and the name.
    Color fill = m_informationColor;
    if(m_covered)
        fill = CoveredColor;
    else if(npc && isFullHealth() && thingRules().version.has(BlueNpcNames))
        fill = NpcColor;

    const float infoScale = g_app.getCreatureInformationScale();
    // The pool is given infoScale further down, so the anchor is divided by it here to land on the
    // same spot: at scale 2, x = 300 becomes 150.
    if(infoScale != 1.0f) {
        x -= int((1 - 1 / infoScale) * x);
        y -= int((1 - 1 / infoScale) * y);
    }

    const bool cropHeight = g_gameConfig.isAdjustCreatureInformationBasedCropSize();
    const int w = cropHeight ? getExactSize() : DefaultInformationHeight;
    const Size nameSize = m_name.getTextSize();
    // Centres the 31 columns on x: for x = 100 the bar runs from 84 to 114.
    const int barLeft = int(x - 15.5);
    const int barTop = y - (cropHeight ? w - nameSize.height() : 0);
    Rect bar(Point(barLeft, barTop), Point(barLeft + 30, barTop + 3));
    Rect name(Point(int(x - nameSize.width() / 2.0), y - w), nameSize);
    // A bar that would touch or overlap the name goes below it with one free row between them, its
    // height of 4 unchanged.
    if(bar.top() <= name.bottom() + 1)
        bar = Rect(Point(bar.left(), name.bottom() + 2), Point(bar.right(), name.bottom() + 5));

    // Only at scale 1 are the rectangles in the same coordinates as mapRect.rect, so only then can
    // they be held inside it.
    if(infoScale == 1.0f) {
        const Rect& bounds = mapRect.rect;
        bar = keptInside(bar, bounds);
        name = keptInside(name, bounds);
        int H = int(DefaultInformationHeight * scale);
        if(localPlayer)
            H = uint8_t(int(2 * scale * H));
        // Clamping at an edge can push bar and name together, so the one at the edge stays and the
        // other is set H away from it. At scale 1 that is 12 pixels, or 24 for the local player.
        if(name.top() <= bounds.top())
            bar.moveTo(bar.left(), name.top() + H);
        if(bar.bottom() >= bounds.bottom())
            name.moveTo(name.left(), bar.top() - H);
    }

    g_drawPool.select(DrawPoolType::CREATURE_INFORMATION);
    DrawPool* pool = g_drawPool.getCurrentPool();
    if(!pool)
        return;
    if(infoScale != 1.0f)
        pool->setScaleFactor(infoScale);

    // The cast is sound because isLocalPlayer() was asked first. A null player switches off the
    // mana, shield, harmony and serene parts below.
    const auto player = localPlayer ? std::static_pointer_cast<LocalPlayer>(self()) : nullptr;
    // Moves down by exactly one bar height, so stacked bars touch. It changes bar itself, and the
    // marks are later placed from wherever bar ended.
    const auto nextBar = [&] { bar.moveTo(bar.left(), bar.top() + bar.height()); };
    if((drawFlags & FlagHealthBars) && !(thingRules().version.clientVersion >= NpcWithoutBarVersion && npc)) {
        drawBar(bar, int(std::min<int>(m_healthPercent, 100) / 100.0 * BarFill), fill);
        if(player && (drawFlags & FlagManaBar)) {
            const uint8_t vocation = player->getVocation();
            if((vocation == 3 || vocation == 4 || vocation == 13 || vocation == 14) && player->getMaxManaShield() > 0) {
                nextBar();
                drawBar(bar, fillWidth(player->getManaShield(), player->getMaxManaShield()), ManaShieldColor);
            }
            nextBar();
            drawBar(bar, fillWidth(player->getMana(), player->getMaxMana()), ManaColor);
        }
    }
    // Stands outside the health bar branch, so harmony can show where the health bar is switched
    // off.
    if(player && (drawFlags & FlagHarmony) && thingRules().version.has(HarmonyBar) &&
       (player->getVocation() == 5 || player->getVocation() == 15)) {
        nextBar();
        g_drawPool.addFilledRect(bar, Color::black);
        // Five cells of 5 pixels, 6 apart, which leaves one black column between them; the last
        // covers columns 25 to 29. A harmony of 3 lights cells 0, 1 and 2.
        for(int i = 0; i < 5; ++i)
            g_drawPool.addFilledRect(Rect(Point(bar.left() + 6 * i + 1, bar.top() + 1),
                                          Point(bar.left() + 6 * i + 5, bar.bottom() - 1)),
                                     i < player->getHarmony() ? HarmonyOn : Unlit);
        nextBar();
        const int centre = bar.center().x;
        const Rect box(Point(centre - 6, bar.top()), Point(centre + 6, bar.bottom()));
        g_drawPool.addFilledRect(box, Color::black);
        g_drawPool.addFilledRect(Rect(Point(box.left() + 1, box.top() + 1), Point(box.left() + 11, box.bottom() - 1)),
                                 player->isSerene() ? SereneOn : Unlit);
    }

    pool->setDrawOrder(NameOrder);
    if(drawFlags & FlagNames) {
        // An unknown shader name leaves the name drawn without one.
        if(!m_nameShader.empty())
            if(const PainterShaderProgramPtr shader = g_shaders.getShader(m_nameShader))
                pool->setShaderProgram(shader.get());
        m_name.draw(name, fill);
        // a reset that changes nothing would still make the pool hash its state anew
        if(pool->currentState().shaderProgram)
            pool->setShaderProgram(nullptr);
        if(m_text && !m_text->getText().empty()) {
            const Size textSize = m_text->getCachedText().getTextSize();
            const int tx = int(x - textSize.width() / 2.0);
            // The first point is the middle of the rectangle passed after it: the text starts at y
            // + 15, and its top and bottom rows add up to 2 * y + height + 29.
            m_text->drawText(Point((2 * tx + textSize.width() - 1) / 2, (2 * y + textSize.height() + 29) / 2),
                             Rect(Point(tx, y + 15), textSize));
        }
    }

    const int B = bar.left();
    const int T = bar.top();
    // A texture can outlast its mark, so the value decides too: 0 draws nothing even with a
    // texture loaded.
    const auto mark = [](uint8_t value, const TexturePtr& texture, const Point& at) {
        if(value != 0 && texture)
            g_drawPool.addTexturedRect(Rect(at, texture->getSize()), texture);
    };
    mark(m_skull, m_skullTexture, Point(int(B + 27.5), T + 5));
    // The blink timer flips m_showShield; the shield's value and texture stay as they are in the
    // dark half.
    if(m_showShield)
        mark(m_shield, m_shieldTexture, Point(int(B + 15.5), T + 5));
    mark(m_emblem, m_emblemTexture, Point(int(B + 27.5), T + 16));
    mark(m_type != NoType ? 1 : 0, m_typeTexture, Point(int(B + 39.5), T + 16));
    mark(m_icon, m_iconTexture, Point(int(B + 27.5), T + 5));

    if(g_gameConfig.drawTyping() && m_typing)
        if(const TexturePtr& typing = getTypingIconTexture())
            g_drawPool.addTexturedRect(
                Rect(Point(int(x + nameSize.width() / 2.0 + 2), name.top() - 4), typing->getSize()), typing);

    if(thingRules().version.clientVersion > IconListVersion && m_iconList) {
        int k = 0;
        for(IconList::Texture& icon : m_iconList->textures) {
            if(!icon.texture)
                continue;
            // k counts only icons that have a texture, so a missing one leaves no gap: the rows
            // start at T + 5, T + 19, T + 33.
            const Rect at(Point(int(B + 27.5), T + 5 + 14 * k++), icon.clip.size());
            g_drawPool.addTexturedRect(at, icon.texture, icon.clip);
            if(icon.count == 0)
                continue;
            // One text object serves all the counts, so each is set, measured and drawn before the
            // next.
            CachedText& count = m_iconList->countText;
            count.setText(std::to_string(icon.count));
            const Size size = count.getTextSize();
            count.draw(Rect(Point(at.right() + 2, at.top() + (at.height() - size.height()) / 2), size), Color::white);
        }
    }

    // Leaves the order at 0 and the map pool selected, so that what is drawn next does not land
    // among the names.
    pool->setDrawOrder(0);
    g_drawPool.select(DrawPoolType::MAP);
}
