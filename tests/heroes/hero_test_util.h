// Helpers of the hero tests: a temporary user folder with the program's archive manager, hero
// records made for a test, and hero archives written byte by byte from the format.
#pragma once

#include <string>
#include <vector>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "heroes/heroes_state.h"
#include "records/hero_record.h"
#include "tests/frame/frame_test_util.h"

namespace herotest {

using frametest::Bytes;

// A fresh user folder (the working folder too), archive manager and heroes state.
class HeroHome {
public:
    HeroHome() {
        ResetFrameState();
        ResetHeroesState();
        GetFrameState().folders.userRoot = folder_.Path().string();
        GetFrameState().folders.installFolder = folder_.Path().string();
        GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
        GetArchiveManager()->InitArchiveManager();
    }
    ~HeroHome() {
        ResetHeroesState();
        ResetFrameState();
    }
    const std::filesystem::path& Path() const { return folder_.Path(); }

private:
    frametest::TempWorkFolder folder_;
};

inline HeroRecord MakeHero(const std::string& name, int16_t race = 0) {
    HeroRecord r;
    r.name = name;
    r.race = race;
    r.raceGroup = 0;
    r.level = 1;
    return r;
}

inline Bytes HeroBytes(const HeroRecord& r) {
    return HeroRecordToBytes(r);
}

inline HeroRecordBytes HeroArray(const HeroRecord& r) {
    HeroRecordBytes out{};
    Bytes b = HeroRecordToBytes(r);
    std::copy(b.begin(), b.end(), out.begin());
    return out;
}

// The index member's bytes: the count, then the names in 256-byte fields.
inline Bytes IndexBytes(const std::vector<std::string>& names, uint32_t count) {
    Bytes b;
    frametest::PutU32(b, count);
    for (size_t i = 0; i < HeroIndexEntryCount; ++i) {
        frametest::PutField(b, i < names.size() ? names[i] : std::string(), 256);
    }
    return b;
}

// Writes "HeroData.rsq" with the index and the given members (verified, not scrambled).
inline void WriteHeroArchive(const std::vector<std::string>& indexNames,
                             const std::vector<std::pair<std::string, Bytes>>& members,
                             std::optional<uint32_t> count = std::nullopt) {
    std::vector<frametest::Member> list;
    list.emplace_back("data.dat", "data.dat",
                      IndexBytes(indexNames, count ? *count : uint32_t(indexNames.size())), 0, 1);
    for (const auto& m : members) list.emplace_back(m.first, m.first, m.second, 0, 1);
    frametest::WriteBytes("HeroData.rsq", frametest::BuildArchive(list));
}

}  // namespace herotest
