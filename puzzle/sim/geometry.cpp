/*
 * Turns sets of axes and limits sliding speed. RotateOrientation gives all three axes the same
 * turn through RotateVector, which expects unit vectors because it returns unit length.
 */
#include "puzzle/sim/geometry.h"

#include <algorithm>

void ResetOrientation(Orientation& orientation) {
    orientation = Orientation{};
}

namespace {

// Splits v into parts along and across the axis and turns only the latter: x turned a quarter
// about z becomes -y.
Vec3 RotateVector(Vec3 v, Vec3 axis, float cosine, float sine) {
    float along = Dot(v, axis);
    float radius = Length(v - along * axis);
    Vec3 c = Normalise(Cross(v, axis));
    Vec3 d = Normalise(Cross(axis, c));
    return Normalise(along * axis + radius * (cosine * d + sine * c));
}

}  // namespace

void RotateOrientation(Orientation& orientation, Vec3 axis, float angle) {
    if (std::fabs(angle) < 0.003f) return;
    axis = Normalise(axis);
    float cosine = std::cos(angle);
    float sine = std::sin(angle);
    orientation.first = RotateVector(orientation.first, axis, cosine, sine);
    orientation.second = RotateVector(orientation.second, axis, cosine, sine);
    orientation.third = RotateVector(orientation.third, axis, cosine, sine);
}

void ApplyFriction(Vec3& velocity, Vec3 normal, float friction) {
    Vec3 normalPart = Dot(velocity, normal) * normal;
    Vec3 tangential = velocity - normalPart;
    // With friction 0.5 and a normal speed of 2, the sliding speed is capped at 1.
    float tangentialLength = std::min(Length(tangential), friction * Length(normalPart));
    velocity = normalPart + tangentialLength * Normalise(tangential);
}
