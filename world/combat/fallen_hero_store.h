// What becomes of the local hero's record when its unit falls: stored again as the end of a
// battle stores it (hero mode 2), or deleted with its index entry and files (mode 3). The hero
// archive installs both at start-up (InstallFallenHeroStore); while an entry is empty the record
// is left as it is. SaveHeroOnDeath and DeleteHeroOnDeath (world/combat/unit_combat.h) call them.
#pragma once

struct FallenHeroStore {
    void (*save)() = nullptr;
    void (*erase)() = nullptr;
};

FallenHeroStore& GetFallenHeroStore();
