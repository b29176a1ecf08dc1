// The effects serve the object core's requests for lights and effects (world/sprites).
#include "world/effects/emission.h"
#include "world/sprites/effect_starts.h"

void InstallEffectStarts() {
    EffectStarts& starts = GetEffectStarts();
    starts.lightAtCell = SpawnLightAtCell;
    starts.tableEffectOnFigure = StartTableEffectOnFigure;
    starts.effectOnFigure = SpawnEffectOnFigure;
    starts.effectAtCell = SpawnEffectAtCell;
}
