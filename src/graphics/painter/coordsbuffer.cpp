#include "graphics/painter/coordsbuffer.h"

#include <algorithm>

void CoordsBuffer::addQuad(std::vector<float>& out, float left, float top, float right, float bottom)
{
    // written in place: the pools' hot path adds one quad per recorded rectangle
    const std::size_t at = out.size();
    out.resize(at + 12);
    float* p = out.data() + at;
    p[0] = left, p[1] = top, p[2] = right, p[3] = top, p[4] = left, p[5] = bottom;
    p[6] = left, p[7] = bottom, p[8] = right, p[9] = top, p[10] = right, p[11] = bottom;
}

void CoordsBuffer::addRect(const Rect& dest, const Rect& src)
{
    addQuad(m_vertices, float(dest.left()), float(dest.top()), float(dest.right() + 1), float(dest.bottom() + 1));
    if(src.isValid())
        addQuad(m_texCoords, float(src.left()), float(src.top()), float(src.right() + 1), float(src.bottom() + 1));
}

void CoordsBuffer::addRepeatedRects(const Rect& dest, const Rect& src, const Rect& area)
{
    if(!src.isValid() || !dest.intersects(area))
        return;
    const int64_t W = dest.width(), H = dest.height();
    const int64_t w = src.width(), h = src.height();
    // The first tile meeting area's near edge, in the phase of the whole tiling, and the end of
    // the tiles meeting its far edge; 64 bits, as dest may reach the ends of the int range.
    const auto first = [](int64_t from, int64_t size) { return from <= 0 ? 0 : from / size * size; };
    const int64_t x0 = first(int64_t(area.left()) - dest.left(), w);
    const int64_t y0 = first(int64_t(area.top()) - dest.top(), h);
    const int64_t xEnd = std::min(W, int64_t(area.right()) - dest.left() + 1);
    const int64_t yEnd = std::min(H, int64_t(area.bottom()) - dest.top() + 1);
    for(int64_t y = y0; y < yEnd; y += h) {
        for(int64_t x = x0; x < xEnd; x += w) {
            addQuad(m_vertices, float(dest.left() + x), float(dest.top() + y), float(dest.left() + std::min(x + w, W)),
                    float(dest.top() + std::min(y + h, H)));
            addQuad(m_texCoords, float(src.left()), float(src.top()), float(src.left() + std::min(w, W - x)),
                    float(src.top() + std::min(h, H - y)));
        }
    }
}

void CoordsBuffer::addTriangle(const Point& a, const Point& b, const Point& c)
{
    m_vertices.insert(m_vertices.end(), {float(a.x), float(a.y), float(b.x), float(b.y), float(c.x), float(c.y)});
}

void CoordsBuffer::addBoundingRect(const Rect& dest, uint16_t lineWidth)
{
    const float l = float(dest.left()), t = float(dest.top());
    const float r = float(dest.right() + 1), b = float(dest.bottom() + 1);
    const float w = lineWidth;
    addQuad(m_vertices, l, t, r - w, t + w);     // top, with the top-left corner
    addQuad(m_vertices, r - w, t, r, b - w);     // right, with the top-right corner
    addQuad(m_vertices, l + w, b - w, r, b);     // bottom, with the bottom-right corner
    addQuad(m_vertices, l, t + w, l + w, b);     // left, with the bottom-left corner
}

void CoordsBuffer::append(const CoordsBuffer& other)
{
    m_vertices.insert(m_vertices.end(), other.m_vertices.begin(), other.m_vertices.end());
    m_texCoords.insert(m_texCoords.end(), other.m_texCoords.begin(), other.m_texCoords.end());
}
