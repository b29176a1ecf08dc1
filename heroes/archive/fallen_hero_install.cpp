// The hero archive alone turns the hero's name into archive members and paths: a fallen hero's
// record is stored or deleted here.

#include "heroes/archive/fallen_hero_install.h"

#include <algorithm>
#include <vector>

#include "heroes/archive/hero_archive.h"
#include "heroes/records/hero_store.h"
#include "world/combat/fallen_hero_store.h"
#include "world/heroes/online_hero_store_link.h"

namespace {

void SaveFallenHero() {
    // The fallen hero is stored as the end of a battle stores it: experience at its level's
    // threshold, battles played not below the battles won.
    HeroRecordBytes& bytes = GetCurrentHeroRecord();
    HeroRecord hero;
    if (HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, "current hero")) {
        PrepareHeroForStore(hero);
        const std::vector<uint8_t> updated = HeroRecordToBytes(hero);
        std::copy(updated.begin(), updated.end(), bytes.begin());
    }
    if (IsOnlinePlay()) {
        StoreHeroOnline();
        return;
    }
    SaveHeroToArchive(GetCurrentHeroRecord());
}

void DeleteFallenHero() {
    if (IsOnlinePlay()) {
        DeleteHeroOnline();
        return;
    }
    DeleteHeroFromArchive(GetCurrentHeroRecord());
}

}  // namespace

void InstallFallenHeroStore() {
    FallenHeroStore& store = GetFallenHeroStore();
    store.save = &SaveFallenHero;
    store.erase = &DeleteFallenHero;
}
