/*
 * Splits a text into lines by copying it character by character into a new string and adding line
 * feeds where the next character would pass the maximum width. wrapText decodes and measures each
 * character, while a Wrapper holds the output, the current line's width and the latest place where
 * that line may break. That place can lie several characters back, so a break is often inserted
 * behind text already written, and the remainder carries its width to the new line. Colour range
 * starts move along with inserted bytes.
 */
#include <algorithm>

#include "graphics/text/bitmapfont.h"

namespace {

struct DecodedChar
{
    uint32_t code;
    int length;
};

// A lead byte takes its continuation bytes only when they are all there; anything else is one
// character whose code is the byte, so a cut sequence never reads past the text.
DecodedChar decodeAt(std::string_view text, std::size_t i)
{
    const uint8_t lead = uint8_t(text[i]);
    int length = 1;
    uint32_t code = lead;
    if((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else if((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
    }
    if(length == 1 || i + length > text.size())
        return {lead, 1};
    // Each continuation byte adds its low six bits: E4 B8 AD starts as 4, becomes 0x138 and ends
    // as 0x4E2D.
    for(int k = 1; k < length; ++k)
        code = (code << 6) | (uint8_t(text[i + k]) & 0x3F);
    return {code, length};
}

// The unified ideographs and their extension A, the kana and the Hangul syllables: the scripts
// whose characters may end a line anywhere unless the owner keeps them together.
bool isCJK(uint32_t code)
{
    return (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x3040 && code <= 0x30FF)
        || (code >= 0xAC00 && code <= 0xD7AF);
}

constexpr int NoBreak = -1;

// The state of one wrapping pass over a text.
class Wrapper
{
public:
    Wrapper(std::string& out, int maxWidth, const TextWrapOptions& options, TextColorRanges* colors)
        : m_out(out), m_maxWidth(maxWidth), m_options(options), m_colors(colors)
    {
    }

    // An exact fit stays on the line: with a maximum of 100, 90 + 10 passes and 90 + 11 breaks.
    bool exceeds(int width) const { return m_lineWidth + width > m_maxWidth; }
    void add(int width) { m_lineWidth += width; }
    int lineWidth() const { return m_lineWidth; }
    bool hasBreak() const { return m_breakPos != NoBreak; }

    void append(std::string_view bytes) { m_out.append(bytes); }
    void appendInserted(char c)
    {
        shiftColors(m_out.size());
        m_out.push_back(c);
    }
    void newLine()
    {
        appendInserted('\n');
        reset();
    }
    // This line feed comes from the source text, so colour ranges already count it and are not
    // shifted, unlike in newLine.
    void lineFeed()
    {
        m_out.push_back('\n');
        reset();
    }
    void markBreak(int widthAtBreak, bool hyphen)
    {
        m_breakPos = int(m_out.size());
        m_widthAtBreak = widthAtBreak;
        m_hyphenAtBreak = hyphen;
    }

    // Runs before the character that did not fit is appended. With a break position the line feed
    // goes there and only the width behind it remains: a line of 70 with its break at 50 leaves
    // 20. Without one the line ends at the current end of the output, and only there does
    // hyphenate matter.
    void breakLine(bool hyphenate)
    {
        if(!hasBreak()) {
            if(hyphenate && m_options.hyphens == 2)
                appendInserted('-');
            newLine();
            return;
        }
        if(m_hyphenAtBreak) {
            // The hyphen takes the break position itself, so the position moves on by one to put
            // the line feed behind it.
            insertAt(m_breakPos, '-');
            ++m_breakPos;
        }
        insertAt(m_breakPos, '\n');
        m_lineWidth = std::max(m_lineWidth - m_widthAtBreak, 0);
        m_breakPos = NoBreak;
        m_widthAtBreak = 0;
        m_hyphenAtBreak = false;
    }

private:
    // The break position must go too, or the next overflow would insert its line feed into a line
    // that is already finished.
    void reset()
    {
        m_lineWidth = 0;
        m_breakPos = NoBreak;
        m_widthAtBreak = 0;
        m_hyphenAtBreak = false;
    }
    void insertAt(int position, char c)
    {
        shiftColors(std::size_t(position));
        m_out.insert(m_out.begin() + position, c);
    }
    // Ranges starting behind the new byte keep pointing at the same character.
    void shiftColors(std::size_t index)
    {
        if(!m_colors)
            return;
        for(auto& range : *m_colors)
            if(range.first > int(index))
                ++range.first;
    }

    std::string& m_out;
    int m_maxWidth;
    const TextWrapOptions& m_options;
    TextColorRanges* m_colors;
    int m_lineWidth{0};
    int m_breakPos{NoBreak};
    int m_widthAtBreak{0};
    bool m_hyphenAtBreak{false};
};

} // namespace

int BitmapFont::glyphWidth(uint8_t c) const
{
    const int advance = m_glyphsAdvance[c];
    return (advance > 0 ? advance : m_glyphsSize[c].width()) + m_glyphSpacing.width();
}

int BitmapFont::boxWidth(std::string_view bytes) const
{
    return calculateTextBoxSize(bytes).width();
}

std::string BitmapFont::wrapText(std::string_view text, int maxWidth, const TextWrapOptions& options,
                                 TextColorRanges* colors) const
{
    if(text.empty() || maxWidth <= 0)
        return std::string(text);

    std::string out;
    out.reserve(text.size() + text.size() / 8);
    Wrapper wrap(out, maxWidth, options, colors);
    // Affects only the hyphen request: a line without a break position is cut in any case, and
    // breakLine adds the hyphen just when hyphens is 2.
    const bool breakAnywhere = options.wordBreak == 1 || options.wordBreak == 2 || options.overflowWrap == 1;

    for(std::size_t i = 0; i < text.size();) {
        const DecodedChar ch = decodeAt(text, i);
        const std::string_view bytes = text.substr(i, std::size_t(ch.length));
        i += std::size_t(ch.length);

        if(ch.code == '\n') {
            wrap.lineFeed();
        } else if(ch.code == 0xA0 && options.noBreakSpace) {
            // The code arrives either as the single byte A0 or as the pair C2 A0. No break is
            // marked, so the words on both sides stay together while an earlier break exists.
            const int width = ch.length == 1 ? glyphWidth(0xA0) : boxWidth(bytes);
            if(wrap.exceeds(width))
                wrap.breakLine(true);
            wrap.append(bytes);
            wrap.add(width);
        } else if(ch.code == 0x2060 && options.wordJoiner) {
            const int width = boxWidth(bytes);
            if(wrap.exceeds(width))
                wrap.breakLine(true);
            wrap.append(bytes);
            wrap.add(width);
        } else if(ch.code == 0x200B && options.zeroWidthSpace) {
            // The character itself is not copied; all that remains of it is the break position.
            wrap.markBreak(wrap.lineWidth(), false);
        } else if(ch.code == 0xAD && options.softHyphen) {
            wrap.markBreak(wrap.lineWidth(), options.hyphens == 1 || options.hyphens == 2);
        } else if(ch.code == ' ' || ch.code == '\t') {
            const int width = glyphWidth(' ');
            if(!wrap.exceeds(width)) {
                wrap.append(" ");
                // The space is appended first because markBreak takes the output's size as its
                // position, so the space stays at the line's end. With glyphs 10 wide and a
                // maximum of 40, "ab cd" marks position 3 at width 30; d overflows, giving "ab ",
                // a line feed and "cd".
                wrap.markBreak(wrap.lineWidth() + width, false);
                wrap.add(width);
            } else {
                wrap.breakLine(false);
                wrap.append(" ");
                wrap.add(width);
            }
        } else if(ch.code == '-') {
            const int width = glyphWidth('-');
            if(wrap.exceeds(width))
                wrap.breakLine(false);
            wrap.append(bytes);
            wrap.markBreak(wrap.lineWidth() + width, false);
            wrap.add(width);
        } else {
            const int width = ch.code < 256 ? glyphWidth(uint8_t(ch.code)) : boxWidth(bytes);
            // Without a break position the line breaks here, hyphenated only where words may be cut.
            if(wrap.exceeds(width))
                wrap.breakLine(!wrap.hasBreak()
                               && (breakAnywhere || (ch.length >= 2 && isCJK(ch.code) && !options.keepCJK)));
            wrap.append(bytes);
            wrap.add(width);
        }
    }
    return out;
}
