#pragma once

#include <array>
#include <cstdint>

// A 3 x 3 float matrix in the column order glUniformMatrix3fv takes (not transposed), with a
// 64-bit hash kept in step so that drawing code compares matrices by one integer.
class Matrix3
{
public:
    using Columns = std::array<float, 9>;

    Matrix3() : Matrix3(Columns{1, 0, 0, 0, 1, 0, 0, 0, 1}) {}
    explicit Matrix3(const Columns& columns) : m_m(columns) { updateHash(); }

    float at(int column, int row) const { return m_m[column * 3 + row]; }
    void set(const Columns& columns)
    {
        m_m = columns;
        updateHash();
    }
    const float* data() const { return m_m.data(); }
    uint64_t hash() const { return m_hash; }

    Matrix3 operator*(const Matrix3& o) const;
    // Applies the matrix to (x, y, 1) and returns the first two results.
    std::array<float, 2> map(float x, float y) const;

    bool operator==(const Matrix3& o) const { return m_hash == o.m_hash; }

    static const Matrix3 identity;

private:
    void updateHash();

    Columns m_m;
    uint64_t m_hash{0};
};
