#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

// Point, size and rectangle templates of the framework. Rectangles use inclusive corners:
// width = right - left + 1, so the default rectangle (0, 0, -1, -1) is empty.

template<typename T>
struct TPoint
{
    T x{}, y{};

    constexpr TPoint() = default;
    constexpr TPoint(T x, T y) : x(x), y(y) {}

    constexpr bool isNull() const { return x == 0 && y == 0; }
    constexpr TPoint operator+(const TPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr TPoint operator-(const TPoint& o) const { return {x - o.x, y - o.y}; }
    constexpr TPoint operator*(T f) const { return {x * f, y * f}; }
    constexpr TPoint operator/(T f) const { return {x / f, y / f}; }
    constexpr TPoint operator-() const { return {-x, -y}; }
    constexpr TPoint& operator+=(const TPoint& o) { x += o.x; y += o.y; return *this; }
    constexpr TPoint& operator-=(const TPoint& o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const TPoint&) const = default;
};

template<typename T>
struct TSize
{
    T wd{-1}, ht{-1};

    constexpr TSize() = default;
    constexpr TSize(T width, T height) : wd(width), ht(height) {}

    constexpr T width() const { return wd; }
    constexpr T height() const { return ht; }
    constexpr void setWidth(T w) { wd = w; }
    constexpr void setHeight(T h) { ht = h; }
    constexpr void resize(T w, T h) { wd = w; ht = h; }
    constexpr bool isNull() const { return wd == 0 && ht == 0; }
    constexpr bool isEmpty() const { return wd < 1 || ht < 1; }
    constexpr bool isValid() const { return wd >= 0 && ht >= 0; }
    constexpr T area() const { return wd * ht; }
    constexpr TSize operator+(const TSize& o) const { return {wd + o.wd, ht + o.ht}; }
    constexpr TSize operator-(const TSize& o) const { return {wd - o.wd, ht - o.ht}; }
    constexpr TSize operator*(T f) const { return {wd * f, ht * f}; }
    constexpr TSize operator/(T f) const { return {wd / f, ht / f}; }
    constexpr bool operator==(const TSize&) const = default;
};

template<typename T>
struct TRect
{
    T x1{0}, y1{0}, x2{-1}, y2{-1};

    // The last coordinate of a run; whole-number rectangles hold it to their type's range, so
    // extreme sizes (from scripts, say) cannot overflow.
    static constexpr T lastOf(T start, T length)
    {
        if constexpr(std::is_integral_v<T>) {
            const int64_t last = int64_t(start) + int64_t(length) - 1;
            return T(std::clamp<int64_t>(last, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
        } else {
            return start + length - 1;
        }
    }

    constexpr TRect() = default;
    constexpr TRect(T left, T top, T width, T height)
        : x1(left), y1(top), x2(lastOf(left, width)), y2(lastOf(top, height)) {}
    constexpr TRect(const TPoint<T>& topLeft, const TSize<T>& size)
        : TRect(topLeft.x, topLeft.y, size.wd, size.ht) {}
    constexpr TRect(const TPoint<T>& topLeft, const TPoint<T>& bottomRight)
        : x1(topLeft.x), y1(topLeft.y), x2(bottomRight.x), y2(bottomRight.y) {}

    constexpr T left() const { return x1; }
    constexpr T top() const { return y1; }
    constexpr T right() const { return x2; }
    constexpr T bottom() const { return y2; }
    constexpr T x() const { return x1; }
    constexpr T y() const { return y1; }
    constexpr T width() const { return x2 - x1 + 1; }
    constexpr T height() const { return y2 - y1 + 1; }
    constexpr TPoint<T> topLeft() const { return {x1, y1}; }
    constexpr TPoint<T> bottomRight() const { return {x2, y2}; }
    constexpr TSize<T> size() const { return {width(), height()}; }
    constexpr TPoint<T> center() const { return {(x1 + x2) / 2, (y1 + y2) / 2}; }

    constexpr void setLeft(T v) { x1 = v; }
    constexpr void setTop(T v) { y1 = v; }
    constexpr void setRight(T v) { x2 = v; }
    constexpr void setBottom(T v) { y2 = v; }
    constexpr void setWidth(T w) { x2 = x1 + w - 1; }
    constexpr void setHeight(T h) { y2 = y1 + h - 1; }
    constexpr void setSize(const TSize<T>& s) { setWidth(s.wd); setHeight(s.ht); }
    constexpr void setRect(T left, T top, T w, T h) { x1 = left; y1 = top; x2 = left + w - 1; y2 = top + h - 1; }
    constexpr void moveTo(T left, T top) { x2 += left - x1; y2 += top - y1; x1 = left; y1 = top; }
    constexpr void moveTo(const TPoint<T>& p) { moveTo(p.x, p.y); }
    constexpr void translate(T dx, T dy) { x1 += dx; y1 += dy; x2 += dx; y2 += dy; }

    constexpr bool isNull() const { return x2 == x1 - 1 && y2 == y1 - 1; }
    constexpr bool isEmpty() const { return x1 > x2 || y1 > y2; }
    constexpr bool isValid() const { return x1 <= x2 && y1 <= y2; }
    constexpr bool contains(const TPoint<T>& p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
    constexpr bool intersects(const TRect& o) const
    {
        return isValid() && o.isValid() && x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2;
    }
    constexpr TRect intersection(const TRect& o) const
    {
        if(!intersects(o))
            return {};
        return TRect(TPoint<T>{std::max(x1, o.x1), std::max(y1, o.y1)}, TPoint<T>{std::min(x2, o.x2), std::min(y2, o.y2)});
    }
    constexpr bool operator==(const TRect&) const = default;
};

using Point = TPoint<int>;
using PointF = TPoint<float>;
using Size = TSize<int>;
using SizeF = TSize<float>;
using Rect = TRect<int>;
using RectF = TRect<float>;
