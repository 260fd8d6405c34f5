/*
 * Gives the rest of the framework its constexpr points, sizes and rectangles, with int and float
 * aliases. Sums, differences and products of coordinates go through the helpers in
 * geometry_detail, so int values stop at the ends of their range while float values use plain
 * arithmetic. A rectangle stores its two corners and derives width and height from them; lastOf
 * and lengthOf convert between the two forms. Code that changes a corner directly therefore
 * changes the size as well.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <sstream>
#include <string>
#include <type_traits>

// Point, size and rectangle templates of the framework. Rectangles use inclusive corners:
// width = right - left + 1, so the default rectangle (0, 0, -1, -1) is empty.

namespace geometry_detail {

// Whole-number coordinates come from scripts and servers too: their arithmetic is done in 64 bits
// and held to the type's range, so extreme values saturate instead of overflowing.
template<typename T>
constexpr bool wide = std::is_integral_v<T> && sizeof(T) < sizeof(int64_t);

// Narrows a 64-bit result to T by clamping. For int, 2147483648 becomes 2147483647 rather than
// wrapping to a negative number.
template<typename T>
constexpr T held(int64_t value)
{
    return T(std::clamp<int64_t>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// Both operands are widened before the sum; adding first and widening after would already have
// overflowed. add(2147483647, 1) stays 2147483647.
template<typename T>
constexpr T add(T a, T b)
{
    if constexpr(wide<T>)
        return held<T>(int64_t(a) + int64_t(b));
    else
        return a + b;
}

template<typename T>
constexpr T sub(T a, T b)
{
    if constexpr(wide<T>)
        return held<T>(int64_t(a) - int64_t(b));
    else
        return a - b;
}

// The product of two 32-bit signed values fits in 64 bits, so it is exact until held() clamps it.
template<typename T>
constexpr T mul(T a, T b)
{
    if constexpr(wide<T>)
        return held<T>(int64_t(a) * int64_t(b));
    else
        return a * b;
}

} // namespace geometry_detail

template<typename T>
struct TPoint
{
    T x{}, y{};

    constexpr TPoint() = default;
    constexpr TPoint(T x, T y) : x(x), y(y) {}

    constexpr bool isNull() const { return x == 0 && y == 0; }
    constexpr TPoint operator+(const TPoint& o) const { return {geometry_detail::add(x, o.x), geometry_detail::add(y, o.y)}; }
    constexpr TPoint operator-(const TPoint& o) const { return {geometry_detail::sub(x, o.x), geometry_detail::sub(y, o.y)}; }
    constexpr TPoint operator*(T f) const { return {geometry_detail::mul(x, f), geometry_detail::mul(y, f)}; }
    // Division bypasses the helpers: whole numbers truncate toward zero, and f must not be zero
    // for them.
    constexpr TPoint operator/(T f) const { return {x / f, y / f}; }
    constexpr TPoint operator-() const { return {geometry_detail::sub(T(0), x), geometry_detail::sub(T(0), y)}; }
    // Built on operator+, so the compound form saturates in the same way.
    constexpr TPoint& operator+=(const TPoint& o) { return *this = *this + o; }
    constexpr TPoint& operator-=(const TPoint& o) { return *this = *this - o; }
    constexpr bool operator==(const TPoint&) const = default;
};

// The default size of -1 x -1 means "not set": it is empty and not valid. A 0 x 0 size is null,
// empty and still valid.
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
    constexpr T area() const { return geometry_detail::mul(wd, ht); }
    constexpr TSize operator+(const TSize& o) const { return {geometry_detail::add(wd, o.wd), geometry_detail::add(ht, o.ht)}; }
    constexpr TSize operator-(const TSize& o) const { return {geometry_detail::sub(wd, o.wd), geometry_detail::sub(ht, o.ht)}; }
    constexpr TSize operator*(T f) const { return {geometry_detail::mul(wd, f), geometry_detail::mul(ht, f)}; }
    constexpr TSize operator/(T f) const { return {wd / f, ht / f}; }
    constexpr bool operator==(const TSize&) const = default;
};

template<typename T>
struct TRect
{
    T x1{0}, y1{0}, x2{-1}, y2{-1};

    // The last coordinate of a run of the length from the start, and the length of a run.
    static constexpr T lastOf(T start, T length) { return geometry_detail::sub(geometry_detail::add(start, length), T(1)); }
    // The inverse of lastOf while nothing saturates: lastOf(10, 5) is 14 and lengthOf(10, 14) is
    // 5. The default corners 0 and -1 give length 0.
    static constexpr T lengthOf(T first, T last) { return geometry_detail::add(geometry_detail::sub(last, first), T(1)); }

    constexpr TRect() = default;
    // A width or height of 0 puts the last coordinate one before the first, which is how isEmpty
    // recognises it.
    constexpr TRect(T left, T top, T width, T height)
        : x1(left), y1(top), x2(lastOf(left, width)), y2(lastOf(top, height)) {}
    constexpr TRect(const TPoint<T>& topLeft, const TSize<T>& size)
        : TRect(topLeft.x, topLeft.y, size.wd, size.ht) {}
    // Both corners belong to the rectangle: (0, 0) and (9, 9) make it 10 wide, not 9.
    constexpr TRect(const TPoint<T>& topLeft, const TPoint<T>& bottomRight)
        : x1(topLeft.x), y1(topLeft.y), x2(bottomRight.x), y2(bottomRight.y) {}

    constexpr T left() const { return x1; }
    constexpr T top() const { return y1; }
    constexpr T right() const { return x2; }
    constexpr T bottom() const { return y2; }
    constexpr T x() const { return x1; }
    constexpr T y() const { return y1; }
    constexpr T width() const { return lengthOf(x1, x2); }
    constexpr T height() const { return lengthOf(y1, y2); }
    constexpr TPoint<T> topLeft() const { return {x1, y1}; }
    constexpr TPoint<T> bottomRight() const { return {x2, y2}; }
    constexpr TSize<T> size() const { return {width(), height()}; }
    // Whole-number centres truncate: corners 0 and 9 give 4.
    constexpr TPoint<T> center() const { return {geometry_detail::add(x1, x2) / 2, geometry_detail::add(y1, y2) / 2}; }

    // The four edge setters leave the opposite edge in place, so the size changes: setLeft(2) on
    // 0..9 leaves a width of 8. Use moveTo or translate to shift a rectangle.
    constexpr void setLeft(T v) { x1 = v; }
    constexpr void setTop(T v) { y1 = v; }
    constexpr void setRight(T v) { x2 = v; }
    constexpr void setBottom(T v) { y2 = v; }
    // The left edge stays and the right one follows.
    constexpr void setWidth(T w) { x2 = lastOf(x1, w); }
    constexpr void setHeight(T h) { y2 = lastOf(y1, h); }
    constexpr void setSize(const TSize<T>& s) { setWidth(s.wd); setHeight(s.ht); }
    constexpr void setRect(T left, T top, T w, T h) { *this = TRect(left, top, w, h); }
    constexpr void moveTo(T left, T top) { *this = TRect(left, top, width(), height()); }
    constexpr void moveTo(const TPoint<T>& p) { moveTo(p.x, p.y); }
    constexpr void translate(T dx, T dy)
    {
        x1 = geometry_detail::add(x1, dx);
        y1 = geometry_detail::add(y1, dy);
        x2 = geometry_detail::add(x2, dx);
        y2 = geometry_detail::add(y2, dy);
    }

    // Needs both lengths to be 0, whereas isEmpty is satisfied by one: a 0 x 5 rectangle is empty
    // but not null.
    constexpr bool isNull() const { return width() == 0 && height() == 0; }
    constexpr bool isEmpty() const { return x1 > x2 || y1 > y2; }
    constexpr bool isValid() const { return x1 <= x2 && y1 <= y2; }
    constexpr bool contains(const TPoint<T>& p) const { return p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2; }
    // Edges are inclusive, so 0..9 and 9..12 intersect in column 9, while 0..9 and 10..12 do not.
    // An empty rectangle intersects nothing.
    constexpr bool intersects(const TRect& o) const
    {
        return isValid() && o.isValid() && x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2;
    }
    // Without overlap the result is the default empty rectangle, not one with crossed corners.
    // 0..9 with 5..14 gives 5..9.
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
