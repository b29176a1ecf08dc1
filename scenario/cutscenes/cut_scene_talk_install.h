// The cut-scenes' answer to the figures' question for the talking unit
// (world/sprites/cut_scene_talk.h).
#pragma once

void InstallCutSceneTalkSource();
