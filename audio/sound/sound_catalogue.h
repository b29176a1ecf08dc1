// The sound catalogue: turns a request such as "the Select voice, variant 2, of army type 17"
// into a sound id cached in the sound system, building the file name from the type's four-letter
// code, reading it on first use and keeping at most a fixed number of catalogue sounds resident,
// the one unused longest being thrown out first.
#pragma once

#include <cstdint>
#include <string>

// Categories, the first argument of every operation.
enum SoundCategory : int32_t {
    CatBuilding = 0,
    CatBuildingAmbience = 1,
    CatSelectVoice = 2,
    CatOrderVoice = 3,
    CatFeatureAmbience = 4,
    CatReadyVoice = 5,
    CatSpellEffect = 6,
    CatAttackImpact = 7,
    CatDeathCry = 8,
    CatDeathBlow = 9,
    CatAnnouncement = 10,
    CatUnitAmbience = 11,
    CatBuildVoice = 12,
    CatLordSpell = 13,
    CatConversion = 14,
    CatLordMana = 15,
    CatMissile = 16,
};

// The word that names the death-cry files of the sound-effects archive.
inline constexpr const char* DeathCryWord = "Dying";

void InitSoundCatalogue(int32_t capacity);
int32_t ResetSoundCatalogue();
int32_t GetCatalogSound(int32_t category, int32_t index, int32_t variant, int32_t throttle,
                        const char* heroName);
int32_t UnloadCatalogSound(int32_t category, int32_t index, int32_t variant, int32_t entry,
                           const char* heroName);
void AgeCatalogSounds();
int32_t LoadCatalogSound(int32_t category, int32_t index, int32_t variant, int32_t entry,
                         int32_t slot, const char* heroName, int32_t heroRecord);

// The entry number of a request, or -1 when the category is unknown or the index or variant
// lies outside the category's block. `heroRecord` is used for named heroes.
int32_t CatalogueEntryNumber(int32_t category, int32_t index, int32_t variant, int32_t heroRecord);
// The file name and source of a request; false when it has none.
bool CatalogueFileName(int32_t category, int32_t index, int32_t variant, const char* heroName,
                       std::string& name, int32_t& source);
