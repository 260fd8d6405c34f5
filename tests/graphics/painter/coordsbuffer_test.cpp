#include <gtest/gtest.h>

#include "graphics/painter/coordsbuffer.h"
#include "graphics/painter/matrix3.h"

namespace {

// Quads of a buffer as (left, top, right, bottom), read from each rectangle's first and last vertex.
std::vector<std::array<float, 4>> quads(const std::vector<float>& v)
{
    std::vector<std::array<float, 4>> out;
    for(std::size_t i = 0; i + 12 <= v.size(); i += 12)
        out.push_back({v[i], v[i + 1], v[i + 10], v[i + 11]});
    return out;
}

} // namespace

TEST(CoordsBuffer, RectWithoutSourceAddsOnlyVertices)
{
    CoordsBuffer buffer;
    buffer.addRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(buffer.vertices(), (std::vector<float>{0, 0, 10, 0, 0, 10, 0, 10, 10, 0, 10, 10}));
    EXPECT_FALSE(buffer.hasTexCoords());
    EXPECT_EQ(buffer.getVertexCount(), 6);
    buffer.addRect(Rect(5, 5, 2, 3), Rect(1, 2, 2, 3));
    EXPECT_EQ(buffer.getVertexCount(), 12);
    EXPECT_EQ(quads(buffer.texCoords()), (std::vector<std::array<float, 4>>{{1, 2, 3, 5}}));
}

TEST(CoordsBuffer, RepeatedRectsTileWithoutSqueezing)
{
    struct Case { Rect dest, src; std::size_t tiles; };
    const Case cases[] = {
        {Rect(0, 0, 10, 10), Rect(0, 0, 4, 4), 9},
        {Rect(3, 4, 8, 8), Rect(16, 16, 4, 4), 4},
        {Rect(0, 0, 10, 10), Rect(), 0},
        {Rect(), Rect(0, 0, 4, 4), 0},
    };
    for(const auto& c : cases) {
        CoordsBuffer buffer;
        buffer.addRepeatedRects(c.dest, c.src);
        EXPECT_EQ(quads(buffer.vertices()).size(), c.tiles);
        EXPECT_EQ(buffer.texCoords().size(), buffer.vertices().size());
    }
    CoordsBuffer buffer;
    buffer.addRepeatedRects(Rect(0, 0, 10, 10), Rect(20, 30, 4, 4));
    const auto v = quads(buffer.vertices());
    const auto t = quads(buffer.texCoords());
    EXPECT_EQ(v[2], (std::array<float, 4>{8, 0, 10, 4})); // last column is 2 px wide
    EXPECT_EQ(t[2], (std::array<float, 4>{20, 30, 22, 34})); // showing src's left 2 px
    EXPECT_EQ(v[8], (std::array<float, 4>{8, 8, 10, 10}));
    EXPECT_EQ(t[8], (std::array<float, 4>{20, 30, 22, 32}));
}

TEST(CoordsBuffer, BoundingRectCoversTheBorderExactlyOnce)
{
    for(uint16_t width : {1, 3}) {
        SCOPED_TRACE(width);
        CoordsBuffer buffer;
        buffer.addBoundingRect(Rect(0, 0, 10, 10), width);
        EXPECT_EQ(buffer.getVertexCount(), 24);
        EXPECT_FALSE(buffer.hasTexCoords());
        int cover[10][10] = {};
        for(const auto& q : quads(buffer.vertices()))
            for(int y = int(q[1]); y < int(q[3]); ++y)
                for(int x = int(q[0]); x < int(q[2]); ++x)
                    ++cover[y][x];
        int covered = 0;
        for(int y = 0; y < 10; ++y) {
            for(int x = 0; x < 10; ++x) {
                const bool border = x < width || y < width || x >= 10 - width || y >= 10 - width;
                EXPECT_EQ(cover[y][x], border ? 1 : 0) << x << "," << y;
                covered += cover[y][x];
            }
        }
        EXPECT_EQ(covered, 100 - (10 - 2 * width) * (10 - 2 * width));
    }
}

TEST(CoordsBuffer, TrianglesAppendAndClear)
{
    CoordsBuffer a;
    a.addTriangle(Point(0, 0), Point(10, 0), Point(0, 10));
    EXPECT_EQ(a.vertices(), (std::vector<float>{0, 0, 10, 0, 0, 10}));
    CoordsBuffer b;
    b.addRect(Rect(0, 0, 1, 1), Rect(0, 0, 1, 1));
    b.append(a);
    EXPECT_EQ(b.getVertexCount(), 9);
    EXPECT_EQ(b.texCoords().size(), 12u);
    const auto capacity = b.vertices().capacity();
    b.clear();
    EXPECT_EQ(b.getVertexCount(), 0);
    EXPECT_EQ(b.vertices().capacity(), capacity);
}

TEST(Matrix3, HashFollowsValues)
{
    const Matrix3 a(Matrix3::Columns{2, 0, 0, 0, 3, 0, 1, 1, 1});
    Matrix3 b;
    EXPECT_EQ(b, Matrix3::identity);
    EXPECT_NE(a.hash(), b.hash());
    b.set(Matrix3::Columns{2, 0, 0, 0, 3, 0, 1, 1, 1});
    EXPECT_EQ(a.hash(), b.hash());
    EXPECT_EQ(Matrix3(Matrix3::Columns{-0.0f, 0, 0, 0, 1, 0, 0, 0, 1}).hash(),
              Matrix3(Matrix3::Columns{0.0f, 0, 0, 0, 1, 0, 0, 0, 1}).hash());
    EXPECT_EQ((a * Matrix3::identity).hash(), a.hash());
    EXPECT_EQ(a.map(1, 1), (std::array<float, 2>{3, 4}));
}
