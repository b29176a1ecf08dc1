/*
 * Holds the option readers in one object shared by all callers.
 */
#include "audio/sound/sound_option_links.h"

SoundOptionLinks& GetSoundOptionLinks() {
    static SoundOptionLinks links;
    return links;
}
