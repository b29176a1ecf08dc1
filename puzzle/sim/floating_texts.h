// Short texts that appear at a point of the well, rise half a pixel per step and fade out over
// 61 steps: the points of cleared blocks and the combo messages.
#pragma once

#include "puzzle/sim/geometry.h"

inline constexpr int MaxFloatingTexts = 1024;
inline constexpr int FloatingTextSize = 64;  // 63 characters and the terminator
inline constexpr int FloatingTextLife = 60;

struct FloatingText {
    float screenX = 0.0f;  // centre in the 640 x 480 screen
    float screenY = 0.0f;
    char text[FloatingTextSize] = {};
    int size = 0;
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    int life = 0;
};

// Projects the world point with the current camera and appends the text. A full pool drops the
// text; a longer text is cut to 63 characters; a point at the camera's own depth is not shown.
void AddFloatingText(Vec3 worldPosition, const char* text, int size, float red, float green,
                     float blue);
void UpdateFloatingTexts();  // once per step
// Draws every text centred on its point, fading with its life; once per drawn frame.
void DrawFloatingTexts();
void RemoveFloatingText(int index);
void ClearFloatingTexts();
// Strength of a text for drawing: 1 when added, falling to 0.
float FloatingTextAlpha(const FloatingText& text);
