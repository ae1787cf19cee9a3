// Vectors, quaternions and the float helpers the game uses. Euler angles are degrees applied Z, then X,
// then Y; reading them back gives each angle in 0..360.
#pragma once

#include <cmath>

namespace engine {

inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;
// The length below which normalizing gives up: vectors then become zero and quaternions the
// identity, instead of dividing by almost nothing.
inline constexpr float kEpsilon = 0.00001f;

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Vector2&) const = default;

    float Magnitude() const { return std::sqrt(x * x + y * y); }
    Vector2 Normalized() const {
        float m = Magnitude();
        return m > kEpsilon ? *this / m : Vector2{};
    }
    static constexpr Vector2 Zero() { return {}; }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    // Compares components exactly, with no tolerance, so results of different arithmetic may
    // differ in the last bit.
    constexpr bool operator==(const Vector3&) const = default;

    float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    // {3, 0, 4} has length 5 and gives {0.6, 0, 0.8}. A zero or tiny vector gives zero, so callers
    // can't count on a unit result.
    Vector3 Normalized() const {
        float m = Magnitude();
        return m > kEpsilon ? *this / m : Vector3{};
    }

    static constexpr Vector3 Zero() { return {}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters: Cross(Right(), Up()) is Forward(), and swapping the arguments flips the sign.
    static Vector3 Cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    static Vector3 Lerp(Vector3 a, Vector3 b, float t);  // t clamped to 0..1
    // A t outside 0..1 extrapolates: from 0 to 10, t = 1.5 gives 15 on that axis.
    static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
    static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Quaternion {
    // The default is the identity rotation, not four zeros.
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quaternion&) const = default;

    static constexpr Quaternion Identity() { return {}; }
    // Degrees, applied Z, then X, then Y.
    static Quaternion Euler(float xDeg, float yDeg, float zDeg);
    static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
    // The axis is normalized first, so its length doesn't matter. 90 degrees about Up() gives
    // about {0, 0.707, 0, 0.707}.
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Only the conjugate: nothing is divided by the squared length, so a quaternion that isn't
    // unit length needs Normalized() first.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }  // unit quaternions

    // Each angle in 0..360.
    Vector3 EulerAngles() const;
    // Inline: the transform chain and the physics step run these thousands of times a frame.
    Quaternion operator*(Quaternion o) const {
        // The product turns a vector by o first, then by this one, which is why Euler() multiplies
        // Y * X * Z to apply Z first. Swapping the operands generally gives another rotation.
        return {w * o.x + x * o.w + y * o.z - z * o.y,
                w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w,
                w * o.w - x * o.x - y * o.y - z * o.z};
    }
    // Rotates v with two cross products instead of two quaternion products, which holds only for a
    // unit quaternion. For 90 degrees about Up() and v = {0, 0, 1}, t is {1.414, 0, 0}, t * w adds
    // {1, 0, 0} and the last cross product adds {0, 0, -1}, leaving {1, 0, 0}.
    Vector3 operator*(Vector3 v) const {
        Vector3 u{x, y, z};
        Vector3 t = Vector3::Cross(u, v) * 2.0f;
        return v + t * w + Vector3::Cross(u, t);
    }
    // Brings a quaternion back to unit length, which rounding in repeated products wears away and
    // which Inverse() and rotating a vector rely on.
    Quaternion Normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        if (m < kEpsilon) return Identity();
        return {x / m, y / m, z / m, w / m};
    }
};

// Linear RGBA, each channel 0..1.
struct Color {
    // Defaults to opaque white; the type itself doesn't clamp the channels.
    float r = 1, g = 1, b = 1, a = 1;
    constexpr bool operator==(const Color&) const = default;
};

namespace mathf {

// Needs lo <= hi. A NaN fails both comparisons and comes back unchanged.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
// t is clamped, so Lerp(2, 6, 1.5) stops at 6.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float Abs(float v) { return std::fabs(v); }
// Rounds halves to the even neighbour.
float RoundToEven(float v);
// 2.5 gives 2 and 3.5 gives 4. The rounded value must fit an int.
int RoundToEvenInt(float v);
// Wraps degrees into 0..360.
float Repeat360(float degrees);
// The shortest signed difference b - a in degrees, in -180..180.
float DeltaAngle(float a, float b);
// The tolerance is a millionth of the larger magnitude, but at least 0.000008: near 1000 values
// may differ by just under 0.001.
bool Approximately(float a, float b);

}  // namespace mathf

}  // namespace engine
