/*
 * Saves the program's options record and, separately, repairs numeric fields that are out of
 * range. Saving does not clamp, so the ranges must be restored by a call of their own. One
 * remembered soundtrack path is shared between calls and decides whether a save also reloads the
 * music.
 */
#include "frontend/options/options_writer.h"

#include "audio/music/music.h"
#include "audio/sound/sound_sets.h"
#include "frame/system/user_folders.h"
#include "records/options_record.h"

namespace {

struct OptionsWriterState {
    std::string savedSoundtrack;
};

OptionsWriterState& WriterState() {
    static OptionsWriterState state;
    return state;
}

// Returns 1 for a replaced field and 0 for a kept one, so the caller can add the results up.
template <typename T, typename Valid>
int Keep(T& field, T fallback, Valid valid) {
    if (valid(field)) return 0;
    field = fallback;
    return 1;
}

}  // namespace

bool WriteOptionsFile(uint8_t restartMusic) {
    const OptionsRecord& record = GetProgramOptions().options;
    const bool written = SaveOptionsFile(FindGameFile("Options.dat", FolderUserRoot, true), record);
    if (restartMusic == 1 && record.soundtrack != WriterState().savedSoundtrack) {
        ReadSoundtrackConfig(1);
        // Without this, the next save of the same soundtrack would restart the music again.
        WriterState().savedSoundtrack = record.soundtrack;
    }
    RefreshInterfaceSoundVolumes();
    return written;
}

void RememberSavedSoundtrack(const std::string& path) {
    WriterState().savedSoundtrack = path;
}

const std::string& GetSavedSoundtrack() {
    return WriterState().savedSoundtrack;
}

int ClampOptionsToRanges(OptionsRecord& r) {
    auto upTo = [](int high) { return [high](auto v) { return v >= 0 && v <= high; }; };
    int changed = 0;
    changed += Keep<int16_t>(r.musicVolume, 3, upTo(4));
    changed += Keep<uint8_t>(r.lightEffects, 0, upTo(3));
    changed += Keep<int16_t>(r.brightness, 0, upTo(4));
    changed += Keep<uint16_t>(r.tooltipLevel, 2, upTo(2));
    changed += Keep<uint16_t>(r.scrollSpeed, 3, [](uint16_t v) { return v >= 1 && v <= 5; });
    changed += Keep<uint8_t>(r.voiceLevel, 2, upTo(2));
    // Only steps of 30 pass: 90 is kept, while 100 leaves a remainder of 10 and becomes 120.
    changed += Keep<int16_t>(r.soundVolume, 120,
                             [](int16_t v) { return v >= 0 && v <= 120 && v % 30 == 0; });
    changed += Keep<uint16_t>(r.gameSpeed, 2, upTo(4));
    changed += Keep<uint16_t>(r.resolution, 0, upTo(3));
    changed += Keep<uint16_t>(r.visualEffects, 0, upTo(3));
    changed += Keep<uint16_t>(r.announcerVoice, 0, upTo(1));
    return changed;
}
