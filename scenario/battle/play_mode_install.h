// The battle state's answer to the world's question for the play mode
// (world/objects/play_mode_source.h).
#pragma once

void InstallPlayModeSource();
