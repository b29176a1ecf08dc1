// The battle screen's answers to the battle's sounds: its run state, and the end of a building's
// character video, which plays in the control panel.
#include "battlescreen/panel/character_video.h"
#include "battlescreen/screen/battle_screen.h"
#include "soundevents/battle_sound_queries.h"

void InstallBattleScreenSounds() {
    BattleSoundQueries& queries = GetBattleSoundQueries();
    queries.gameRunState = GetGameRunState;
    queries.characterVideoStarting = OnCharacterVideoStarting;
    queries.characterVideoStarted = OnCharacterVideoStarted;
    queries.characterVideoEnded = OnCharacterVideoEnd;
}
