// Operations of the sound and video system as the rest of the game calls them. The ones not built
// yet have minimal bodies in not_yet_built.cpp until they are.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/window.h"

class SoundSystem;
class VideoPlayer;
using SampleFinishedCallback = void (*)(int32_t sample);
using VideoEndCallback = void (*)(uint8_t finished);

// The flag word of the start-up videos.
inline constexpr uint32_t StartupVideoFlags = 0x37FE;

bool CreateSoundSystem(int channels, uint8_t soundEnabled);
SoundSystem* GetSoundSystem();
void DeleteSoundSystem();
int OpenSoundOutput(SoundSystem* sound, int mode, int device, SampleFinishedCallback callback);
void Select3DProvider(SoundSystem* sound, const std::string& provider);
void SetEaxEnvironment(SoundSystem* sound, int environment);
void SetEaxEnabled(SoundSystem* sound, uint8_t enabled);
void ShutdownSoundSystem(SoundSystem* sound);
void PauseAllSounds(SoundSystem* sound, uint8_t pause);
void ReapFinishedSounds(SoundSystem* sound);
void AgeCatalogSounds();
void InitMusic();
void StopMusic();
void ReleaseMusic();
void PauseMusic();
void ResumeMusic();
void MusicTick();
void PlayMusicTrack(int track);
void InitInterfaceSoundSlots();
void LoadMenuSounds(uint8_t flag);
// Loads the in-game sound slots (flag set in the editor).
void LoadGameSounds(uint8_t editorFlag, int16_t zero);
void FreeGameSounds();
// The click of a dialog button.
void PlayClickSound();

void InitVideoSystem();
// A new player for the file, or null when it cannot be made. The video system owns it.
VideoPlayer* VideoInit(const std::string& path, uint32_t flags, void* reserved);
void SetVideoPictureSize(VideoPlayer* player, int32_t width, int32_t height);
void SetVideoEndCallback(VideoPlayer* player, VideoEndCallback callback);
// True when playback started.
bool VideoPlay(VideoPlayer* player, int32_t x, int32_t y, int32_t repeatLimit, int32_t a,
               int32_t b);
bool VideoClose(VideoPlayer* player, uint8_t finished);
void CloseAllVideos();
void PumpVideos();
// True when a playing video took the message.
bool FilterVideoInput(tess::window::WindowHandle window, uint32_t message,
                      tess::window::WParam wParam, tess::window::LParam lParam);
// The control panel's talking-portrait video: closes it, frees its frame buffer and deletes it
// when it is playing.
bool IsPortraitVideoPlaying();
void ClosePortraitVideo();
