#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/new_hero.h"
#include "heroes/heroes_state.h"
#include "records/hero_record.h"
// Last: it brings the X headers, whose macros (BadName, None) the game's headers use as names.
#include "tests/programs/program_heroes.h"

namespace tess_test {

namespace {

fs::path UserFolder(const GameFolders& folders) {
    return folders.Home() / "Documents" / "Vornhalt Tessarund II";
}

// Runs `use` with the game's archives open on the user folder `user` (and `install` as the
// install folder); the frame's and the heroes' state are reset before and after. What `use`
// returns.
template <class Use>
auto WithUserArchives(const fs::path& user, const fs::path& install, Use use) {
    ResetFrameState();
    ResetHeroesState();
    GetFrameState().folders.userRoot = user.string();
    GetFrameState().folders.installFolder = install.string();
    GetFrameState().archiveManager = std::make_unique<ArchiveManager>();
    GetArchiveManager()->InitArchiveManager();
    auto result = use();
    ResetHeroesState();
    ResetFrameState();
    return result;
}

// Stores the hero that `make` gives (called with the archives open) and preselects it.
template <class Make>
bool StoreHero(const GameFolders& folders, const fs::path& install, Make make) {
    const fs::path user = UserFolder(folders);
    fs::create_directories(user);
    fs::copy_file(folders.Install() / "Data" / "Data.rsq", user / "HeroData.rsq");
    return WithUserArchives(user, install, [&] {
        const HeroRecord hero = make();
        const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
        HeroRecordBytes record{};
        std::copy(bytes.begin(), bytes.end(), record.begin());
        const bool stored = StoreNewHero(record) && WritePreselectedHero(hero.name);
        if (!stored) ADD_FAILURE() << GetHeroesState().lastArchiveError;
        return stored;
    });
}

}  // namespace

bool StorePreselectedHero(const GameFolders& folders, const std::string& name) {
    return StoreHero(folders, folders.Install(), [&] {
        HeroRecord hero;
        ApplyNewHeroDefaults(hero);
        hero.name = name;
        hero.level = 1;
        return hero;
    });
}

bool StorePreselectedCasterHero(const GameFolders& folders, const std::string& name, int spell) {
    return StoreHero(folders, folders.Install(), [&] {
        HeroRecord hero;
        ApplyNewHeroDefaults(hero);
        hero.name = name;
        hero.level = 1;
        hero.schools[0].base = hero.schools[0].current = 2;
        hero.knownSpells.at(static_cast<size_t>(spell - 3)) = 1;
        return hero;
    });
}

bool StorePreselectedCreationHero(const GameFolders& folders, const std::string& name) {
    return StoreHero(folders, UserFolder(folders), [&] {
        InitNewHero();
        HeroRecord hero;
        GetNewHero(hero);
        hero.name = name;
        return hero;
    });
}

long BattlesPlayed(const fs::path& userFolder, const std::string& name) {
    return WithUserArchives(userFolder, userFolder, [&] {
        LoadHeroRoster();
        HeroRecord hero;
        return CopyRosterHeroByName(name, hero) ? long(hero.battlesPlayed) : -1;
    });
}

std::vector<std::string> StoredHeroIndex(const fs::path& userFolder) {
    return WithUserArchives(userFolder, userFolder, [] {
        LoadHeroRoster();
        const HeroIndex& index = GetHeroesState().indexCopy;
        return std::vector<std::string>(index.entries.begin(), index.entries.begin() + index.count);
    });
}

}  // namespace tess_test
