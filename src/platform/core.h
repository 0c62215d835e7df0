// Geometry, constants and small system answers the program's code expects of its platform.
#pragma once
#include <cstdint>

// Fixed-width names used throughout the program; file formats and records depend on the widths.
using u8 = std::uint8_t;
using u16 = std::uint16_t;
using u32 = std::uint32_t;
using u64 = std::uint64_t;
using i8 = std::int8_t;
using i16 = std::int16_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

// One UTF-16 code unit. Never wchar_t, which is 32 bits here.
using WChar = char16_t;

namespace pl {

using ::i32;
using ::u16;
using ::u32;
using ::u8;

struct TPoint {
    int x = 0, y = 0;
    constexpr TPoint() = default;
    constexpr TPoint(int px, int py) : x(px), y(py) {}
    constexpr bool operator==(const TPoint&) const = default;
    constexpr TPoint OffsetBy(int dx, int dy) const { return {x + dx, y + dy}; }
};

struct TSize {
    int cx = 0, cy = 0;
    constexpr TSize() = default;
    constexpr TSize(int w, int h) : cx(w), cy(h) {}
    constexpr bool operator==(const TSize&) const = default;
};

// Right and bottom are exclusive, as the program's drawing code assumes.
struct TRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr TRect(TPoint origin, TSize extent)
        : left(origin.x), top(origin.y), right(origin.x + extent.cx), bottom(origin.y + extent.cy) {}
    constexpr bool operator==(const TRect&) const = default;

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr TSize Size() const { return {Width(), Height()}; }
    constexpr TPoint TopLeft() const { return {left, top}; }
    constexpr TPoint BottomRight() const { return {right, bottom}; }
    constexpr bool IsEmpty() const { return left >= right || top >= bottom; }
    constexpr bool IsNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool Contains(TPoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr bool Touches(const TRect& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    constexpr TRect& Offset(int dx, int dy) {
        left += dx; right += dx; top += dy; bottom += dy;
        return *this;
    }
    constexpr TRect& Inflate(int dx, int dy) {
        left -= dx; right += dx; top -= dy; bottom += dy;
        return *this;
    }
    // Empty result when the two do not overlap.
    constexpr TRect operator&(const TRect& o) const {
        TRect r(left > o.left ? left : o.left, top > o.top ? top : o.top,
                right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom);
        return r.IsEmpty() ? TRect() : r;
    }
    // The union ignores empty rectangles.
    constexpr TRect operator|(const TRect& o) const {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return TRect(left < o.left ? left : o.left, top < o.top ? top : o.top,
                     right > o.right ? right : o.right, bottom > o.bottom ? bottom : o.bottom);
    }
    constexpr TRect Normalized() const {
        return TRect(left < right ? left : right, top < bottom ? top : bottom,
                     left < right ? right : left, top < bottom ? bottom : top);
    }
};

// a * b / c with the product in 64 bits, rounded half away from zero; -1 when c is 0.
int MulDiv(int a, int b, int c);

// Milliseconds since an arbitrary start, wrapping at 2^32. Tests may replace the clock.
u32 GetTickCount();
void SetTickCountSource(u32 (*source)());  // nullptr restores the real clock

}  // namespace pl
