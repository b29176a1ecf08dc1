// The map sprite of the unit that a running cut-scene makes talk (null when none), for the ring
// a figure's drawing shows around the speaking unit. The cut-scenes install the answer at
// start-up (InstallCutSceneTalkSource); while none is installed no unit speaks.
#pragma once

class MapSprite;

struct CutSceneTalkSource {
    MapSprite* (*talkingSprite)() = nullptr;
};

CutSceneTalkSource& GetCutSceneTalkSource();

const MapSprite* CutSceneTalkingSprite();
