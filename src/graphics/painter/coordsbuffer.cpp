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

void CoordsBuffer::addRepeatedRects(const Rect& dest, const Rect& src)
{
    if(!dest.isValid() || !src.isValid())
        return;
    const int W = dest.width(), H = dest.height();
    const int w = src.width(), h = src.height();
    for(int y = 0; y < H; y += h) {
        for(int x = 0; x < W; x += w) {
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
