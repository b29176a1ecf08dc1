// The camera of the play field: a world point (x, y, z) is seen at the normalised screen
// position ((x - x0) / (d - z), (y - y0) / (d - z)), 320 pixels per unit on the 640 x 480 screen.
#pragma once

struct Camera {
    float x = 10.0f;
    float y = 10.5f;
    float distance = 17.0f;
};

// The camera of a game and of the tutorial.
inline constexpr Camera GameCamera{10.0f, 10.5f, 17.0f};
