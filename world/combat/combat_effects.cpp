/*
 * Starts particle bursts and sounds for combat and tests cells against the view rectangle. The two
 * sound arrays belong together: a slot's time counts only while its g_played flag is set, so a
 * reset clears just the flags.
 */
#include "world/combat/combat_effects.h"

#include "audio/sound/positional_sound.h"
#include "frame/clock/game_clock.h"
#include "terrain/grid/terrain_view.h"
#include "terrain/grid/view_frame.h"
#include "world/objects/object_pools.h"
#include "world/sprites/map_sprite.h"

namespace {

constexpr int SoundSlots = 8;
uint32_t g_lastPlayed[SoundSlots] = {};
bool g_played[SoundSlots] = {};

}  // namespace

void ShowParticleBurst(MapSprite* at, int count, int colour) {
    if (at == nullptr || count <= 0) return;
    if (ParticleSprite* p = SpawnVisualEffect(at->pixelX, at->pixelY, count > 32 ? 32 : count,
                                              colour, 2, 1, PixelParticles, 1, 0, 0, 0, 1, -1)) {
        p->MoveSpriteToTile(at->cellX, at->cellY);
    }
}

void PlayThrottledCombatSound(int slot, const char* name, int x, int y, uint32_t interval) {
    if (slot < 0 || slot >= SoundSlots) return;
    const uint32_t now = GetGameClock();
    // The unsigned difference stays right when the clock wraps. The flag lets a slot's first sound
    // through even when the clock reads less than the interval.
    if (g_played[slot] && now - g_lastPlayed[slot] < interval) return;
    g_played[slot] = true;
    g_lastPlayed[slot] = now;
    PlaySoundAtPoint(name, x, y);
}

void ResetCombatSoundTimers() {
    for (int i = 0; i < SoundSlots; ++i) g_played[i] = false;
}

bool IsCellInView(int x, int y) {
    const TerrainView* v = GetTerrainView();
    if (v == nullptr) return false;
    const int vx = GetViewOriginX(v, 0), vy = GetViewOriginY(v, 0);
    return x >= vx && x < vx + GetViewCellsWide(v) && y >= vy && y < vy + GetViewCellsHigh(v);
}
