/*
 * Holds the single table of effect hooks, created on first use.
 */
#include "world/sprites/effect_starts.h"

EffectStarts& GetEffectStarts() {
    static EffectStarts starts;
    return starts;
}
