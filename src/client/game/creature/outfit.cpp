/*
 * Turns outfit colour indexes into RGB by arithmetic and keeps each part's colour in step with its
 * index. The part setters go through setPart, which works a colour out when the index changes, so
 * the getters just return it. Equality compares the indexes alone, since the colours follow from
 * them.
 */
#include "client/game/creature/outfit.h"

#include <array>

namespace {

constexpr int ColorsPerRow = 19;
constexpr int ColorCount = 133;

// Saturation and value of the hue columns, by row.
constexpr std::array<std::pair<float, float>, 7> RowShades{
    {{0.25f, 1.0f}, {0.25f, 0.75f}, {0.5f, 0.75f}, {0.667f, 0.75f}, {1.0f, 1.0f}, {1.0f, 0.75f}, {1.0f, 0.5f}}};

// A channel from 0 to 1 as a byte, rounded down.
int toByte(float channel)
{
    return static_cast<int>(channel * 255);
}

} // namespace

Color getOutfitColor(int index)
{
    // Negative indexes become 0 as well, which keeps the row at 6 or below for RowShades.
    if(index < 0 || index >= ColorCount)
        index = 0;
    const int column = index % ColorsPerRow;
    const int row = index / ColorsPerRow;

    float red, green, blue;
    if(column == 0) {
        red = green = blue = 1.0f - static_cast<float>(row) / 7.0f;
    } else {
        // Columns 1 to 18 give hues from 1/18 to 1, and 1 is red again. Index 94 is row 4, column
        // 18: s and v are 1, m is 0 and d is 1, so the last branch gives 255, 0, 0.
        const float h = static_cast<float>(column) / 18.0f;
        const auto [s, v] = RowShades[row];
        const float m = (1.0f - s) * v;
        const float d = v - m;
        if(h < 1.0f / 6.0f)
            red = v, green = m + 6 * h * d, blue = m;
        else if(h < 2.0f / 6.0f)
            red = v - d * (6 * h - 1), green = v, blue = m;
        else if(h < 0.5f)
            red = m, green = v, blue = m + d * (6 * h - 2);
        else if(h < 4.0f / 6.0f)
            red = m, green = v - d * (6 * h - 3), blue = v;
        else if(h < 5.0f / 6.0f)
            red = m + d * (6 * h - 4), green = m, blue = v;
        else
            red = v, green = m, blue = v - d * (6 * h - 5);
    }
    return Color(toByte(red), toByte(green), toByte(blue));
}

void Outfit::setPart(uint8_t& stored, Color& color, int index)
{
    const auto part = static_cast<uint8_t>(index);
    // An unchanged index can be skipped even on a new outfit: parts begin at 0 with white, which
    // is what index 0 yields. The narrowing comes first, so 256 counts as 0.
    if(part == stored)
        return;
    stored = part;
    color = getOutfitColor(part);
}

bool Outfit::operator==(const Outfit& other) const
{
    return m_category == other.m_category && m_id == other.m_id && m_auxId == other.m_auxId && m_mount == other.m_mount &&
           m_familiar == other.m_familiar && m_wings == other.m_wings && m_aura == other.m_aura &&
           m_effects == other.m_effects && m_head == other.m_head && m_body == other.m_body && m_legs == other.m_legs &&
           m_feet == other.m_feet && m_addons == other.m_addons && m_shader == other.m_shader;
}
