/*
 * Plain vectors and colours that are copied by value, compared exactly field by field and blended
 * with lerp(). The colour blend runs the float lerp() on all four channels, alpha included, and
 * the byte helpers convert between 0..255 and 0..1.
 */
#pragma once
// Small value types shared by the whole engine layer.
#include <cmath>
#include <cstdint>

namespace clutch {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    friend bool operator==(const Vec3&, const Vec3&) = default;
};

inline Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
// t is not clamped, so values outside 0..1 run past a or b: lerp(2, 6, 0.25) gives 3 and lerp(2,
// 6, 1.5) gives 8.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Colour as four floats 0..1; the game also sets it as four bytes.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static Color fromBytes(int r, int g, int b, int a = 255) {
        return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
                static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
    }
    static Color white(int alpha_byte = 255) { return fromBytes(255, 255, 255, alpha_byte); }
    static int toByte(float v) {
        // A blend can leave 0..1, so the value is clamped first. lround then takes the nearest
        // byte: 0.5 becomes 127.5 and so 128.
        const float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        return static_cast<int>(std::lround(c * 255.0f));
    }
    int alphaByte() const { return toByte(a); }
    friend bool operator==(const Color&, const Color&) = default;
};

inline Color lerp(const Color& a, const Color& b, float t) {
    return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace clutch
