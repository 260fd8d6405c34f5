/*
 * Draws the world's sprites from per-pixel functions, describes items and outfits that refer to
 * them by number, and writes both sets to disk. The references are purely positional: a sprite's
 * place in its list, counted from 1, is the id the things use, and a thing's place in its own list
 * gives the id in the header's enums. Reordering either list therefore means changing the other
 * side too.
 */
#include "worldassets.h"

#include <array>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "client/things/support/datwriter.h"
#include "client/things/support/spritewriter.h"

namespace worldserver {

namespace {

using assetgen::DatGroup;
using assetgen::DatThing;
using assetgen::SpritePixels;
using Rgba = std::array<uint8_t, 4>;

constexpr int Side = 32;

// Natural grounds are speckled in a regular pattern, which keeps screenshots of them small.
SpritePixels ground(Rgba base, Rgba speckle, int step)
{
    return assetgen::makeSprite(Side, [=](int x, int y) {
        // Speckles sit in every step-th column, and each such column is shifted by three rows
        // against the last. With step 4, column 1 has them at y = 2, 6, 10 and column 5 at y = 3,
        // 7, 11.
        return x % step == 1 && (y + x / step * 3) % step == 2 ? speckle : base;
    });
}

SpritePixels rock()
{
    return assetgen::makeSprite(Side, [](int x, int y) {
        // Squared distances from (16, 18) spare a square root: beyond 13 pixels is transparent, 11
        // to 13 is the dark rim. Inside, the upper left is lit: at (12, 14) dx + dy is -8, below
        // -6, so the pixel is light.
        const int dx = x - 16, dy = y - 18, d = dx * dx + dy * dy;
        if(d > 13 * 13)
            return Rgba{0, 0, 0, 0};
        if(d > 11 * 11)
            return Rgba{40, 40, 44, 255};
        return dx + dy < -6 ? Rgba{170, 170, 176, 255} : Rgba{120, 120, 128, 255};
    });
}

SpritePixels flower()
{
    return assetgen::makeSprite(Side, [](int x, int y) {
        // The tests run from the centre outwards and the first match wins, so the petals cover the
        // top of the stem: (16, 19) has d = 25 and is petal, while (15, 19) has d = 26 and is
        // stem.
        const int dx = x - 16, dy = y - 14, d = dx * dx + dy * dy;
        if(d <= 4)
            return Rgba{250, 220, 40, 255};
        if(d <= 25)
            return Rgba{220, 50, 70, 255};
        if(x >= 15 && x <= 16 && y > 18 && y < 28)
            return Rgba{30, 110, 30, 255};
        return Rgba{0, 0, 0, 0};
    });
}

SpritePixels roof()
{
    return assetgen::makeSprite(Side, [](int x, int y) {
        // Courses are 8 pixels high, with joints moved by half a sprite in every other one: x = 0
        // in rows 0 to 7, x = 16 in rows 8 to 15.
        return y % 8 == 0 || (x + (y / 8) * 16) % 32 == 0 ? Rgba{90, 40, 30, 255} : Rgba{160, 70, 50, 255};
    });
}

// A figure seen from above: a body, a head, and a nose towards where it looks.
SpritePixels figure(Rgba body, int direction)
{
    // Indexed by direction in the order outfit() expects; y grows downwards, so north is -1.
    static constexpr int NoseX[4] = {0, 1, 0, -1}, NoseY[4] = {-1, 0, 1, 0};
    return assetgen::makeSprite(Side, [=](int x, int y) {
        const int hx = x - 16, hy = y - 12;
        // The nose is centred 6 pixels from the head's centre, at (22, 12) for east. It is tested
        // first so that neither head nor body hides it.
        const int nx = x - (16 + 6 * NoseX[direction]), ny = y - (12 + 6 * NoseY[direction]);
        if(nx * nx + ny * ny <= 4)
            return Rgba{240, 200, 160, 255};
        if(hx * hx + hy * hy <= 25)
            return Rgba{230, 190, 150, 255};
        if(x >= 9 && x <= 23 && y >= 17 && y <= 29)
            return x == 9 || x == 23 || y == 29 ? Rgba{20, 20, 20, 255} : body;
        return Rgba{0, 0, 0, 0};
    });
}

DatThing item(uint32_t sprite, std::vector<std::pair<Krv::ThingAttr, std::string>> attributes)
{
    DatThing thing;
    thing.groups[0].sprites = {sprite};
    // The attributes are taken by value, so their data can be moved out.
    for(auto& [attr, data] : attributes)
        thing.attr(assetgen::attrByte(attr), std::move(data));
    return thing;
}

// One sprite a direction, in the order north, east, south, west.
DatThing outfit(uint32_t firstSprite)
{
    DatThing thing;
    DatGroup& group = thing.groups[0];
    // Four patterns need four consecutive sprites: outfit(6) uses 6 to 9.
    group.patternX = 4;
    group.sprites = {firstSprite, firstSprite + 1, firstSprite + 2, firstSprite + 3};
    return thing;
}

// Written beside and renamed over the file: another world starting at the same time writes the
// same bytes, and a client reading them meanwhile sees a whole file, the old or the new.
void save(const std::filesystem::path& file, const std::string& bytes)
{
    // The process id keeps two running worlds from writing the same temporary file, and staying in
    // the same directory keeps the rename within one file system.
    const std::filesystem::path written = file.string() + "." + std::to_string(getpid()) + ".new";
    {
        // The block closes the stream, flushing its buffer, before the rename.
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out << bytes;
        if(!out)
            throw std::runtime_error("cannot write " + written.string());
    }
    std::filesystem::rename(written, file);
}

} // namespace

void writeWorldAssets(const std::filesystem::path& directory)
{
    using namespace Krv;
    std::vector<SpritePixels> sprites{
        ground({70, 140, 60, 255}, {50, 110, 45, 255}, 4),   // 1 grass
        ground({190, 170, 120, 255}, {160, 140, 100, 255}, 8), // 2 path
        rock(),                                              // 3
        flower(),                                            // 4
        roof(),                                              // 5
    };
    // The body colour is the outer loop, which keeps each figure's four directions together: the
    // guard facing south is 5 + 4 + 2 + 1 = 12.
    for(const Rgba body : {Rgba{50, 80, 200, 255}, Rgba{190, 40, 40, 255}})
        for(int direction = 0; direction < 4; ++direction)
            sprites.push_back(figure(body, direction)); // 6-9 the player, 10-13 the guard

    // Same order as WorldItem: the third entry, the rock, becomes item 102.
    const std::vector<DatThing> items{
        item(1, {{ThingAttrGround, assetgen::u16Data(150)}, {ThingAttrMinimapColor, assetgen::u16Data(24)}}),
        item(2, {{ThingAttrGround, assetgen::u16Data(100)}, {ThingAttrMinimapColor, assetgen::u16Data(207)}}),
        item(3, {{ThingAttrNotWalkable, {}}, {ThingAttrBlockProjectile, {}}}),
        item(4, {}),
        item(5, {{ThingAttrGround, assetgen::u16Data(100)}}),
    };
    // Same order as WorldOutfit, which counts from 1.
    const std::vector<DatThing> outfits{outfit(6), outfit(10)};
    save(directory / "things.dat", assetgen::writeDat(DatSignature, {{items, outfits, {}, {}}}, assetgen::DatLayout{1100}));
    save(directory / "things.spr", assetgen::writeSpr(SprSignature, sprites, false, false));
}

} // namespace worldserver
