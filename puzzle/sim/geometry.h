// Vectors, orientations and the two small geometric tests that the soft-body world and the
// block contacts share: the friction-cone response and the segment-against-edge crossing.
#pragma once

#include <cmath>

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(float s, Vec3 a) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3& operator+=(Vec3& a, Vec3 b) {
    a = a + b;
    return a;
}
inline Vec3& operator-=(Vec3& a, Vec3 b) {
    a = a - b;
    return a;
}
inline Vec3& operator*=(Vec3& a, float s) {
    a = a * s;
    return a;
}

inline float Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}
// A zero vector stays zero rather than turning into NaNs.
inline Vec3 Normalise(Vec3 a) {
    float length = Length(a);
    return length > 0.0f ? a * (1.0f / length) : Vec3{};
}

inline constexpr Vec3 ZAxis{0.0f, 0.0f, 1.0f};

// Three unit axes; a local point (a, b) lies at origin + a * first + b * second.
struct Orientation {
    Vec3 first{1.0f, 0.0f, 0.0f};
    Vec3 second{0.0f, 1.0f, 0.0f};
    Vec3 third{0.0f, 0.0f, 1.0f};
};

void ResetOrientation(Orientation& orientation);
// Turns the three axes about the axis; seen with the axis pointing at the viewer a positive
// angle turns clockwise. Angles below 0.003 radians in size change nothing.
void RotateOrientation(Orientation& orientation, Vec3 axis, float angle);

// Keeps the normal part of the velocity and limits the tangential part to the friction cone
// (friction times the normal speed). The caller subtracts the result scaled by its bounce.
void ApplyFriction(Vec3& velocity, Vec3 normal, float friction);

struct EdgeHit {
    bool hit = false;
    Vec3 point;      // where the segment crosses the edge, z taken from the segment's start
    Vec3 normal;     // unit normal of the edge, facing the segment's start
    float t = 0.0f;  // fraction along the segment
};

// The 2D (x-y) crossing of the segment start-end with the edge a-b. A segment lying along the
// edge's line, or a degenerate edge, gives no hit. Inline: the contacts run it for every point
// of a block against every edge of each block near it, in every step.
inline EdgeHit SegmentCrossesEdge(Vec3 start, Vec3 end, Vec3 a, Vec3 b) {
    EdgeHit result;
    float nx = a.y - b.y;
    float ny = b.x - a.x;
    float d0 = (start.x - a.x) * nx + (start.y - a.y) * ny;
    float d1 = (end.x - a.x) * nx + (end.y - a.y) * ny;
    if ((d0 > 0.0f && d1 > 0.0f) || (d0 < 0.0f && d1 < 0.0f)) return result;

    Vec3 normal = Normalise(Vec3{nx, ny, 0.0f});
    if (d0 < 0.0f) normal = -normal;

    float denominator = (end.x - start.x) * normal.x + (end.y - start.y) * normal.y;
    if (denominator == 0.0f) return result;  // along the edge's line, or a point-sized edge
    float t = ((a.x - start.x) * normal.x + (a.y - start.y) * normal.y) / denominator;

    Vec3 point{start.x + t * (end.x - start.x), start.y + t * (end.y - start.y), start.z};
    float fromA = (point.x - a.x) * (b.x - a.x) + (point.y - a.y) * (b.y - a.y);
    float fromB = (point.x - b.x) * (a.x - b.x) + (point.y - b.y) * (a.y - b.y);
    if (fromA < 0.0f || fromB < 0.0f) return result;

    result.hit = true;
    result.point = point;
    result.normal = normal;
    result.t = t;
    return result;
}
