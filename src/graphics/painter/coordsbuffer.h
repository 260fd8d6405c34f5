#pragma once

#include <vector>

#include "graphics/geometry.h"

// The geometry of one draw call, always in whole triangles (six vertices per rectangle).
// Vertices are target pixels (origin top-left); texture coordinates are texture pixels.
class CoordsBuffer
{
public:
    CoordsBuffer()
    {
        m_vertices.reserve(64);
        m_texCoords.reserve(64);
    }

    // Adds dest's two triangles, and src's texture coordinates when src is valid.
    void addRect(const Rect& dest, const Rect& src = Rect());
    // Tiles dest with copies of src; tiles cut by the right or bottom edge show src's top-left part.
    void addRepeatedRects(const Rect& dest, const Rect& src) { addRepeatedRects(dest, src, dest); }
    // The same tiling, but only its tiles that meet area, each where the whole tiling puts it: what
    // lies beyond what can be seen costs nothing, however large dest is.
    void addRepeatedRects(const Rect& dest, const Rect& src, const Rect& area);
    void addTriangle(const Point& a, const Point& b, const Point& c);
    // A quad from edge values (right and bottom exclusive); texture edges may be exchanged to mirror.
    void addMappedQuad(float left, float top, float right, float bottom, float texLeft, float texTop, float texRight,
                       float texBottom)
    {
        addQuad(m_vertices, left, top, right, bottom);
        addQuad(m_texCoords, texLeft, texTop, texRight, texBottom);
    }
    // The outline of dest as four bars that never overlap, so a translucent outline tints evenly.
    void addBoundingRect(const Rect& dest, uint16_t lineWidth);
    void append(const CoordsBuffer& other);
    void clear()
    {
        m_vertices.clear();
        m_texCoords.clear();
    }

    int getVertexCount() const { return int(m_vertices.size() / 2); }
    const float* getVertices() const { return m_vertices.data(); }
    const float* getTexCoords() const { return m_texCoords.data(); }
    bool hasTexCoords() const { return !m_texCoords.empty(); }
    const std::vector<float>& vertices() const { return m_vertices; }
    const std::vector<float>& texCoords() const { return m_texCoords; }

private:
    static void addQuad(std::vector<float>& out, float left, float top, float right, float bottom);

    std::vector<float> m_vertices;
    std::vector<float> m_texCoords;
};
