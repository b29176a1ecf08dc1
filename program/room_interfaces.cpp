#include "program/room_interfaces.h"

// The services' interfaces (graphics, sound, the interface framework, the world's sounds).
void InstallSoundWorldSource();
void InstallScenarioBattleSounds();
void InstallHeroBattleSounds();
void InstallBattleScreenSounds();
void InstallScreenHelpPaint();
void InstallControlPanelPaint();
void InstallHeroScreenPaint();

void InstallRoomInterfaces() {
    // The services' interfaces.
    InstallSoundWorldSource();
    InstallScenarioBattleSounds();
    InstallHeroBattleSounds();
    InstallBattleScreenSounds();
    InstallScreenHelpPaint();
    InstallControlPanelPaint();
    InstallHeroScreenPaint();
}
