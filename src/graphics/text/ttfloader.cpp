/*
 * Turns a font file into a BitmapFont whose glyphs lie in one texture of 16 x 16 equal cells. load
 * checks that init has run, bounds the sizes and calls loadFace, which finds and reads the file,
 * opens it with FreeType and goes over the characters twice: once to measure them and size the
 * cells, once to draw them. With an outline, the stroked border is drawn first and the white glyph
 * over it. The metrics are then converted to offsets from the top of the line and stored in the
 * font. The FreeType library handle is shared by all loads, and no face outlives its load.
 */
#include "graphics/text/ttfloader.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/text/stringutils.h"
#include "graphics/image/image.h"
#include "graphics/texture/texture.h"

namespace {

FT_Library g_library = nullptr;
bool g_initialized = false;

// Codes below 32 are neither measured nor drawn, so their metrics stay zero.
constexpr int FirstRendered = 32;
constexpr int GridColumns = 16;

struct Metrics
{
    int width{0}, rows{0}, left{0}, top{0}, advance{0};
};

// Owns the face, the stroker and the file bytes of one load.
struct LoadState
{
    // FreeType reads a memory face from this buffer without copying it, so the bytes must outlive
    // the face. They do: the destructor's body releases the face before the members are destroyed.
    std::string bytes;
    FT_Face face{nullptr};
    FT_Stroker stroker{nullptr};
    ~LoadState()
    {
        if(stroker)
            FT_Stroker_Done(stroker);
        if(face)
            FT_Done_Face(face);
    }
};

// The glyph slot's outside border as a bitmap glyph, or null; the caller frees it.
FT_BitmapGlyph strokedGlyph(FT_GlyphSlot slot, FT_Stroker stroker)
{
    FT_Glyph glyph = nullptr;
    if(FT_Get_Glyph(slot, &glyph) != 0)
        return nullptr;
    // On success FreeType frees the old glyph and stores the new one in the same variable; on
    // failure the old glyph still belongs to this function, so each error path frees it. Working
    // on a copy from FT_Get_Glyph leaves the slot's outline usable for the plain glyph.
    if(FT_Glyph_StrokeBorder(&glyph, stroker, false, true) != 0) {
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    if(glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, nullptr, true) != 0) {
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    if(glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        FT_Done_Glyph(glyph);
        return nullptr;
    }
    return reinterpret_cast<FT_BitmapGlyph>(glyph);
}

const uint8_t* bitmapRow(const FT_Bitmap& bitmap, int row)
{
    const int pitch = bitmap.pitch;
    if(pitch >= 0)
        return bitmap.buffer + std::ptrdiff_t(row) * pitch;
    // With a negative pitch the bottom row comes first in memory. For 10 rows and a pitch of -12,
    // row 0 starts at byte 108 and row 9 at byte 0.
    return bitmap.buffer + std::ptrdiff_t(int(bitmap.rows) - row - 1) * -pitch;
}

// Source-over blending for colours that are not premultiplied by alpha, which is why the sum is
// divided by the resulting alpha. On a zeroed pixel d is 0 and out equals s, so the source colour
// is kept unmixed and only alpha carries the coverage.
void compositeOver(uint8_t* dst, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    if(a == 0)
        return;
    const double s = a / 255.0;
    const double d = dst[3] / 255.0;
    const double out = (1.0 - s) * d + s;
    if(out <= 0) {
        std::fill(dst, dst + 4, uint8_t(0));
        return;
    }
    auto channel = [&](uint8_t dstValue, uint8_t srcValue) {
        const double value = ((dstValue / 255.0) * d * (1.0 - s) + (srcValue / 255.0) * s) / out * 255.0;
        return uint8_t(std::clamp(value, 0.0, 255.0));
    };
    dst[0] = channel(dst[0], r);
    dst[1] = channel(dst[1], g);
    dst[2] = channel(dst[2], b);
    dst[3] = uint8_t(std::clamp(out * 255.0, 0.0, 255.0));
}

uint8_t channelByte(float value)
{
    return uint8_t(int(value * 255.0f) & 0xff);
}

// Renders the characters into a zeroed RGBA grid of 16 x 16 cells.
class GlyphGrid
{
public:
    GlyphGrid(int cellWidth, int cellHeight)
        : m_cellWidth(cellWidth), m_cellHeight(cellHeight),
          m_image(std::make_shared<Image>(Size(cellWidth * GridColumns, cellHeight * GridColumns), 4))
    {
        std::fill(m_image->getPixels().begin(), m_image->getPixels().end(), uint8_t(0));
    }

    // The low four bits choose the column and the rest the row: code 65 lies in column 1, row 4,
    // which for cells of 14 x 20 is the point (14, 80).
    Point cellOrigin(int c) const { return Point(m_cellWidth * (c & 15), m_cellHeight * (c >> 4)); }
    const ImagePtr& image() const { return m_image; }

    // The bitmap at origin, limited to width x rows; plain coverage, zero included.
    void copyPlain(const FT_Bitmap& bitmap, const Point& origin, int width, int rows)
    {
        if(!bitmap.buffer || bitmap.pitch == 0)
            return;
        const int h = std::min(rows, int(bitmap.rows));
        // A row holds as many bytes as the absolute pitch, so that bounds the read as well as the
        // bitmap's width.
        const int w = std::min({std::abs(bitmap.pitch), int(bitmap.width), width});
        for(int j = 0; j < h; ++j) {
            const uint8_t* row = bitmapRow(bitmap, j);
            for(int k = 0; k < w; ++k) {
                uint8_t* p = pixel(origin.x + k, origin.y + j);
                if(!p)
                    continue;
                // Colour is white even at zero coverage; the glyph's shape is in the alpha channel
                // alone.
                p[0] = p[1] = p[2] = 255;
                p[3] = row[k];
            }
        }
    }

    // Coverage scaled by the colour's alpha, composited over what is there.
    void compositeBitmap(const FT_Bitmap& bitmap, const Point& origin, const Point& source, int width, int rows,
                         uint8_t r, uint8_t g, uint8_t b, int alpha)
    {
        if(!bitmap.buffer || bitmap.pitch == 0)
            return;
        // Rows and columns skipped by source are no longer available, so they come off the limits;
        // a negative result just leaves the loops empty.
        const int h = std::min(rows, int(bitmap.rows) - source.y);
        const int w = std::min({width, std::abs(bitmap.pitch) - source.x, int(bitmap.width) - source.x});
        for(int j = 0; j < h; ++j) {
            const uint8_t* row = bitmapRow(bitmap, source.y + j);
            for(int k = 0; k < w; ++k) {
                const int coverage = row[source.x + k];
                // Adding 127 rounds to the nearest value: alpha 128 at coverage 255 stays 128, and
                // alpha 255 returns the coverage unchanged.
                const int a = (alpha * coverage + 127) / 255;
                if(uint8_t* p = pixel(origin.x + k, origin.y + j); p && a != 0)
                    compositeOver(p, r, g, b, uint8_t(a));
            }
        }
    }

private:
    uint8_t* pixel(int x, int y)
    {
        if(x < 0 || y < 0 || x >= m_image->getWidth() || y >= m_image->getHeight())
            return nullptr;
        return m_image->getPixelData() + (std::size_t(y) * m_image->getWidth() + x) * 4;
    }

    int m_cellWidth;
    int m_cellHeight;
    ImagePtr m_image;
};

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Expects an initialized library and sizes already bounded by load. Errors before the glyph passes
// return null, except that a missing stroker falls back to a font without outline; a single glyph
// that fails is skipped.
BitmapFontPtr loadFace(const std::string& file, int size, int strokeWidth, const Color& strokeColor)
{
    const std::string path = TTFLoader::findFontFile(file);
    if(path.empty()) {
        g_logger.errorFormatted("TTF font file not found: {} (searched in /data/fonts/ and other locations)", file);
        return nullptr;
    }
    LoadState state;
    state.bytes = g_resources.readFileContents(path);
    if(state.bytes.empty()) {
        g_logger.error("Failed to read TTF file: " + file);
        return nullptr;
    }
    if(FT_New_Memory_Face(g_library, reinterpret_cast<const FT_Byte*>(state.bytes.data()), FT_Long(state.bytes.size()),
                          0, &state.face) != 0) {
        state.face = nullptr;
        g_logger.error("Failed to load TTF font: " + file);
        return nullptr;
    }
    // A width of 0 tells FreeType to use the height for both.
    if(FT_Set_Pixel_Sizes(state.face, 0, FT_UInt(size)) != 0) {
        g_logger.error("Failed to set font size: " + file);
        return nullptr;
    }

    auto font = std::make_shared<BitmapFont>(TTFLoader::fontName(file, size, strokeWidth, strokeColor));
    if(strokeWidth > 0) {
        if(FT_Stroker_New(g_library, &state.stroker) != 0) {
            state.stroker = nullptr;
            g_logger.error("Failed to create FreeType stroker");
            strokeWidth = 0;
        } else
            FT_Stroker_Set(state.stroker, FT_Fixed(strokeWidth) * 64, FT_STROKER_LINECAP_ROUND,
                           FT_STROKER_LINEJOIN_ROUND, 0);
    }
    const bool outline = strokeWidth > 0;
    FT_GlyphSlot slot = state.face->glyph;

    // A glyph far larger than the pixel size (a forged outline or em size) would make FreeType's
    // bitmap and the grid of 16 x 16 cells take gigabytes: such glyphs are left out.
    const int maxSide = 2 * size + 2 * strokeWidth + 2;
    // For size 12 and stroke 2 the limit is 24 + 4 + 2 = 30 pixels per side.
    const auto oversized = [maxSide](long width, long rows) { return width > maxSide || rows > maxSide; };
    int leftOut = 0;
    std::array<Metrics, BitmapFont::GlyphCount> metrics{};
    int maxWidth = 0, maxRows = 0;
    for(int c = FirstRendered; c < BitmapFont::GlyphCount; ++c) {
        if(FT_Load_Char(state.face, FT_ULong(c), FT_LOAD_DEFAULT) != 0)
            continue;
        // The slot's metrics are in 1/64 pixel. Testing them before rendering spares FreeType the
        // large bitmap; the second test below covers the size actually rendered, border included.
        if(oversized(slot->metrics.width >> 6, slot->metrics.height >> 6)) {
            ++leftOut;
            continue;
        }
        Metrics m;
        // Adding 32 rounds 1/64 units to the nearest pixel: 650 gives 10 and 672 gives 11. An
        // outline widens the step by the stroke width once, not on both sides.
        m.advance = int((slot->advance.x + 32) >> 6) + (outline ? strokeWidth : 0);
        if(outline) {
            FT_BitmapGlyph glyph = strokedGlyph(slot, state.stroker);
            if(!glyph)
                continue;
            m.width = int(glyph->bitmap.width);
            m.rows = int(glyph->bitmap.rows);
            m.left = glyph->left;
            m.top = glyph->top;
            FT_Done_Glyph(reinterpret_cast<FT_Glyph>(glyph));
        } else if(FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            m.width = int(slot->bitmap.width);
            m.rows = int(slot->bitmap.rows);
            m.left = slot->bitmap_left;
            m.top = slot->bitmap_top;
        }
        if(oversized(m.width, m.rows)) {
            ++leftOut;
            continue;
        }
        // Characters that were skipped above keep zero metrics, and the drawing pass passes over
        // them for that reason.
        metrics[c] = m;
        maxWidth = std::max(maxWidth, m.width);
        maxRows = std::max(maxRows, m.rows);
    }

    if(leftOut > 0)
        g_logger.warningFormatted("TTF font {}: {} glyphs larger than {} pixels are left out", file, leftOut, maxSide);

    // Glyphs are drawn from the cell's corner, so the two extra pixels leave a gap on the right
    // and below that separates neighbours in the smoothed texture. They also keep the image from
    // being empty when no glyph was measured.
    const int cellWidth = maxWidth + 2;
    const int cellHeight = maxRows + 2;
    GlyphGrid grid(cellWidth, cellHeight);
    std::array<Rect, BitmapFont::GlyphCount> rects{};
    const int strokeAlpha = channelByte(strokeColor.aF());
    for(int c = FirstRendered; c < BitmapFont::GlyphCount; ++c) {
        const Metrics& m = metrics[c];
        // The slot holds one glyph at a time, so each character must be loaded again after the
        // measuring pass.
        if(m.width == 0 || m.rows == 0 || FT_Load_Char(state.face, FT_ULong(c), FT_LOAD_DEFAULT) != 0)
            continue;
        const Point origin = grid.cellOrigin(c);
        rects[c] = Rect(origin, Size(m.width, m.rows));
        if(!outline) {
            if(FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0)
                grid.copyPlain(slot->bitmap, origin, m.width, m.rows);
            continue;
        }
        // The border has to be taken before FT_Render_Glyph, which replaces the outline in the
        // slot with a bitmap.
        FT_BitmapGlyph border = strokedGlyph(slot, state.stroker);
        if(!border)
            continue;
        grid.compositeBitmap(border->bitmap, origin, Point(0, 0), m.width, m.rows, channelByte(strokeColor.rF()),
                             channelByte(strokeColor.gF()), channelByte(strokeColor.bF()), strokeAlpha);
        if(FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            // The plain glyph sits on the outline where their bitmaps' edges say.
            const int dx = std::max(0, slot->bitmap_left - m.left);
            // Left grows to the right and top grows upwards, so the two differences are taken in
            // opposite order. A border at left -1, top 12 and a glyph at left 1, top 10 give an
            // offset of 2 both ways.
            const int dy = std::max(0, m.top - slot->bitmap_top);
            // Nonzero only where the plain glyph reaches beyond the border's left or top edge;
            // that part is cut off so drawing stays within the measured rectangle.
            const Point source(std::max(0, m.left - slot->bitmap_left), std::max(0, slot->bitmap_top - m.top));
            grid.compositeBitmap(slot->bitmap, Point(origin.x + dx, origin.y + dy), source, m.width - dx, m.rows - dy,
                                 255, 255, 255, 255);
        }
        FT_Done_Glyph(reinterpret_cast<FT_Glyph>(border));
    }

    auto texture = std::make_shared<Texture>(grid.image(), false, false);
    texture->setSmooth(true);
    font->setTexture(texture);

    const int ascender = int(state.face->size->metrics.ascender >> 6);
    const int lineHeight = int(state.face->size->metrics.height >> 6);
    int minTop = 0, maxBottom = 0;
    for(int c = FirstRendered; c < BitmapFont::GlyphCount; ++c) {
        if(metrics[c].rows <= 0)
            continue;
        // Measured downwards from the ascender line, so a negative minTop means a glyph rises
        // above it. With ascender 10, a glyph with top 12 and 16 rows spans -2 to 14. If it is the
        // only one and the line height is 14, the glyph height becomes 16, yOffset 2 and baseline
        // 12, which puts its top at 0.
        minTop = std::min(minTop, ascender - metrics[c].top);
        maxBottom = std::max(maxBottom, ascender - metrics[c].top + metrics[c].rows);
    }
    const int glyphHeight = std::max(lineHeight, maxBottom - minTop);
    const int yOffset = minTop < 0 ? -minTop : 0;
    const int baseline = ascender + yOffset;
    font->setMetrics(glyphHeight, FirstRendered, yOffset, Size(0, 0));

    for(int c = 0; c < BitmapFont::GlyphCount; ++c) {
        const Metrics& m = metrics[c];
        const Point offset = m.rows > 0 ? Point(m.left, baseline - m.top) : Point(0, 0);
        int advance = 0;
        // A glyph without an advance steps by its bitmap width plus any positive left bearing;
        // with neither, the advance stays 0.
        if(m.advance >= 1)
            advance = m.advance;
        else if(m.width >= 1)
            advance = m.width + std::max(m.left, 0);
        font->setGlyph(uint8_t(c), rects[c], Size(m.width, m.rows), offset, advance);
    }
    // These three calls must follow the loop, as they replace what it stored. The space gets no
    // size but keeps its advance, or a third of the pixel size if it has none: 4 for size 12.
    const int spaceAdvance = font->getGlyphAdvance(32) < 1 ? size / 3 : font->getGlyphAdvance(32);
    font->setGlyph(32, rects[32], Size(0, 0), Point(0, 0), spaceAdvance);
    font->setGlyph(127, rects[127], Size(1, font->getGlyphSize(127).height()), font->getGlyphOffset(127), 1);
    // The line feed takes no advance but has the full glyph height.
    font->setGlyph(10, rects[10], Size(1, glyphHeight), font->getGlyphOffset(10), 0);
    return font;
}

} // namespace

// Repeated calls do nothing once it has succeeded; after a failure the flag stays false, so a
// later call tries again.
void TTFLoader::init()
{
    if(g_initialized)
        return;
    if(FT_Init_FreeType(&g_library) != 0) {
        g_library = nullptr;
        g_logger.error("Failed to initialize FreeType library");
        return;
    }
    g_initialized = true;
}

void TTFLoader::terminate()
{
    if(!g_initialized)
        return;
    FT_Done_FreeType(g_library);
    g_library = nullptr;
    g_initialized = false;
}

bool TTFLoader::isInitialized()
{
    return g_initialized;
}

int TTFLoader::boundedPixelSize(int pixelSize)
{
    return std::clamp(pixelSize, MinPixelSize, MaxPixelSize);
}

int TTFLoader::boundedStrokeWidth(int strokeWidth)
{
    return std::clamp(strokeWidth, 0, MaxStrokeWidth);
}

// Cuts at the last dot and then behind the last slash of either kind: "fonts/Some.Bold.ttf" gives
// "Some.Bold".
std::string_view TTFLoader::familyOf(std::string_view file)
{
    if(const std::size_t dot = file.rfind('.'); dot != std::string_view::npos)
        file = file.substr(0, dot);
    if(const std::size_t slash = file.find_last_of("/\\"); slash != std::string_view::npos)
        file = file.substr(slash + 1);
    return file;
}

std::string TTFLoader::fontName(const std::string& file, int pixelSize, int strokeWidth, const Color& strokeColor)
{
    // The outline and its colour enter the name only when there is a stroke: family "Some" at size
    // 12 is "Some_12", and with an opaque black outline of 2 it is "Some_12_s2_000000ff". Variants
    // of one file can therefore be loaded side by side.
    std::string name = fmt::format("{}_{}", familyOf(file), pixelSize);
    if(strokeWidth > 0)
        name += fmt::format("_s{}_{:02x}{:02x}{:02x}{:02x}", strokeWidth, channelByte(strokeColor.rF()),
                            channelByte(strokeColor.gF()), channelByte(strokeColor.bF()),
                            channelByte(strokeColor.aF()));
    return name;
}

std::string TTFLoader::findFontFile(const std::string& file)
{
    std::string name = file;
    // The lowered copy serves only the extension test; the search keeps the given spelling. "Some"
    // is tried as "Some.ttf" and then in the two font folders, while a name starting with a slash
    // is tried only as it stands.
    const std::string lowered = lower(name);
    if(!endsWith(lowered, ".ttf") && !endsWith(lowered, ".otf"))
        name += ".ttf";
    std::vector<std::string> candidates{name};
    if(!name.starts_with("/")) {
        candidates.push_back("/data/fonts/ttf/" + name);
        candidates.push_back("data/fonts/ttf/" + name);
    }
    for(const std::string& candidate : candidates)
        if(g_resources.fileExists(candidate))
            return candidate;
    return {};
}

BitmapFontPtr TTFLoader::load(const std::string& file, int pixelSize, int strokeWidth, const Color& strokeColor)
{
    if(!g_initialized) {
        g_logger.error("FreeType library not initialized. Call TTFLoader::init() first");
        return nullptr;
    }
    // Sizes come from scripts; a huge one would ask for gigabytes of glyph grid.
    const int size = boundedPixelSize(pixelSize);
    const int stroke = boundedStrokeWidth(strokeWidth);
    if(size != pixelSize || stroke != strokeWidth)
        g_logger.warningFormatted("TTF font {}: size {} and outline {} kept within {}..{} and 0..{}", file, pixelSize,
                                  strokeWidth, MinPixelSize, MaxPixelSize, MaxStrokeWidth);
    // Exceptions derived from std::exception end here as a null font, and LoadState has released
    // the face and stroker by then.
    try {
        return loadFace(file, size, stroke, strokeColor);
    } catch(const std::exception& e) {
        g_logger.error("Exception loading TTF font " + file + ": " + e.what());
        return nullptr;
    }
}
