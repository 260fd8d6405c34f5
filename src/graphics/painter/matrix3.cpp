/*
 * Multiplies matrices, applies them to points and hashes their elements. Equality looks at the
 * hash alone, so whatever changes m_m must call updateHash afterwards.
 */
#include "graphics/painter/matrix3.h"

#include <cmath>
#include <cstring>

const Matrix3 Matrix3::identity;

Matrix3 Matrix3::operator*(const Matrix3& o) const
{
    // The product applies o first, then this matrix.
    Columns r{};
    for(int c = 0; c < 3; ++c)
        for(int row = 0; row < 3; ++row)
            r[c * 3 + row] = at(0, row) * o.at(c, 0) + at(1, row) * o.at(c, 1) + at(2, row) * o.at(c, 2);
    return Matrix3(r);
}

std::array<float, 2> Matrix3::map(float x, float y) const
{
    // The bottom row is ignored: there is no perspective divide.
    return {at(0, 0) * x + at(1, 0) * y + at(2, 0), at(0, 1) * x + at(1, 1) * y + at(2, 1)};
}

void Matrix3::updateHash()
{
    // FNV-1a over the elements; NaN and -0 count as 0 so that equal matrices hash alike.
    uint64_t h = 0xcbf29ce484222325ull;
    for(float value : m_m) {
        if(std::isnan(value) || value == 0.0f)
            value = 0.0f;
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        // Shifting takes the low byte first on any machine.
        for(int i = 0; i < 4; ++i) {
            h ^= (bits >> (8 * i)) & 0xff;
            h *= 0x100000001b3ull;
        }
    }
    m_hash = h;
}
