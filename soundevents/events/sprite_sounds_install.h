// The sound events' answers to the world's object sounds (world/sprites/sprite_sounds.h).
#pragma once

void InstallSpriteSounds();
