/*
 * Loads a font's glyph tables from a descriptor and turns text into clipped pairs of screen and
 * texture rectangles. Text passes through two steps: calculateGlyphsPositions places each
 * printable byte within a text box, then clipGlyphs aligns that box in the screen rectangle, cuts
 * the glyphs to it and hands them to a callback. Drawing directly, listing quads and filling
 * coordinate buffers differ only in that callback. Both steps must get the same text and
 * alignment, and the second needs the box the first measured. Bytes up to 31 are never drawn.
 */
#include "graphics/text/bitmapfont.h"

#include <algorithm>

#include <fmt/format.h>

#include "foundation/text/stringutils.h"
#include "foundation/zrml/zrmlexception.h"
#include "foundation/zrml/zrmlnode.h"
#include "graphics/texture/atlaspacker.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"
#include "graphics/texture/texture.h"
#include "graphics/texture/texturemanager.h"

namespace {

constexpr std::size_t MinPositionsCapacity = 1024;

// Reused per thread so that layout allocates nothing once warm.
std::vector<Point>& threadPositions()
{
    // The next layout on the same thread overwrites these, so results that must last belong in the
    // caller's own vector.
    thread_local std::vector<Point> positions;
    return positions;
}

// Where a laid-out line starts in its text and how wide it is.
struct LineExtent
{
    int begin;
    int width;
};

std::vector<LineExtent>& threadLines()
{
    thread_local std::vector<LineExtent> lines;
    return lines;
}

// The largest cell side, height, spacing, offset or width a descriptor may give, either sign:
// no glyph grid holds cells that large.
constexpr int MaxMetric = 1024;

// With sides up to 1024, the largest cell origin is 255 * 1024 = 261120, in a texture one column
// wide, which is far from overflowing an int.
void checkMetric(const ZRMLNode& fontNode, const char* key, int value)
{
    if(value < -MaxMetric || value > MaxMetric)
        throw ZRMLException(fontNode, fmt::format("{} must lie within -{}..{}", key, MaxMetric, MaxMetric));
}

} // namespace

// The order matters: keys are read and checked, glyph sizes are set, special characters are
// overridden, and only then are texture rectangles and advances derived from those sizes.
void BitmapFont::load(const ZRMLNodePtr& fontNode)
{
    const ZRMLNodePtr textureNode = fontNode->at("texture");
    const std::string file = stdext::resolve_path(textureNode->value<std::string>(), textureNode->source());
    const Size cell = fontNode->valueAt<Size>("glyph-size");
    const int spaceWidth = fontNode->valueAt<int>("space-width", cell.width());
    m_glyphHeight = fontNode->valueAt<int>("height");
    m_yOffset = fontNode->valueAt<int>("y-offset", 0);
    m_firstGlyph = fontNode->valueAt<int>("first-glyph", 32);
    m_glyphSpacing = fontNode->valueAt<Size>("spacing", Size(0, 0));

    // Cell sizes are divisors below and the first glyph indexes the 256-entry tables.
    if(cell.width() <= 0 || cell.height() <= 0)
        throw ZRMLException(*fontNode, "glyph-size must be positive");
    if(m_glyphHeight <= 0)
        throw ZRMLException(*fontNode, "height must be positive");
    if(m_firstGlyph < 0 || m_firstGlyph >= GlyphCount)
        throw ZRMLException(*fontNode, "first-glyph must lie within 0..255");
    // The cells' places and the text's positions are sums of these.
    for(const auto& [key, value] : {std::pair{"glyph-size", std::max(cell.width(), cell.height())}, {"height", m_glyphHeight},
                                    {"space-width", spaceWidth}, {"y-offset", m_yOffset},
                                    {"spacing", m_glyphSpacing.width()}, {"spacing", m_glyphSpacing.height()}})
        checkMetric(*fontNode, key, value);

    m_texture = g_textures.getTexture(file, false);
    // Without a texture the glyph tables stay as they were, and clipGlyphs emits nothing for this
    // font.
    if(!m_texture)
        return;
    // The OpenGL object is made by the main thread when the texture is first drawn, so fonts
    // may be loaded on the processing thread.
    const int columns = m_texture->getWidth() / cell.width();
    // Zero columns would make the modulo and division below divide by zero.
    if(columns <= 0)
        throw ZRMLException(*fontNode, "the font texture is narrower than one glyph cell");

    if(const ZRMLNodePtr fixed = fontNode->get("fixed-glyph-width")) {
        const int width = fixed->value<int>();
        checkMetric(*fontNode, "fixed-glyph-width", width);
        for(int c = m_firstGlyph; c < GlyphCount; ++c)
            m_glyphsSize[c] = Size(width, m_glyphHeight);
    } else
        measureInkWidths(file, cell);

    // A space has no ink, so measuring gives it the full cell width; the descriptor's width
    // replaces that here.
    m_glyphsSize[32].setWidth(spaceWidth);
    m_glyphsSize[127].setWidth(1);
    // The newline usually lies below the first glyph and so has no size yet, hence both width and
    // height are set.
    m_glyphsSize[10] = Size(1, m_glyphHeight);

    for(int c = m_firstGlyph; c < GlyphCount; ++c) {
        // Cells run row by row from the first glyph. With first glyph 32, 16 columns and 16x16
        // cells, 'A' (65) has index 33, so column 1, row 2, and starts at (16, 32).
        const int index = c - m_firstGlyph;
        const int x = (index % columns) * cell.width();
        const int y = (index / columns) * cell.height();
        m_glyphsTextureCoords[c] = Rect(x, y, m_glyphsSize[c].width(), m_glyphHeight);
        m_glyphsOffset[c] = Point(0, 0);
        m_glyphsAdvance[c] = m_glyphsSize[c].width();
    }
}

// A glyph is as wide as its last inked column; an empty cell keeps the whole cell width.
void BitmapFont::measureInkWidths(const std::string& file, const Size& cell)
{
    // The pixels are read from a separately loaded image. If that fails, the sizes stay as they
    // were and load() goes on with them.
    const ImagePtr image = Image::load(file);
    if(!image)
        return;
    const int columns = image->getWidth() / cell.width();
    if(columns <= 0)
        return;
    const int bpp = image->getBpp();
    for(int c = m_firstGlyph; c < GlyphCount; ++c) {
        const int index = c - m_firstGlyph;
        const int x0 = (index % columns) * cell.width();
        const int y0 = (index / columns) * cell.height();
        int width = cell.width();
        // Only what lies inside the picture can hold ink.
        const int right = std::min(x0 + cell.width(), image->getWidth());
        const int bottom = std::min(y0 + m_glyphHeight, image->getHeight());
        for(int x = x0; x < right; ++x) {
            for(int y = y0; y < bottom; ++y) {
                // Ink means a nonzero fourth byte, so images without four bytes per pixel keep the
                // full cell width for each glyph.
                if(bpp == 4 && image->getPixel(x, y)[3] != 0) {
                    // The break ends only this column; later columns are still scanned, so the
                    // rightmost inked one wins. Ink last found in column 5 of the cell gives width
                    // 6.
                    width = x - x0 + 1;
                    break;
                }
            }
        }
        m_glyphsSize[c] = Size(width, m_glyphHeight);
    }
}

// Positions are relative to the text box and leave out the y offset, which counts only towards the
// box height. Slots of control bytes are not written and may hold values from an earlier text, so
// readers must skip them as clipGlyphs does.
void BitmapFont::calculateGlyphsPositions(std::string_view text, int align, std::vector<Point>& positions,
                                          Size* box) const
{
    const int length = int(text.size());
    if(length == 0) {
        // Empty text still has the height of one line, and the positions are left untouched.
        if(box)
            *box = Size(0, m_yOffset + m_glyphHeight);
        return;
    }
    // The vector grows but never shrinks, so its size says nothing about the text's length.
    if(positions.size() < text.size())
        positions.resize(std::max(text.size(), MinPositionsCapacity));

    // One pass places every line from its left edge and measures it: the spacing after a line's
    // last glyph does not count. Aligned lines are then shifted by what their width leaves over.
    const int spacingWidth = m_glyphSpacing.width();
    const int lineHeight = m_glyphHeight + m_glyphSpacing.height();
    const int* const advances = m_glyphsAdvance.data();
    const auto* const bytes = reinterpret_cast<const uint8_t*>(text.data());
    Point* const placed = positions.data();
    std::vector<LineExtent>& lines = threadLines();
    lines.clear();
    int boxWidth = 0;
    int lineBegin = 0;
    int x = 0;
    int y = 0;
    // Taken by value, so that the running position stays out of memory.
    auto endLine = [&lines, &boxWidth, bytes, spacingWidth](int begin, int end, int right) {
        // Advances 5 and 6 with spacing 1 bring x to 13, and the line is 12 wide. An empty line
        // has no spacing to take off.
        const int width = end > begin && bytes[end - 1] > 31 ? right - spacingWidth : right;
        lines.push_back({begin, width});
        boxWidth = std::max(boxWidth, width);
    };
    for(int i = 0; i < length; ++i) {
        const uint8_t c = bytes[i];
        if(c > 31) {
            placed[i] = Point(x, y);
            x += advances[c] + spacingWidth;
        } else if(c == '\n') {
            // The newline itself belongs to neither line: this one ends before it and the next
            // begins after it.
            endLine(lineBegin, i, x);
            lineBegin = i + 1;
            x = 0;
            y += lineHeight;
        }
    }
    // The last line has no newline to close it. After a trailing newline this adds an empty line,
    // which counts towards the box height.
    endLine(lineBegin, length, x);

    if(align & (Fw::AlignRight | Fw::AlignHorizontalCenter)) {
        for(std::size_t line = 0; line < lines.size(); ++line) {
            // The widest line gets 0 and stays put. In a box 15 wide, a line of 10 leaves 5: right
            // alignment shifts it by 5, centring by 2.
            const int left = boxWidth - lines[line].width;
            const int shift = (align & Fw::AlignRight) ? left : left / 2;
            if(shift == 0)
                continue;
            // The byte before the next line's begin is the newline, so the range stops there.
            const int end = line + 1 < lines.size() ? lines[line + 1].begin - 1 : length;
            for(int i = lines[line].begin; i < end; ++i)
                if(bytes[i] > 31)
                    placed[i].x += shift;
        }
    }
    // y is the top of the last line. With height 14, vertical spacing 2 and no offset, two lines
    // give 16 + 14 = 30.
    if(box)
        *box = Size(boxWidth, m_yOffset + m_glyphHeight + y);
}

Size BitmapFont::calculateTextBoxSize(std::string_view text) const
{
    Size box;
    // Any alignment would do, since lines are shifted only after the box width is known.
    calculateGlyphsPositions(text, Fw::AlignTopLeft, threadPositions(), &box);
    return box;
}

// Moves the whole box within the screen rectangle; the lines were already aligned to each other
// inside the box. For right alignment in a width of 100, a box of 40 shifts by 60, and a 30-wide
// line already moved by 10 starts at 70 and ends at 99.
template<typename Emit>
void BitmapFont::clipGlyphs(std::string_view text, const Size& box, int align, const Rect& screenRect,
                            const std::vector<Point>& positions, Emit&& emit) const
{
    // Rectangle edges are inclusive, so one of zero width has its right edge just left of its left
    // edge and is rejected here.
    if(!m_texture || screenRect.right() < screenRect.left() || screenRect.bottom() < screenRect.top())
        return;

    int yShift = 0, xShift = 0;
    if(align & Fw::AlignBottom)
        yShift = screenRect.height() - box.height();
    else if(align & Fw::AlignVerticalCenter)
        yShift = (screenRect.height() - box.height()) / 2;
    if(align & Fw::AlignRight)
        xShift = screenRect.width() - box.width();
    else if(align & Fw::AlignHorizontalCenter)
        xShift = (screenRect.width() - box.width()) / 2;

    // Positions made for a shorter text limit the loop instead of being read past their end.
    const std::size_t length = std::min(text.size(), positions.size());
    for(std::size_t i = 0; i < length; ++i) {
        const uint8_t c = uint8_t(text[i]);
        if(c <= 31)
            continue;
        const int w = m_glyphsSize[c].width();
        const int h = m_glyphsSize[c].height();
        if(w <= 0 || h <= 0)
            continue;
        const int left = xShift + positions[i].x + m_glyphsOffset[c].x;
        const int top = yShift + positions[i].y + m_glyphsOffset[c].y;
        // Glyphs wholly left of or above the rectangle are dropped before any cutting, so the cuts
        // below always leave at least one pixel.
        if(top + h - 1 < 0 || left + w - 1 < 0)
            continue;

        Rect src = m_glyphsTextureCoords[c];
        // left is negative here, so subtracting it moves the source edge inwards. A glyph 8 wide
        // at -3 loses 3 source columns and covers screen columns 0 to 4, so both sides keep 5
        // pixels and nothing is stretched.
        if(left < 0)
            src.setLeft(src.left() - left);
        if(top < 0)
            src.setTop(src.top() - top);

        Rect dest(Point(screenRect.left() + std::max(left, 0), screenRect.top() + std::max(top, 0)),
                  Point(screenRect.left() + left + w - 1, screenRect.top() + top + h - 1));
        if(dest.right() < screenRect.left() || screenRect.right() < dest.left() || dest.bottom() < screenRect.top()
           || screenRect.bottom() < dest.top())
            continue;
        // What sticks out beyond the far edges is cut from both rectangles by the same amount,
        // again keeping the scale at one to one.
        if(dest.bottom() > screenRect.bottom()) {
            src.setBottom(src.bottom() - (dest.bottom() - screenRect.bottom()));
            dest.setBottom(screenRect.bottom());
        }
        if(dest.right() > screenRect.right()) {
            src.setRight(src.right() - (dest.right() - screenRect.right()));
            dest.setRight(screenRect.right());
        }
        // The byte index goes along so that a callback can tell which colour range the glyph
        // belongs to; indices come in increasing order.
        emit(i, dest, src);
    }
}

std::vector<GlyphQuad> BitmapFont::getDrawTextCoords(std::string_view text, const Size& box, int align,
                                                     const Rect& screenRect, const std::vector<Point>& positions) const
{
    std::vector<GlyphQuad> quads;
    clipGlyphs(text, box, align, screenRect, positions,
               [&](std::size_t, const Rect& dest, const Rect& src) { quads.emplace_back(dest, src); });
    return quads;
}

void BitmapFont::drawText(std::string_view text, const Rect& screenRect, const Color& color, int align) const
{
    std::vector<Point>& positions = threadPositions();
    Size box;
    calculateGlyphsPositions(text, align, positions, &box);
    clipGlyphs(text, box, align, screenRect, positions, [&](std::size_t, const Rect& dest, const Rect& src) {
        // The source rectangle stays relative to the font texture, which is passed with it; the
        // buffer-filling methods add the atlas offset themselves.
        g_drawPool.addTexturedRect(dest, m_texture, src, color);
    });
}

const AtlasRegion* BitmapFont::getAtlasRegion() const
{
    const DrawPool* pool = g_drawPool.getCurrentPool();
    if(!m_texture || !pool || !pool->getAtlas())
        return nullptr;
    const AtlasRegion* region = m_texture->getAtlasRegion(pool->getAtlas()->getSlot());
    // The acquire load comes before callers read the region's coordinates, so values written
    // before a releasing store of the flag are visible to them.
    return region && region->enabled.load(std::memory_order_acquire) ? region : nullptr;
}

void BitmapFont::fillTextCoords(CoordsBuffer& coords, std::string_view text, const Size& box, int align,
                                const Rect& screenRect, const std::vector<Point>& positions) const
{
    coords.clear();
    const AtlasRegion* region = getAtlasRegion();
    clipGlyphs(text, box, align, screenRect, positions, [&](std::size_t, const Rect& dest, Rect src) {
        // Atlas coordinates are stored in the buffer, so it fits only the pool that was current
        // when it was filled. Without a region they stay relative to the font texture.
        if(region)
            src.translate(region->x, region->y);
        coords.addRect(dest, src);
    });
}

void BitmapFont::fillTextColorCoords(std::vector<std::pair<Color, CoordsBufferPtr>>& out, std::string_view text,
                                     const TextColorRanges& colors, const Size& box, int align,
                                     const Rect& screenRect, const std::vector<Point>& positions) const
{
    out.clear();
    if(colors.empty())
        return;
    const AtlasRegion* region = getAtlasRegion();
    std::size_t range = 0;
    // Glyphs before the first range's start also take the first colour.
    Color current = colors.front().second;
    // One buffer per distinct colour, found by linear search: red, blue, red gives two buffers,
    // with the second red added to the first. The result follows the order in which colours first
    // appear among visible glyphs.
    auto bufferFor = [&](const Color& color) -> CoordsBuffer& {
        for(auto& [known, buffer] : out)
            if(known.rgba() == color.rgba())
                return *buffer;
        return *out.emplace_back(color, std::make_shared<CoordsBuffer>()).second;
    };
    clipGlyphs(text, box, align, screenRect, positions, [&](std::size_t index, const Rect& dest, Rect src) {
        // A loop, because control bytes and clipped glyphs are not emitted and several range
        // starts may have been passed since the last call. With ranges at 0, 5 and 9, a jump from
        // glyph 3 to glyph 10 passes two starts and ends on the third colour.
        while(range < colors.size() && std::size_t(colors[range].first) <= index)
            current = colors[range++].second;
        if(region)
            src.translate(region->x, region->y);
        bufferFor(current).addRect(dest, src);
    });
}
