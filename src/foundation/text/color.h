#pragma once

#include <cstdint>
#include <cstddef>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

// An RGBA colour: four float channels from 0 to 1 and their packed form (red in the lowest byte,
// alpha in the highest), kept in step after every change.
class Color
{
public:
    Color() = default;
    Color(uint32_t rgba) { setRGBA(rgba); }
    Color(int r, int g, int b, int a = 255)
        : m_r(static_cast<uint8_t>(r) / 255.0f), m_g(static_cast<uint8_t>(g) / 255.0f),
          m_b(static_cast<uint8_t>(b) / 255.0f), m_a(static_cast<uint8_t>(a) / 255.0f)
    {
        update();
    }
    Color(float r, float g, float b, float a = 1.0f) : m_r(r), m_g(g), m_b(b), m_a(a) { update(); }
    // Parses the whole text; a text that is no colour leaves opaque white.
    explicit Color(std::string_view text);

    uint8_t r() const { return m_rgba & 0xff; }
    uint8_t g() const { return (m_rgba >> 8) & 0xff; }
    uint8_t b() const { return (m_rgba >> 16) & 0xff; }
    uint8_t a() const { return (m_rgba >> 24) & 0xff; }
    float rF() const { return m_r; }
    float gF() const { return m_g; }
    float bF() const { return m_b; }
    float aF() const { return m_a; }
    uint32_t rgba() const { return m_rgba; }

    // Channel bytes 0 to 255.
    void setRed(int r) { m_r = static_cast<uint8_t>(r) / 255.0f; update(); }
    void setGreen(int g) { m_g = static_cast<uint8_t>(g) / 255.0f; update(); }
    void setBlue(int b) { m_b = static_cast<uint8_t>(b) / 255.0f; update(); }
    void setAlpha(int a) { m_a = static_cast<uint8_t>(a) / 255.0f; update(); }
    void setRGBA(uint32_t rgba);
    // Repacks from the float channels.
    void update();

    // Reads one colour (hex, rgb/rgba, hsl/hsla or a name) from the stream. A text that is no
    // colour leaves the colour unchanged and the stream rewound to it without a failure mark; a
    // bad hex pair raises stdext::string_error, a non-numeric component the standard conversion
    // errors.
    std::istream& parse(std::istream& in);
    // Reads one colour from the start of the text as the stream form does: gives where the
    // reading stopped (after the white space that follows a functional form), or nothing, the
    // colour unchanged, when the text holds no colour there. Raises as the stream form does.
    std::optional<std::size_t> parse(std::string_view text);

    // "#" and eight lower-case hexadecimal digits, alpha last.
    std::string toString() const;

    bool operator==(const Color& other) const { return m_rgba == other.m_rgba; }

    // The 6 x 6 x 6 palette of the game: indexes 1 to 215, each channel scaled by brightness;
    // other indexes give the transparent colour.
    static Color from8bit(int index, float brightness = 1.0f);

    static const Color alpha, black, white, red, darkRed, green, darkGreen, blue, darkBlue, pink,
        darkPink, yellow, darkYellow, teal, darkTeal, gray, darkGray, lightGray, orange;

private:
    float m_r{1.0f}, m_g{1.0f}, m_b{1.0f}, m_a{1.0f};
    uint32_t m_rgba{0xffffffffu};
};

std::ostream& operator<<(std::ostream& out, const Color& color);
std::istream& operator>>(std::istream& in, Color& color);
