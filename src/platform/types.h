// SPDX-License-Identifier: MIT
// Plain geometry and colour records shared by the game and its platforms.
#pragma once

#include <cmath>

namespace kw {

struct Vec2 {
    double x = 0.0;
    double y = 0.0;

    constexpr Vec2() = default;
    constexpr Vec2(double x_, double y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(double k) const { return {x * k, y * k}; }
    constexpr Vec2 operator/(double k) const { return {x / k, y / k}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(double k) { x *= k; y *= k; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    double length() const { return std::hypot(x, y); }
    constexpr double length_squared() const { return x * x + y * y; }
    constexpr double dot(Vec2 o) const { return x * o.x + y * o.y; }
    double distance_to(Vec2 o) const { return (*this - o).length(); }
    // Unit vector, or (0, 0) for the zero vector (never NaN).
    Vec2 normalized() const {
        const double l = length();
        return l > 0.0 ? Vec2{x / l, y / l} : Vec2{};
    }
    // Angle in radians, clockwise on screen because y grows downward.
    double angle() const { return std::atan2(y, x); }
    Vec2 rotated(double a) const {
        const double c = std::cos(a), s = std::sin(a);
        return {x * c - y * s, x * s + y * c};
    }
    static Vec2 from_angle(double a) { return {std::cos(a), std::sin(a)}; }
};

inline constexpr Vec2 operator*(double k, Vec2 v) { return v * k; }

// x, y, width, height in screen pixels. Zero width means "not laid out":
// nothing hits it.
struct Rect {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;

    constexpr Rect() = default;
    constexpr Rect(double x_, double y_, double w_, double h_) : x(x_), y(y_), w(w_), h(h_) {}
    constexpr Rect(Vec2 pos, Vec2 size) : x(pos.x), y(pos.y), w(size.x), h(size.y) {}

    constexpr Vec2 position() const { return {x, y}; }
    constexpr Vec2 size() const { return {w, h}; }
    constexpr Vec2 end() const { return {x + w, y + h}; }
    constexpr Vec2 center() const { return {x + w * 0.5, y + h * 0.5}; }
    constexpr bool laid_out() const { return w > 0.0; }
    // Edges inclusive, like a hit test on a button should be.
    constexpr bool contains(Vec2 p) const {
        return w > 0.0 && p.x >= x && p.y >= y && p.x <= x + w && p.y <= y + h;
    }
    constexpr Rect grown(double by) const { return {x - by, y - by, w + by * 2, h + by * 2}; }
    // The least rectangle holding both.
    constexpr Rect merged(const Rect& o) const {
        const double x0 = x < o.x ? x : o.x, y0 = y < o.y ? y : o.y;
        const double x1 = x + w > o.x + o.w ? x + w : o.x + o.w, y1 = y + h > o.y + o.h ? y + h : o.y + o.h;
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Some area in common (touching edges are not).
    constexpr bool overlaps(const Rect& o) const { return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h; }
    constexpr bool operator==(const Rect&) const = default;
};

// Linear RGBA with components in [0, 1]; tints may exceed 1 to brighten.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color with_alpha(float a_) const { return {r, g, b, a_}; }
    constexpr Color lerp(Color o, float t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color rgb8(int r, int g, int b, int a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
};

}  // namespace kw
