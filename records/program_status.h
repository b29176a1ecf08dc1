// What the program's spine keeps that the rooms below it read or set: the game state (whether a
// battle is shown), the archive slot of the heroes' faces and the game's session identity that
// stage 2 set, and the hook that receives the sound system's finished samples. The spine resets
// them with its own state.
#pragma once

#include <cstdint>

#include "platform/session/session.h"

// GameState: 1 while a battle is shown (and from the start-up on).
uint32_t GetGameState();
void SetGameState(int8_t value);

// The slot of "HeroFaces.rsq" among the archives; -1 until stage 2 opened it.
int GetHeroFacesArchive();
void SetHeroFacesArchive(int slot);

// The game's application identity of the network session (all zero until stage 2 set it); the
// main menu makes each fresh session with it.
const platform::session::SessionGuid& GetApplicationGuid();
void SetApplicationGuid(const platform::session::SessionGuid& guid);

using SoundDoneHook = void (*)(int32_t sample);
// The hook the sound system's sample-finished callback hands each sample to; null: none.
void SetSoundDoneHook(SoundDoneHook hook);
SoundDoneHook GetSoundDoneHook();

// Back to the values of a fresh program.
void ResetProgramStatus();
