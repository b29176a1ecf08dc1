// The music: one sample on the sound system's device, fed from a whole track file read into
// memory, with a thread that keeps the device serviced: it decodes the music, and the streams of
// the sound effects, while they play (so it runs with the music switched off too). What is
// played is described by a soundtrack file ("[SOUNDTRACK]" section of an ini file).
#pragma once

#include <cstdint>
#include <string>

struct MusicState;
struct SoundtrackSettings;

// Reads a soundtrack description file; missing keys (or a missing file) give the defaults.
SoundtrackSettings ReadSoundtrackFile(const std::string& path);
// The path of a track (0 intro, 1 ambient number `ambientNumber`, 2 victory, 3 defeat); empty
// for any other track.
std::string MusicTrackPath(const SoundtrackSettings& soundtrack, int32_t track,
                           int32_t ambientNumber);

void InitMusic();
void ReadSoundtrackConfig(uint8_t restart);
void PlayMusicTrack(int track);
void StopMusic();
void EndMusicSample();
bool IsMusicPlaying();
void SetMusicVolume(int16_t volume);
void PauseMusic();
void ResumeMusic();
void MusicTick();
void ReleaseMusic();

// Stops the serving thread, waiting at most a bounded time; used by ReleaseMusic and when the
// state is destroyed.
void StopMusicServer(MusicState& music);
