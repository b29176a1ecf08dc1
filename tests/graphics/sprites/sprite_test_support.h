// Archives of animation sets for the sprite tests: "GameData.rsq" and "GamePicts.rsq" written
// into a folder and opened in an archive manager.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "graphics/sprites/animation_set.h"
#include "platform/bytes/bytes.h"
#include "sample/animation/animation_writer.h"
#include "sample/gamedata/sample_gamedata.h"

namespace spritetest {

using Members = std::vector<samplegamedata::ArchiveMember>;

// Writes and opens both archives (closing earlier ones of the same names). False on failure.
inline bool OpenSetArchives(ArchiveManager& archives, const std::string& folder,
                            const Members& records, const Members& pictures) {
    for (const char* name : {AnimationRecordArchive, FramePictureArchive}) {
        archives.CloseArchive(name);
        const std::string path = folder + "/" + name;
        const std::vector<uint8_t> bytes = samplegamedata::BuildArchive(
            std::string(name) == AnimationRecordArchive ? records : pictures);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        if (archives.OpenArchive(path, false, true) < 0) return false;
    }
    return true;
}

inline uint32_t Code(const char* text) {
    return tess::bytes::FourCC(text);
}

// A transparent sheet whose bank-k palette gives index i a colour of its own,
// (i * 97 + k * 4099) & 0xF7DE in 5-6-5.
inline sampleanim::SpriteSheet TestSheet(int32_t width, int32_t height) {
    sampleanim::SpriteSheet s(width, height);
    for (int bank = 0; bank < ShadeBankCount; ++bank)
        for (int i = 0; i < PaletteSize; ++i)
            s.palettes[static_cast<size_t>(bank * PaletteSize + i)] =
                static_cast<uint16_t>((i * 97 + bank * 4099) & 0xF7DE);
    return s;
}

}  // namespace spritetest
