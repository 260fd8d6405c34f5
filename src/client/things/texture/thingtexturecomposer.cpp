/*
 * Composes one animation phase of a thing type into a single image and records where its frames
 * lie and which part of them is visible. compose takes a grid from chooseGrid, then goes through
 * the patterns and layer slots: it fetches sprites from the source in the options, draws them
 * clipped to their cell, copies the edges outwards and measures the visible box. With a custom
 * image for phase 0 the drawing is skipped and the image is just measured. A result without an
 * image means that the phase was abandoned; the composer keeps nothing of it, so the caller may
 * simply ask again.
 */
#include "client/things/texture/thingtexturecomposer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <fmt/format.h>

#include "graphics/image/image.h"

using namespace Krv;

namespace {

// Recolouring masks of the outfit slots 1 to 4.
const std::array<Color, 4> MaskColors{Color(1.0f, 0.0f, 0.0f), Color(0.0f, 1.0f, 0.0f), Color(0.0f, 0.0f, 1.0f),
                                      Color(1.0f, 1.0f, 0.0f)};

// A power of two comes back as it is and 3 gives 4; zero and negative values give 1.
int nextPowerOfTwo(int value)
{
    int power = 1;
    while(power < value)
        power <<= 1;
    return power;
}

const char* categoryWord(ThingCategory category)
{
    switch(category) {
        case ThingCategoryItem: return "item";
        case ThingCategoryCreature: return "creature";
        case ThingCategoryEffect: return "effect";
        case ThingCategoryMissile: return "missile";
        default: return "unknown";
    }
}

bool inside(const Image& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.getWidth() && y < image.getHeight();
}

uint8_t* pixelAt(Image& image, int x, int y)
{
    // There is no bounds test here, so callers check x and y first. The offset is computed as
    // size_t, so that a large image does not overflow an int.
    return image.getPixelData() + (std::size_t(y) * image.getWidth() + x) * 4;
}

// Copies one pixel when both places lie inside the image.
void copyPixel(Image& image, int fromX, int fromY, int toX, int toY)
{
    if(inside(image, fromX, fromY) && inside(image, toX, toY))
        std::memcpy(pixelAt(image, toX, toY), pixelAt(image, fromX, fromY), 4);
}

// Draws the sprite's non-transparent pixels at dest, keeping to the clip rectangle and the image.
void blitClipped(Image& image, const Image& sprite, const Point& dest, const Rect& clip)
{
    if(sprite.getBpp() != 4)
        return;
    for(int y = 0; y < sprite.getHeight(); ++y) {
        const int ty = dest.y + y;
        // bottom() and right() are the last row and column inside the clip, hence > for them but
        // >= for the image's height and width.
        if(ty < clip.top() || ty > clip.bottom() || ty < 0 || ty >= image.getHeight())
            continue;
        for(int x = 0; x < sprite.getWidth(); ++x) {
            const int tx = dest.x + x;
            if(tx < clip.left() || tx > clip.right() || tx < 0 || tx >= image.getWidth())
                continue;
            const uint8_t* src = sprite.getPixel(x, y);
            // Pixels are replaced, not blended: a half-transparent pixel overwrites what an
            // earlier sprite left there.
            if(src[3] != 0)
                std::memcpy(pixelAt(image, tx, ty), src, 4);
        }
    }
}

// Copies the edge rows of a rectangle one pixel outwards, then its edge columns (corners included).
void extendEdges(Image& image, const Rect& rect)
{
    for(int x = rect.left(); x <= rect.right(); ++x) {
        copyPixel(image, x, rect.top(), x, rect.top() - 1);
        copyPixel(image, x, rect.bottom(), x, rect.bottom() + 1);
    }
    // The columns must come second: they run one row past both ends, where the first loop has
    // already written, and so fill the corners.
    for(int y = rect.top() - 1; y <= rect.bottom() + 1; ++y) {
        copyPixel(image, rect.left(), y, rect.left() - 1, y);
        copyPixel(image, rect.right(), y, rect.right() + 1, y);
    }
}

// The bounding box of the pixels with alpha inside the cell; inverted (x1 > x2) when there are none.
Rect visibleBox(Image& image, const Rect& cell)
{
    // Starting from the swapped corners lets the first visible pixel set all four sides through
    // min and max.
    Rect box(cell.bottomRight(), cell.topLeft());
    // A custom image may be smaller than the cells laid over it, so the scan is cut to the image.
    const int x2 = std::min(cell.right(), image.getWidth() - 1);
    const int y2 = std::min(cell.bottom(), image.getHeight() - 1);
    for(int y = std::max(cell.top(), 0); y <= y2; ++y)
        for(int x = std::max(cell.left(), 0); x <= x2; ++x)
            if(pixelAt(image, x, y)[3] != 0) {
                box.x1 = std::min(box.x1, x);
                box.y1 = std::min(box.y1, y);
                box.x2 = std::max(box.x2, x);
                box.y2 = std::max(box.y2, y);
            }
    return box;
}

} // namespace

int ThingTextureComposer::slotCount(const ThingType& type)
{
    // Slot 0 shows layer 0; slots 1 to 4 all read layer 1, once for each mask colour. A type with
    // one layer has no layer 1 to read.
    return type.getCategory() == ThingCategoryCreature && type.getLayers() > 1 ? 5 : 1;
}

ThingTextureComposer::Grid ThingTextureComposer::chooseGrid(int width, int height, int frameCount, int spriteSize)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int e = nextPowerOfTwo(width);
    const int f = nextPowerOfTwo(height);
    const int64_t needed = int64_t(e) * f * frameCount;
    // These values stand when no pair fits. With a bound of 32, 2000 one-tile frames exceed 32 x
    // 32 = 1024 cells, so the grid starts with 32 columns and the last step sets the rows to (2000
    // + 31) / 32 = 63.
    int bestT = spriteSize, bestU = spriteSize;
    int64_t bestArea = int64_t(bestT) * bestU;
    bool found = false;
    for(int t = e; t <= spriteSize; t *= 2)
        for(int u = f; u <= spriteSize; u *= 2) {
            const int64_t area = int64_t(t) * u;
            if(area < needed)
                continue;
            // Equal areas go to the squarer grid. Twelve one-tile frames need an area of 12: 1 x
            // 16, 2 x 8 and 4 x 4 all give 16, and 4 x 4 wins with the smallest sum.
            if(!found || area < bestArea || (area == bestArea && t + u < bestT + bestU)) {
                bestT = t, bestU = u, bestArea = area, found = true;
            }
        }
    Grid grid{std::max(bestT / width, 1), std::max(bestU / height, 1)};
    // No power-of-two grid within the bound holds every frame: add rows until one does.
    if(int64_t(grid.columns) * grid.rows < frameCount)
        grid.rows = (frameCount + grid.columns - 1) / grid.columns;
    return grid;
}

ThingTextureComposer::Result ThingTextureComposer::compose(const ThingType& type, int phase) const
{
    const int S = m_options.spriteSize;
    const int width = std::max(type.getWidth(), 1);
    const int height = std::max(type.getHeight(), 1);
    const int nx = std::max(type.getNumPatternX(), 1);
    const int ny = std::max(type.getNumPatternY(), 1);
    const int nz = std::max(type.getNumPatternZ(), 1);
    const int layers = std::max(type.getLayers(), 1);
    // The type has one texture slot per phase. At least 1, as the phase is taken modulo this
    // number.
    const int phases = std::max(int(type.getTextureData().size()), 1);
    const int slots = slotCount(type);
    const int frameCount = nx * ny * nz * slots;

    const bool custom = phase == 0 && !type.getCustomImage().empty();
    // Two pixels of padding give a cell one border pixel on each side, so the edge copies of one
    // cell never land in its neighbour. One-tile cells of 32 pixels start 34 apart, the first at
    // 1.
    const int padding = custom ? 0 : 2;
    const int border = custom ? 0 : 1;
    const Grid grid = chooseGrid(width, height, frameCount, S);
    const int cellWidth = width * S + padding;
    const int cellHeight = height * S + padding;

    Result result;
    ImagePtr image;
    if(custom) {
        // A custom image keeps its own size: everything below stays inside it.
        image = Image::load(type.getCustomImage());
        if(!image || image->getBpp() != 4)
            return result;
    } else {
        image = std::make_shared<Image>(Size(grid.columns * cellWidth, grid.rows * cellHeight));
    }
    result.frames.resize(std::size_t(frameCount));

    const std::vector<uint32_t>& sprites = type.getSprites();
    // An index past the end of the list gives id 0, which is still passed to the sprite source.
    const auto spriteAt = [&](std::size_t index) -> uint32_t { return index < sprites.size() ? sprites[index] : 0; };
    const int spritePhase = phase % phases;
    const auto fetch = [&](uint32_t id, bool& busy) -> ImagePtr {
        return m_options.sprites ? m_options.sprites(id, busy) : nullptr;
    };

    for(int z = 0; z < nz; ++z)
        for(int y = 0; y < ny; ++y)
            for(int x = 0; x < nx; ++x)
                for(int slot = 0; slot < slots; ++slot) {
                    // This order must agree with getFrameIndex, by which drawing finds the frame
                    // again: x runs fastest, the slot slowest. With 4 x patterns and one y and z
                    // pattern, slot 2 and x 3 give 2 * 4 + 3 = 11.
                    const int frame = ((slot * nz + z) * ny + y) * nx + x;
                    const Point cellTopLeft((frame % grid.columns) * cellWidth + border,
                                            (frame / grid.columns) * cellHeight + border);
                    const Rect cell(cellTopLeft, Size(width * S, height * S));
                    const int layer = slot == 0 ? 0 : 1;

                    if(!custom) {
                        const auto place = [&](ImagePtr sprite, const Point& dest, bool markTransparency) {
                            // Transparency is asked before overwriteMask, so the answer is about
                            // the sprite as it was fetched.
                            if(markTransparency && sprite->hasTransparentPixel())
                                image->setTransparentPixel(true);
                            if(slot > 0)
                                sprite->overwriteMask(MaskColors[slot - 1]);
                            blitClipped(*image, *sprite, dest, cell);
                        };
                        bool busy = false;
                        if(m_options.useSheets) {
                            // In the sprite list the layer runs fastest and the phase slowest.
                            // With 4 x patterns, one y and z pattern and 2 layers, phase 1, x 2,
                            // layer 1 is (1 * 4 + 2) * 2 + 1 = 13.
                            const uint32_t id =
                                spriteAt((((std::size_t(spritePhase) * nz + z) * ny + y) * nx + x) * layers + layer);
                            ImagePtr sprite = fetch(id, busy);
                            // A busy sprite drops the whole phase without a failure text, which
                            // tells the caller to try again quietly.
                            if(busy)
                                return {};
                            // With sheets one sprite is the whole frame, so a missing one abandons
                            // the phase. In the tile branch below a missing sprite just leaves its
                            // tile undrawn.
                            if(!sprite) {
                                Result abandoned;
                                abandoned.failure = fmt::format(
                                    "Failed to fetch sprite id {} for thing {} ({}, {}), layer {}, pattern {}x{}x{}, frame {}",
                                    id, type.getName(), type.getId(), categoryWord(type.getCategory()), slot, x, y, z,
                                    phase);
                                return abandoned;
                            }
                            // bottom-right aligned; a sprite larger than the cell is cut to it
                            const Point dest(cell.left() + (width - sprite->getWidth() / S) * S,
                                             cell.top() + (height - sprite->getHeight() / S) * S);
                            // In a one-tile cell a sprite of 64 x 64 gets dest (1 - 2) * 32 = -32
                            // from the cell's corner, so its bottom-right tile is what remains.
                            place(std::move(sprite), dest, true);
                        } else {
                            // Tiles are counted from the bottom right: in a 2 x 2 thing, w 0 and h
                            // 0 land 32 pixels right of and below the cell's corner.
                            for(int h = 0; h < height; ++h)
                                for(int w = 0; w < width; ++w) {
                                    ImagePtr sprite = fetch(spriteAt(type.getSpriteIndex(w, h, layer, x, y, z, spritePhase)), busy);
                                    if(busy)
                                        return {};
                                    if(sprite)
                                        place(std::move(sprite),
                                              Point(cell.left() + (width - 1 - w) * S, cell.top() + (height - 1 - h) * S),
                                              h == 0 && w == 0);
                                }
                        }
                        extendEdges(*image, cell);
                    }

                    // The box is measured before its edges are copied outwards; the other way
                    // round, the copies would count as visible and widen it by a pixel.
                    const Rect box = visibleBox(*image, cell);
                    if(border && box.isValid())
                        extendEdges(*image, box);

                    TextureData::FrameRect& rect = result.frames[std::size_t(frame)];
                    rect.full = cell;
                    rect.source = box;
                    // The offset lets drawing put the trimmed source back in its place: visible
                    // pixels starting 5 right and 8 down in the cell give (5, 8).
                    rect.offset = Point(box.x1 - cell.x1, box.y1 - cell.y1);
                }

    // A type drawn with reduced opacity must not pass for opaque, even when its sprites have no
    // transparent pixel.
    if(type.getOpacity() < 1.0f)
        image->setTransparentPixel(true);
    result.image = std::move(image);
    return result;
}
