// Interface pictures drawn among the sprites of the battle view: the selection rings, health and
// mana bars and group digits of the figures and buildings. The view lies at the back buffer's
// origin, so view pixels are back-buffer pixels; a rectangle is cut to the view first (to 800 x 600
// while no map view exists) and then drawn with the picture's colour key.
#pragma once

#include <cstdint>

// Draws a rectangle of a catalogue picture with its top-left corner at a view pixel. False when
// nothing of it lies in the view or the picture cannot be drawn.
bool DrawViewPicture(int32_t picture, int32_t sourceX, int32_t sourceY, int32_t width,
                     int32_t height, int32_t viewX, int32_t viewY);
// A line of an 8-bit-component colour between two view pixels, cut to the view and to `clip`
// (view pixels; null for the whole view).
struct ViewClip {
    int32_t x = 0, y = 0, width = 0, height = 0;
};
bool DrawViewLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t red, uint8_t green,
                  uint8_t blue, const ViewClip* clip = nullptr);
