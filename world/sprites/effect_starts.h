// What the object core asks of the effects above it: a light at a cell, an effect of the effect
// table played once on a figure (plainly, or near the view only with a row offset and a sound),
// and an effect at a cell (detached, a row offset, a sound at the cell). The effects install them
// once at start-up (InstallEffectStarts); a null entry shows nothing.
#pragma once

#include <cstdint>

class MapSprite;
class EffectSprite;
class LightSprite;

struct EffectStarts {
    LightSprite* (*lightAtCell)(int x, int y, int colour, int intensity, int duration) = nullptr;
    EffectSprite* (*tableEffectOnFigure)(MapSprite* figure, uint32_t code) = nullptr;
    EffectSprite* (*effectOnFigure)(MapSprite* figure, uint32_t code, int rowOffset,
                                    const char* sound) = nullptr;
    void (*effectAtCell)(int x, int y, uint32_t code, int detached, int rowOffset,
                         const char* sound) = nullptr;
};

EffectStarts& GetEffectStarts();
