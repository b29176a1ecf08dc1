// The battle map serves what the rooms below it ask of it: the world's fog, effects, weather and
// display notices, the view's redraw and the sites for the ground, the screen messages, the
// release and countdown for the game messages, the view for the object creation and the sound.
// The program's start installs them (InstallRoomInterfaces).
#pragma once

void InstallMapServices();

// The parts, one per room served (map/services/*_install.cpp).
void InstallWorldMapServices();
void InstallGroundMapServices();
void InstallMessagesMapServices();
void InstallSoundMapServices();
