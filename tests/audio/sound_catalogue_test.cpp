/*
 * Checks how the sound catalogue turns a category, index, variant and optional hero name into a
 * file name, an entry number and a cached sound. The fixture plugs small fake type tables into the
 * world hooks, so the expected codes are fixed here. The first two tests need nothing but those
 * hooks. The later ones build archives and a sound system, initialise the catalogue, and then
 * request, age and unload sounds, whose ids are the entry number plus 200.
 */
#include "audio/sound/sound_catalogue.h"

#include "frame/frame_state.h"
#include "platform/bytes/bytes.h"
#include "records/options_record.h"
#include "tests/audio/audio_test_support.h"

namespace {

const char* g_buildingCodes[] = {"BWT3", "BAF2", "BWL1"};

int32_t TwoArmyTypes() {
    return 2;
}
uint32_t ArmyCode(int32_t index) {
    return tess::bytes::FourCC(index == 0 ? "ACSH" : "AELF");
}
// No range check: the tests may ask for building indexes 0 to 2 only.
uint32_t BuildingCode(int32_t index) {
    return tess::bytes::FourCC(g_buildingCodes[index]);
}
uint32_t HeroCode() {
    return tess::bytes::FourCC("HLRD");
}

class AudioCatalogue : public AudioFixture {
protected:
    void SetUp() override {
        AudioFixture::SetUp();
        SoundWorldHooks& w = GetAudioState().world;
        w.armyTypeCount = TwoArmyTypes;
        w.armyTypeCode = ArmyCode;
        w.buildingTypeCode = BuildingCode;
        w.localHeroCode = HeroCode;
    }
    // Checks the success flag without stopping the test, because a fatal assertion cannot be used
    // in a function that returns a value.
    std::string Name(int32_t category, int32_t index, int32_t variant, const char* hero = nullptr) {
        std::string name;
        int32_t source = -1;
        EXPECT_TRUE(CatalogueFileName(category, index, variant, hero, name, source));
        return name;
    }
};

TEST_F(AudioCatalogue, FileNamesFollowTheCategoryRules) {
    EXPECT_EQ(Name(CatSpellEffect, 7, 0), "SS07.wav");
    EXPECT_EQ(Name(CatSpellEffect, 12, 0), "SS12.wav");
    // Second letter W, third not L, fourth 3: the digit stays for the building sound only.
    EXPECT_EQ(Name(CatBuilding, 0, 0), "BWT3.wav");
    // Same code as the line before, but the ambience gives up the digit: BWT3 becomes BWTX.
    EXPECT_EQ(Name(CatBuildingAmbience, 0, 0), "BWTXAmbient.wav");
    EXPECT_EQ(Name(CatBuilding, 1, 0), "BAFX.wav");
    EXPECT_EQ(Name(CatBuildingAmbience, 1, 0), "BAFXAmbient.wav");
    EXPECT_EQ(Name(CatBuilding, 2, 0), "BWLX.wav");
    EXPECT_EQ(Name(CatSelectVoice, 1, 3), "AELFSelect3.wav");
    EXPECT_EQ(Name(CatSelectVoice, 5, 2), "HLRDSelect2.wav");  // past the army types: the hero
    EXPECT_EQ(Name(CatOrderVoice, 0, 1, "Brann"), "BrannOrder1.wav");
    // The variant leaves no trace in this name, unlike in the select and order voices.
    EXPECT_EQ(Name(CatBuildVoice, 0, 1), "ACSHCantBuild.wav");
    EXPECT_EQ(Name(CatAttackImpact, 3, 2), "Attack32.wav");
    EXPECT_EQ(Name(CatDeathCry, 4, 0), std::string(DeathCryWord) + "4.wav");
    EXPECT_EQ(Name(CatLordMana, 0, 0), "HLRDMana.wav");
    EXPECT_EQ(Name(CatAnnouncement, 7, 0), "SystemF7.wav");
    // A set announcerVoice or language index 2 is enough to turn SystemF7 into System7, so the
    // option goes back to 0 before the language is tried by itself.
    GetProgramOptions().options.announcerVoice = 1;
    EXPECT_EQ(Name(CatAnnouncement, 7, 0), "System7.wav");
    GetProgramOptions().options.announcerVoice = 0;
    GetFrameState().commandLine.languageIndex = 2;
    EXPECT_EQ(Name(CatAnnouncement, 7, 0), "System7.wav");
}

TEST_F(AudioCatalogue, EntryNumbersStayInsideTheirCategory) {
    // Four variants per type: type 17 starts 17 * 4 = 68 past the category's base of 544.
    EXPECT_EQ(CatalogueEntryNumber(CatSelectVoice, 17, 2, -1), 544 + 68 + 2);
    EXPECT_EQ(CatalogueEntryNumber(CatAttackImpact, 14, 5, -1), 2639 + 84 + 5);
    // Hero slot 7 starts at 7 * 11 = 77, and the order voices come after the four select voices of
    // that hero.
    EXPECT_EQ(CatalogueEntryNumber(CatOrderVoice, 0, 3, 7), 2821 + 77 + 4 + 3);
    EXPECT_EQ(CatalogueEntryNumber(CatBuilding, 200, 0, -1), -1);  // would be building ambience
    EXPECT_EQ(CatalogueEntryNumber(CatMissile, 38, 0, -1), -1);    // would be a hero's voice
    EXPECT_EQ(CatalogueEntryNumber(CatSelectVoice, -1, 0, -1), -1);
    EXPECT_EQ(CatalogueEntryNumber(17, 0, 0, -1), -1);
}

TEST_F(AudioCatalogue, OldestResidentSoundMakesRoomLowerSlotOnTies) {
    MakeArchives({"SS00.wav", "SS01.wav", "SS02.wav", "SS03.wav", "SS04.wav"}, {});
    MakeSoundSystem();
    EXPECT_EQ(GetCatalogSound(CatSpellEffect, 0, 0, 0, nullptr), -3);  // not initialised
    InitSoundCatalogue(3);
    const SoundCatalogueState& c = GetAudioState().catalogue;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(GetCatalogSound(CatSpellEffect, i, 0, 0, nullptr), 2736 + i);
    EXPECT_EQ(c.used, 3);
    // Slots fill from the highest: SS00 in slot 2, SS01 in 1, SS02 in 0. All equally old: slot 0
    // (SS02) goes first.
    AgeCatalogSounds();
    EXPECT_EQ(GetCatalogSound(CatSpellEffect, 3, 0, 0, nullptr), 2739);
    EXPECT_EQ(c.entries[2536 + 2].loaded, 0);
    EXPECT_EQ(c.slots[0].entry, 2536 + 3);
    EXPECT_EQ(sound->UnloadSound(2738, 0), -1);  // gone from the sound cache too
    // SS01 asked for again is young; SS00 is now the oldest.
    AgeCatalogSounds();
    // SS00 and SS01 are tied here, and the lower-slot rule would evict SS01 from slot 1. Asking
    // for it again makes it young, so SS00 in slot 2 goes instead.
    GetCatalogSound(CatSpellEffect, 1, 0, 0, nullptr);
    EXPECT_EQ(GetCatalogSound(CatSpellEffect, 4, 0, 0, nullptr), 2740);
    EXPECT_EQ(c.entries[2536].loaded, 0);
    EXPECT_EQ(c.used, 3);
    EXPECT_EQ(GetCatalogSound(CatMissile, 0, 0, 0, nullptr), -3);  // no such file
    EXPECT_EQ(ResetSoundCatalogue(), 1);
    for (int id = 2736; id <= 2740; ++id) EXPECT_EQ(sound->UnloadSound(id, 0), -1);
}

TEST_F(AudioCatalogue, ThrottledRequestWaitsForAgeAbove20) {
    MakeArchives({}, {"SystemF5.wav"});
    MakeSoundSystem();
    InitSoundCatalogue(40);
    // A first request is answered even when throttled, as the sound has only just been loaded.
    const int32_t id = GetCatalogSound(CatAnnouncement, 5, 0, 1, nullptr);
    EXPECT_EQ(id, 2749 + 5 + 200);
    for (int i = 0; i < 11; ++i) AgeCatalogSounds();  // about 10 seconds
    EXPECT_EQ(GetCatalogSound(CatAnnouncement, 5, 0, 1, nullptr), -1);
    // These 21 rounds exceed 20 by themselves, so the result does not depend on whether the
    // refused request touched the age.
    for (int i = 0; i < 21; ++i) AgeCatalogSounds();  // about 19 seconds
    EXPECT_EQ(GetCatalogSound(CatAnnouncement, 5, 0, 1, nullptr), id);
    EXPECT_EQ(GetCatalogSound(CatAnnouncement, 5, 0, 1, nullptr), -1);  // the age went back to 0
    EXPECT_EQ(GetCatalogSound(CatAnnouncement, 5, 0, 0, nullptr), id);
}

TEST_F(AudioCatalogue, NinthNamedHeroGetsNothing) {
    std::vector<std::string> speech;
    // Nine files exist, so the refusal of the ninth hero comes from the eight name slots being
    // full and not from a missing file.
    for (int h = 0; h < 9; ++h) speech.push_back("Hero" + std::to_string(h) + "Select0.wav");
    MakeArchives({}, speech);
    MakeSoundSystem();
    InitSoundCatalogue(40);
    for (int h = 0; h < 8; ++h) {
        const std::string name = "Hero" + std::to_string(h);
        EXPECT_EQ(GetCatalogSound(CatSelectVoice, 0, 0, 0, name.c_str()), 2821 + 11 * h + 200);
    }
    EXPECT_EQ(GetCatalogSound(CatSelectVoice, 0, 0, 0, "Hero8"), -3);
    EXPECT_EQ(UnloadCatalogSound(CatSelectVoice, 0, 0, -1, "Hero3"), 1);
    // Unloading Hero3's sound released name slot 3, so Hero8 inherits its ids: 3 * 11 = 33.
    EXPECT_EQ(GetCatalogSound(CatSelectVoice, 0, 0, 0, "Hero8"), 2821 + 33 + 200);
    EXPECT_EQ(UnloadCatalogSound(CatSelectVoice, 0, 0, -1, "Nobody"), 0);
}

}  // namespace
