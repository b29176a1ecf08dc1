#include "puzzle/sim/floating_texts.h"

#include <algorithm>
#include <cstring>

#include "puzzle/draw/text.h"
#include "puzzle/sim/sim_state.h"

void AddFloatingText(Vec3 worldPosition, const char* text, int size, float red, float green,
                     float blue) {
    SimState& sim = Sim();
    if (sim.textCount >= MaxFloatingTexts) return;  // gone in a second anyway; drop the newest
    const Camera& camera = sim.camera;
    float depth = camera.distance - worldPosition.z;
    if (depth == 0.0f) return;  // a point at the camera's own depth has no place on the screen

    FloatingText& entry = sim.texts[sim.textCount];
    entry = FloatingText{};
    entry.screenX = 320.0f + 320.0f * (worldPosition.x - camera.x) / depth;
    entry.screenY = 240.0f - 320.0f * (worldPosition.y - camera.y) / depth;
    if (text != nullptr) {
        size_t length = strnlen(text, FloatingTextSize - 1);
        std::memcpy(entry.text, text, length);
        entry.text[length] = '\0';
    }
    entry.size = size;
    entry.red = red;
    entry.green = green;
    entry.blue = blue;
    entry.life = FloatingTextLife;
    ++sim.textCount;
}

void UpdateFloatingTexts() {
    SimState& sim = Sim();
    for (int i = 0; i < sim.textCount; ++i) {
        sim.texts[i].life -= 1;
        sim.texts[i].screenY -= 0.5f;
        while (i < sim.textCount && sim.texts[i].life < 0) {
            RemoveFloatingText(i);
            // The text moved into the slot came from the end and has not been updated in this pass.
            if (i < sim.textCount) {
                sim.texts[i].life -= 1;
                sim.texts[i].screenY -= 0.5f;
            }
        }
    }
}

void DrawFloatingTexts() {
    const SimState& sim = Sim();
    for (int i = 0; i < sim.textCount; ++i) {
        const FloatingText& text = sim.texts[i];
        // The text goes in as a value, never as the format, so no character of it is a code. A
        // text that has risen above the top edge stays centred on it rather than wrapping the
        // placement bits.
        int x = std::max(0, static_cast<int>(text.screenX));
        int y = std::max(0, static_cast<int>(text.screenY));
        DrawText("/s", TextCentred | x, TextCentred | y, text.size, text.red, text.green, text.blue,
                 FloatingTextAlpha(text), text.text);
    }
}

void RemoveFloatingText(int index) {
    SimState& sim = Sim();
    if (index < 0 || index >= sim.textCount) return;
    int last = --sim.textCount;
    if (index != last) sim.texts[index] = sim.texts[last];
}

void ClearFloatingTexts() {
    Sim().textCount = 0;
}

float FloatingTextAlpha(const FloatingText& text) {
    return static_cast<float>(text.life) / static_cast<float>(FloatingTextLife);
}
