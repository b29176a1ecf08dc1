/*
 * Holds the one shared MusicLinks table, created on first use.
 */
#include "audio/music/music_links.h"

MusicLinks& GetMusicLinks() {
    static MusicLinks links;
    return links;
}
