#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/text/color.h"
#include "graphics/alignment.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"

class ZRMLNode;
struct AtlasRegion;

// How wrapText may break lines (filled by the text's owner).
struct TextWrapOptions
{
    int overflowWrap{0}; // 1: a word that does not fit may be broken anywhere
    int wordBreak{0};    // 1 or 2: as overflowWrap 1
    int hyphens{0};      // 0 none, 1 manual (soft hyphens), 2 auto (also at forced breaks)
    bool noBreakSpace{false};
    bool softHyphen{false};
    bool zeroWidthSpace{false};
    bool wordJoiner{false};
    bool keepCJK{false};
};

// (byte index where the colour starts, colour), in increasing index order.
using TextColorRanges = std::vector<std::pair<int, Color>>;
using GlyphQuad = std::pair<Rect, Rect>; // (screen, texture)

// A font drawn from one texture holding up to 256 glyph cells; glyphs are addressed by byte.
class BitmapFont
{
public:
    static constexpr int GlyphCount = 256;

    explicit BitmapFont(std::string name) : m_name(std::move(name)) {}

    // Reads a descriptor's font node; throws ZRMLException on missing or unusable keys.
    void load(const std::shared_ptr<ZRMLNode>& fontNode);

    // One position per byte of the text; box, when given, receives the text box size.
    void calculateGlyphsPositions(std::string_view text, int align, std::vector<Point>& positions,
                                  Size* box = nullptr) const;
    Size calculateTextBoxSize(std::string_view text) const;

    // Records the glyphs into the calling thread's current draw pool.
    void drawText(std::string_view text, const Rect& screenRect, const Color& color = Color::white,
                  int align = Fw::AlignTopLeft) const;

    std::vector<GlyphQuad> getDrawTextCoords(std::string_view text, const Size& box, int align, const Rect& screenRect,
                                             const std::vector<Point>& positions) const;
    void fillTextCoords(CoordsBuffer& coords, std::string_view text, const Size& box, int align,
                        const Rect& screenRect, const std::vector<Point>& positions) const;
    void fillTextColorCoords(std::vector<std::pair<Color, CoordsBufferPtr>>& out, std::string_view text,
                             const TextColorRanges& colors, const Size& box, int align, const Rect& screenRect,
                             const std::vector<Point>& positions) const;

    // UTF-8 aware line wrapping; inserted bytes move the colour ranges behind them.
    std::string wrapText(std::string_view text, int maxWidth, const TextWrapOptions& options,
                         TextColorRanges* colors = nullptr) const;

    // The font texture's region in the current pool's atlas, or null.
    const AtlasRegion* getAtlasRegion() const;

    const std::string& getName() const { return m_name; }
    int getGlyphHeight() const { return m_glyphHeight; }
    int getYOffset() const { return m_yOffset; }
    int getFirstGlyph() const { return m_firstGlyph; }
    const Size& getGlyphSpacing() const { return m_glyphSpacing; }
    const TexturePtr& getTexture() const { return m_texture; }
    const Rect& getGlyphTextureRect(uint8_t c) const { return m_glyphsTextureCoords[c]; }
    const Size& getGlyphSize(uint8_t c) const { return m_glyphsSize[c]; }
    const Point& getGlyphOffset(uint8_t c) const { return m_glyphsOffset[c]; }
    int getGlyphAdvance(uint8_t c) const { return m_glyphsAdvance[c]; }

    // For loaders that build the tables themselves (TrueType).
    void setMetrics(int glyphHeight, int firstGlyph, int yOffset, const Size& spacing)
    {
        m_glyphHeight = glyphHeight;
        m_firstGlyph = firstGlyph;
        m_yOffset = yOffset;
        m_glyphSpacing = spacing;
    }
    void setGlyph(uint8_t c, const Rect& textureRect, const Size& size, const Point& offset, int advance)
    {
        m_glyphsTextureCoords[c] = textureRect;
        m_glyphsSize[c] = size;
        m_glyphsOffset[c] = offset;
        m_glyphsAdvance[c] = advance;
    }
    void setTexture(TexturePtr texture) { m_texture = std::move(texture); }

private:
    // Calls emit(screen, source) for every visible glyph of the text, clipped to screenRect.
    template<typename Emit>
    void clipGlyphs(std::string_view text, const Size& box, int align, const Rect& screenRect,
                    const std::vector<Point>& positions, Emit&& emit) const;
    void measureInkWidths(const std::string& file, const Size& cell);
    int glyphWidth(uint8_t c) const;
    int boxWidth(std::string_view bytes) const;

    std::string m_name;
    int m_glyphHeight{0};
    int m_firstGlyph{0};
    int m_yOffset{0};
    Size m_glyphSpacing;
    TexturePtr m_texture;
    std::array<Rect, GlyphCount> m_glyphsTextureCoords{};
    std::array<Size, GlyphCount> m_glyphsSize{};
    std::array<Point, GlyphCount> m_glyphsOffset{};
    std::array<int, GlyphCount> m_glyphsAdvance{};
};

using BitmapFontPtr = std::shared_ptr<BitmapFont>;
