/*
 * Checks the vertex and texture coordinate lists that CoordsBuffer builds for rectangles, tiled
 * areas, borders and triangles, and the hashing of Matrix3. No graphics context is needed, because
 * the results are plain float vectors. A helper folds six vertices back into one rectangle, so
 * tiles can be compared as edges and counted.
 */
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
    // Two triangles sharing the diagonal from (10, 0) to (0, 10).
    EXPECT_EQ(buffer.vertices(), (std::vector<float>{0, 0, 10, 0, 0, 10, 0, 10, 10, 0, 10, 10}));
    EXPECT_FALSE(buffer.hasTexCoords());
    EXPECT_EQ(buffer.getVertexCount(), 6);
    buffer.addRect(Rect(5, 5, 2, 3), Rect(1, 2, 2, 3));
    EXPECT_EQ(buffer.getVertexCount(), 12);
    // The first rectangle added no texture coordinates, so the list holds one quad for two
    // rectangles. Values are in source pixels, not scaled to 0..1: the right edge is 1 + 2 = 3 and
    // the bottom 2 + 3 = 5.
    EXPECT_EQ(quads(buffer.texCoords()), (std::vector<std::array<float, 4>>{{1, 2, 3, 5}}));
}

TEST(CoordsBuffer, RepeatedRectsTileWithoutSqueezing)
{
    struct Case { Rect dest, src; std::size_t tiles; };
    // Partial tiles count as tiles: 10 / 4 rounds up to 3 columns and 3 rows, which gives 9. An
    // empty source or destination gives none, so there is no division by a zero tile size.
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
    // Tiles are stored row by row from the left, so index 2 ends the first row and index 8 is the
    // bottom-right corner, cut in both directions.
    EXPECT_EQ(v[2], (std::array<float, 4>{8, 0, 10, 4})); // last column is 2 px wide
    EXPECT_EQ(t[2], (std::array<float, 4>{20, 30, 22, 34})); // showing src's left 2 px
    EXPECT_EQ(v[8], (std::array<float, 4>{8, 8, 10, 10}));
    EXPECT_EQ(t[8], (std::array<float, 4>{20, 30, 22, 32}));
}

// Limited to an area, the tiling keeps exactly those tiles of the whole one that meet it, each
// in its place and with its own cut, so it draws the same pixels inside the area.
TEST(CoordsBuffer, RepeatedRectsLimitedToAnAreaKeepTheTilesThatMeetIt)
{
    struct Case { const char* name; Rect dest, src, area; std::size_t tiles; };
    const Case cases[] = {
        {"area covers dest", Rect(0, 0, 10, 10), Rect(0, 0, 4, 4), Rect(-5, -5, 30, 30), 9},
        {"one pixel inside a tile", Rect(0, 0, 10, 10), Rect(0, 0, 4, 4), Rect(5, 5, 1, 1), 1},
        {"across a tile seam", Rect(0, 0, 10, 10), Rect(0, 0, 4, 4), Rect(3, 3, 2, 2), 4},
        {"the cut column only", Rect(0, 0, 10, 10), Rect(0, 0, 4, 4), Rect(9, 0, 1, 10), 3},
        {"dest at an odd place", Rect(-13, -7, 40, 20), Rect(2, 3, 8, 8), Rect(0, 0, 20, 10), 4 * 3},
        {"area beside dest", Rect(0, 0, 10, 10), Rect(0, 0, 4, 4), Rect(10, 0, 5, 5), 0},
        {"invalid area", Rect(0, 0, 10, 10), Rect(0, 0, 4, 4), Rect(), 0},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoordsBuffer whole, limited;
        whole.addRepeatedRects(c.dest, c.src);
        limited.addRepeatedRects(c.dest, c.src, c.area);
        const auto wv = quads(whole.vertices()), wt = quads(whole.texCoords());
        std::vector<std::array<float, 4>> meeting, meetingTex;
        for(std::size_t i = 0; i < wv.size(); ++i) {
            const auto& q = wv[i];
            // An area's right() and bottom() are its last pixels, while a quad's right and bottom
            // lie one past its last pixel. Hence <= on one side and > on the other: a tile ending
            // at 10 does not meet an area starting at 10.
            if(c.area.isValid() && q[0] <= c.area.right() && q[2] > c.area.left() && q[1] <= c.area.bottom() &&
               q[3] > c.area.top()) {
                meeting.push_back(q);
                meetingTex.push_back(wt[i]);
            }
        }
        EXPECT_EQ(meeting.size(), c.tiles);
        EXPECT_EQ(quads(limited.vertices()), meeting);
        EXPECT_EQ(quads(limited.texCoords()), meetingTex);
    }

    // a destination of a billion pixels each way costs only the tiles of a small area
    CoordsBuffer buffer;
    buffer.addRepeatedRects(Rect(-500'000'000, -500'000'000, 1'000'000'000, 1'000'000'000), Rect(0, 0, 1, 1),
                            Rect(0, 0, 200, 100));
    // One-pixel tiles over 200 x 100 pixels, with 6 vertices each. Visiting the tiles outside the
    // area, even just to reject them, would take 10^18 steps.
    EXPECT_EQ(buffer.getVertexCount(), 200 * 100 * 6);
    EXPECT_EQ(quads(buffer.vertices()).front(), (std::array<float, 4>{0, 0, 1, 1}));
}

TEST(CoordsBuffer, BoundingRectCoversTheBorderExactlyOnce)
{
    for(uint16_t width : {1, 3}) {
        SCOPED_TRACE(width);
        CoordsBuffer buffer;
        buffer.addBoundingRect(Rect(0, 0, 10, 10), width);
        // Four rectangles, one for each side, with 6 vertices apiece.
        EXPECT_EQ(buffer.getVertexCount(), 24);
        EXPECT_FALSE(buffer.hasTexCoords());
        // Counts how often each pixel is covered. If two sides shared a corner it would count 2,
        // and a translucent border would be blended twice there.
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
        // For width 3 the uncovered middle is 4 x 4, so 100 - 16 = 84 pixels; for width 1 it is
        // 100 - 64 = 36.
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
    // The triangle has no texture coordinates, so appending it raises the vertex count from 6 to 9
    // but leaves the 12 texture floats as they were.
    EXPECT_EQ(b.texCoords().size(), 12u);
    const auto capacity = b.vertices().capacity();
    b.clear();
    EXPECT_EQ(b.getVertexCount(), 0);
    // Clearing keeps the allocated storage, so a buffer refilled with the same amount of data
    // needs no new allocation.
    EXPECT_EQ(b.vertices().capacity(), capacity);
}

TEST(Matrix3, HashFollowsValues)
{
    // The nine values are given column by column, with the translation (1, 1) in the last column.
    // That is why map(1, 1) gives 2 * 1 + 1 = 3 and 3 * 1 + 1 = 4.
    const Matrix3 a(Matrix3::Columns{2, 0, 0, 0, 3, 0, 1, 1, 1});
    Matrix3 b;
    EXPECT_EQ(b, Matrix3::identity);
    EXPECT_NE(a.hash(), b.hash());
    b.set(Matrix3::Columns{2, 0, 0, 0, 3, 0, 1, 1, 1});
    EXPECT_EQ(a.hash(), b.hash());
    // -0.0f and 0.0f compare equal but differ in their bits. Equal matrices have to hash alike, so
    // hashing the raw bytes as they are would fail here.
    EXPECT_EQ(Matrix3(Matrix3::Columns{-0.0f, 0, 0, 0, 1, 0, 0, 0, 1}).hash(),
              Matrix3(Matrix3::Columns{0.0f, 0, 0, 0, 1, 0, 0, 0, 1}).hash());
    EXPECT_EQ((a * Matrix3::identity).hash(), a.hash());
    EXPECT_EQ(a.map(1, 1), (std::array<float, 2>{3, 4}));
}
