// The options record serves the rooms below it that read the player's options: the sound, the
// music and the sprite drawing. (The front end, which writes the record, installs the writing of
// the options file.)
#include "audio/music/music_links.h"
#include "audio/sound/sound_option_links.h"
#include "graphics/sprites/sprite_option_links.h"
#include "records/options_record.h"

namespace {

const OptionsRecord& Options() {
    return GetProgramOptions().options;
}

}  // namespace

void InstallOptionLinks() {
    SoundOptionLinks& sound = GetSoundOptionLinks();
    sound.soundVolume = [] { return Options().soundVolume; };
    sound.resolution = [] { return Options().resolution; };
    sound.announcerVoice = [] { return Options().announcerVoice; };

    MusicLinks& music = GetMusicLinks();
    music.musicVolume = [] { return Options().musicVolume; };
    music.soundtrack = [] { return Options().soundtrack; };
    music.setSoundtrack = [](const std::string& path) {
        GetProgramOptions().options.soundtrack = path;
    };

    SpriteOptionLinks& sprites = GetSpriteOptionLinks();
    sprites.lightEffects = [] { return Options().lightEffects; };
    sprites.frameEffects = [] { return Options().frameEffects; };
}
