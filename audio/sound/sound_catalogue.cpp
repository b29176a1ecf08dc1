/*
 * Maps a sound request to a number in one flat entry table, and keeps a limited number of those
 * entries cached in the sound system. GetCatalogSound is the main path: it finds the entry,
 * answers at once if it is loaded, and otherwise has LoadCatalogSound build the file name and
 * cache it, first unloading the entry with the oldest slot when the catalogue is full. Entries and
 * slots point at each other, so loading and unloading must change both along with the used count.
 * InitSoundCatalogue must run before requests, and AgeCatalogSounds has to be called regularly for
 * throttling and replacement to work.
 */
#include "audio/sound/sound_catalogue.h"

#include <cstring>

#include "audio/sound/audio_state.h"
#include "audio/sound/sound_option_links.h"
#include "frame/frame_state.h"
#include "frame/settings/program_options.h"
#include "platform/bytes/bytes.h"

namespace {

// The hero records follow the last category block: 2821 + 8 * 11 = 2909, which is the size of the
// entry table.
constexpr int32_t HeroBase = 2821;
constexpr int32_t HeroRecordWidth = 11;

SoundCatalogueState& Catalogue() {
    return GetAudioState().catalogue;
}

bool IsHeroCategory(int32_t category) {
    return category == CatSelectVoice || category == CatOrderVoice || category == CatDeathBlow ||
           category == CatBuildVoice || category == CatConversion;
}

bool HasHeroName(const char* heroName) {
    return heroName && heroName[0] != '\0';
}

// A four-letter code as text, without trailing zero bytes.
std::string CodeText(uint32_t code) {
    std::string text = tess::bytes::FourCCText(code);
    const size_t zero = text.find('\0');
    if (zero != std::string::npos) text.resize(zero);
    return text;
}

// Codes that differ only in a last digit of 0 to 4 share one file, with X in its place. Outside
// ambience, a code with W second keeps its digit unless L comes third: AWB2 stays as it is, while
// AWL2 becomes AWLX.
std::string BuildingCode(int32_t index, bool ambience) {
    std::string code = CodeText(GetAudioState().world.buildingTypeCode(index));
    if (code.size() == 4 && code[3] >= '0' && code[3] <= '4') {
        if (ambience || code[1] != 'W' || code[2] == 'L') code[3] = 'X';
    }
    return code;
}

// An index past the army types stands for the local hero, so its code names the file.
std::string UnitCode(int32_t index) {
    const SoundWorldHooks& world = GetAudioState().world;
    if (index < world.armyTypeCount()) return CodeText(world.armyTypeCode(index));
    return CodeText(world.localHeroCode());
}

// The hero record that holds the name, taking the lowest free one for a new name; -1 when all
// are taken.
int32_t HeroRecordFor(const char* heroName, bool claim) {
    SoundCatalogueState& c = Catalogue();
    // CatalogueFileName cuts names to the same 19 characters, so names that agree that far share
    // both the record and the files.
    const std::string name = std::string(heroName).substr(0, 19);
    // The whole table is searched for the name before a free record is taken, because a free one
    // may lie in front of the match and the hero would then hold two.
    for (int32_t r = 0; r < CatalogueHeroRecords; ++r)
        if (!c.heroNames[r].empty() && c.heroNames[r] == name) return r;
    if (!claim) return -1;
    for (int32_t r = 0; r < CatalogueHeroRecords; ++r) {
        if (c.heroNames[r].empty()) {
            c.heroNames[r] = name;
            return r;
        }
    }
    return -1;
}

// First entry and width of each category's block; the next category starts where it ends.
struct Block {
    int32_t base;
    int32_t end;
};

// The end is exclusive. The blocks run without gaps from 0 to HeroBase, so widening one means
// moving all the later ones, HeroBase and CatalogueEntryCount. An unknown category gets a negative
// base.
Block CategoryBlock(int32_t category) {
    switch (category) {
        case CatBuilding:
            return {0, 200};
        case CatBuildingAmbience:
            return {200, 400};
        case CatReadyVoice:
            return {400, 544};
        case CatSelectVoice:
            return {544, 1120};
        case CatOrderVoice:
            return {1120, 1696};
        case CatDeathBlow:
            return {1696, 1840};
        case CatUnitAmbience:
            return {1840, 1984};
        case CatBuildVoice:
            return {1984, 2272};
        case CatConversion:
            return {2272, 2416};
        case CatFeatureAmbience:
            return {2416, 2536};
        case CatSpellEffect:
            return {2536, 2639};
        case CatAttackImpact:
            return {2639, 2729};
        case CatDeathCry:
            return {2729, 2749};
        case CatAnnouncement:
            return {2749, 2778};
        case CatLordSpell:
            return {2778, 2782};
        case CatLordMana:
            return {2782, 2783};
        case CatMissile:
            return {2783, 2821};
        default:
            return {-1, -1};
    }
}

}  // namespace

// The Select voice, variant 2, of army type 17 is 544 + 4 * 17 + 2 = 614. With a hero record, the
// five voice categories use that record's own entries and ignore the index; other categories fall
// through to their blocks.
int32_t CatalogueEntryNumber(int32_t category, int32_t index, int32_t variant, int32_t heroRecord) {
    if (index < 0 || variant < 0 || variant > 9) return -1;
    if (heroRecord >= 0) {
        if (heroRecord >= CatalogueHeroRecords) return -1;
        const int32_t base = HeroBase + HeroRecordWidth * heroRecord;
        switch (category) {
            case CatSelectVoice:
                return variant <= 4 ? base + variant : -1;
            case CatOrderVoice:
                return variant <= 4 ? base + 4 + variant : -1;
            case CatDeathBlow:
                return base + 8;
            case CatConversion:
                return base + 9;
            case CatBuildVoice:
                return base + 10;
            default:
                break;
        }
    }
    const Block block = CategoryBlock(category);
    if (block.base < 0) return -1;
    // 64 bits keep a very large index from overflowing in the multiplication before the block test
    // can reject it.
    int64_t entry = 0;
    switch (category) {
        case CatSelectVoice:
        case CatOrderVoice:
            entry = block.base + 4LL * index + variant;
            break;
        case CatBuildVoice:
            entry = block.base + 2LL * index + variant;
            break;
        case CatAttackImpact:
            entry = block.base + 6LL * index + variant;
            break;
        case CatLordSpell:
            // The index plays no part here, and the block has room for variants 0 to 3; variant 4
            // gives 2782, its end, and is refused.
            entry = block.base + variant;
            break;
        case CatLordMana:
            entry = block.base;
            break;
        default:
            entry = block.base + static_cast<int64_t>(index);
            break;
    }
    // An index or variant past its block would name another category's sound.
    if (entry < block.base || entry >= block.end) return -1;
    return static_cast<int32_t>(entry);
}

// The hero's name replaces the unit code only in the five voice categories; elsewhere it is
// ignored. The source stays game speech unless a case sets effects, and an unknown category leaves
// the name untouched.
bool CatalogueFileName(int32_t category, int32_t index, int32_t variant, const char* heroName,
                       std::string& name, int32_t& source) {
    const bool hero = HasHeroName(heroName) && IsHeroCategory(category);
    const std::string who = hero ? std::string(heroName).substr(0, 19) : std::string();
    const std::string v = std::to_string(variant);
    const std::string i = std::to_string(index);
    source = SoundSourceGameSpeech;
    switch (category) {
        case CatBuilding:
            name = BuildingCode(index, false) + ".wav";
            source = SoundSourceEffects;
            break;
        case CatBuildingAmbience:
            name = BuildingCode(index, true) + "Ambient.wav";
            source = SoundSourceEffects;
            break;
        case CatSelectVoice:
            name = (hero ? who : UnitCode(index)) + "Select" + v + ".wav";
            break;
        case CatOrderVoice:
            name = (hero ? who : UnitCode(index)) + "Order" + v + ".wav";
            break;
        case CatFeatureAmbience:
            name = CodeText(GetAudioState().world.featureTypeCode(index)) + "Ambient.wav";
            source = SoundSourceEffects;
            break;
        case CatReadyVoice:
            name = UnitCode(index) + "Ready.wav";
            break;
        case CatSpellEffect:
            // Indices below 10 are padded to two digits: 7 gives SS07.wav and 12 gives SS12.wav.
            name = std::string("SS") + (index < 10 ? "0" : "") + i + ".wav";
            source = SoundSourceEffects;
            break;
        case CatAttackImpact:
            // Index and variant are joined without a separator, so index 3 with variant 2 gives
            // Attack32.wav.
            name = "Attack" + i + v + ".wav";
            source = SoundSourceEffects;
            break;
        case CatDeathCry:
            name = DeathCryWord + i + ".wav";
            source = SoundSourceEffects;
            break;
        case CatDeathBlow:
            name = (hero ? who : UnitCode(index)) + "Deathblow.wav";
            break;
        case CatAnnouncement: {
            const SoundOptionLinks& links = GetSoundOptionLinks();
            // The voice is picked when the file is loaded. The entry number does not depend on it,
            // so an announcement already resident keeps its voice until it is unloaded. A missing
            // reader counts as 0.
            const bool female = GetFrameState().commandLine.languageIndex == 0 &&
                                (links.announcerVoice ? links.announcerVoice() : 0) == 0;
            name = (female ? "SystemF" : "System") + i + ".wav";
            break;
        }
        case CatUnitAmbience:
            name = UnitCode(index) + "Ambient.wav";
            break;
        case CatBuildVoice:
            name = (hero ? who : UnitCode(index)) + (variant == 0 ? "Build.wav" : "CantBuild.wav");
            break;
        case CatLordSpell:
            name = CodeText(GetAudioState().world.localHeroCode()) + "Spell" + v + ".wav";
            break;
        case CatConversion:
            name = (hero ? who : UnitCode(index)) + "Conversion.wav";
            break;
        case CatLordMana:
            name = CodeText(GetAudioState().world.localHeroCode()) + "Mana.wav";
            break;
        case CatMissile:
            name = "Missile" + i + ".wav";
            source = SoundSourceEffects;
            break;
        default:
            return false;
    }
    return true;
}

void InitSoundCatalogue(int32_t capacity) {
    SoundCatalogueState& c = Catalogue();
    // A second call changes nothing, not even the capacity; ResetSoundCatalogue has to come first.
    if (c.initialised) return;
    c.entries.fill(CatalogueEntry{});
    c.slots.fill(CatalogueSlot{});
    for (std::string& n : c.heroNames) n.clear();
    c.capacity = static_cast<int16_t>(
        capacity < 0 ? 0 : (capacity > CatalogueSlotLimit ? CatalogueSlotLimit : capacity));
    c.used = 0;
    c.initialised = 1;
}

int32_t ResetSoundCatalogue() {
    SoundCatalogueState& c = Catalogue();
    // The sounds are unloaded while the entries still know their ids and slots; clearing the
    // tables first would leave them cached with nothing referring to them.
    for (int32_t e = 0; e < CatalogueEntryCount; ++e)
        if (c.entries[e].loaded) UnloadCatalogSound(-1, 0, 0, e, nullptr);
    c.slots.fill(CatalogueSlot{});
    for (std::string& n : c.heroNames) n.clear();
    c.capacity = 0;
    c.used = 0;
    // From here GetCatalogSound answers -3 until InitSoundCatalogue runs again.
    c.initialised = 0;
    return 1;
}

// Returns the sound id, or -3 on failure with the entry left empty so that a later request tries
// again. The entry must not be loaded already, since each success adds one to the used count. A
// negative slot asks for a free one to be found.
int32_t LoadCatalogSound(int32_t category, int32_t index, int32_t variant, int32_t entry,
                         int32_t slot, const char* heroName, int32_t) {
    SoundCatalogueState& c = Catalogue();
    SoundSystem* sound = GetAudioState().sound.get();
    std::string name;
    int32_t source = 0;
    // The order matters: the bounds are tested first, then the name is built, and CacheSound is
    // reached only with a valid name and an existing sound system.
    if (entry < 0 || entry >= CatalogueEntryCount ||
        !CatalogueFileName(category, index, variant, heroName, name, source) || !sound ||
        sound->CacheSound(name, entry + 200, source) < 0) {
        if (entry >= 0 && entry < CatalogueEntryCount) c.entries[entry] = CatalogueEntry{};
        return -3;
    }
    if (slot < 0) {
        // Free slots are taken from the top down, so with a capacity of 40 the first sound lands
        // in slot 39.
        for (int32_t s = c.capacity - 1; s >= 0; --s) {
            if (c.slots[s].entry == -1) {
                slot = s;
                break;
            }
        }
    }
    CatalogueEntry& e = c.entries[entry];
    e.loaded = 1;
    // The offset of 200 keeps catalogue ids clear of the fixed sounds in sound_sets.cpp, whose ids
    // end at 58; entry 614 becomes id 814.
    e.soundId = entry + 200;
    ++c.used;
    if (slot >= 0) {
        c.slots[slot].entry = entry;
        c.slots[slot].age = 0;
    }
    e.slot = static_cast<int16_t>(slot);
    return e.soundId;
}

// Answers a sound id, -1 when a throttled sound was used too recently, or -3 when the catalogue is
// not initialised or the sound cannot be had.
int32_t GetCatalogSound(int32_t category, int32_t index, int32_t variant, int32_t throttle,
                        const char* heroName) {
    SoundCatalogueState& c = Catalogue();
    if (!c.initialised) return -3;
    int32_t heroRecord = -1;
    if (HasHeroName(heroName) && IsHeroCategory(category)) {
        heroRecord = HeroRecordFor(heroName, true);
        if (heroRecord < 0) return -3;
    }
    const int32_t entry = CatalogueEntryNumber(category, index, variant, heroRecord);
    if (entry < 0) return -3;
    CatalogueEntry& e = c.entries[entry];
    if (e.loaded) {
        CatalogueSlot* slot = e.slot >= 0 ? &c.slots[e.slot] : nullptr;
        // A refusal leaves the age alone, so the wait runs from the last use that was granted. It
        // takes 21 ageing steps after that use before a throttled request succeeds.
        if (throttle != 0 && slot && slot->age <= 20) return -1;
        // Each granted use makes the sound the youngest again, which is what turns the search
        // below into least recently used.
        if (slot) slot->age = 0;
        return e.soundId;
    }
    if (c.used < c.capacity)
        return LoadCatalogSound(category, index, variant, entry, -1, heroName, heroRecord);
    int32_t oldest = -1;
    for (int32_t s = 0; s < c.capacity; ++s) {
        if (c.slots[s].entry < 0) continue;
        // Only a strictly greater age replaces the candidate, so among equal ages the lowest slot
        // is given up.
        if (oldest < 0 || c.slots[s].age > c.slots[oldest].age) oldest = s;
    }
    if (oldest < 0) return -3;
    // The unload comes before the load so that the slot and the used count are free again. If the
    // load then fails, the slot simply stays empty for the next request.
    if (UnloadCatalogSound(-1, 0, 0, c.slots[oldest].entry, nullptr) != 1) return -3;
    return LoadCatalogSound(category, index, variant, entry, oldest, heroName, heroRecord);
}

// With an entry of 0 or more the other arguments are ignored; a negative entry is worked out from
// them. Returns 0 when the request names no entry, and 1 once the entry is not resident, which
// includes one that never was.
int32_t UnloadCatalogSound(int32_t category, int32_t index, int32_t variant, int32_t entry,
                           const char* heroName) {
    SoundCatalogueState& c = Catalogue();
    if (entry < 0) {
        int32_t heroRecord = -1;
        if (HasHeroName(heroName) && IsHeroCategory(category)) {
            // Unloading must not claim a record: a hero without one has nothing to unload here.
            heroRecord = HeroRecordFor(heroName, false);
            if (heroRecord < 0) return 0;
            c.heroNames[heroRecord].clear();
        }
        entry = CatalogueEntryNumber(category, index, variant, heroRecord);
        if (entry < 0) return 0;
    }
    if (entry >= CatalogueEntryCount) return 0;
    CatalogueEntry& e = c.entries[entry];
    if (!e.loaded) return 1;
    if (e.soundId != -1) {
        if (SoundSystem* sound = GetAudioState().sound.get()) sound->UnloadSound(e.soundId, 0);
        // This puts the slot's entry back to -1, the mark LoadCatalogSound searches for. It
        // happens without a sound system too, so the tables stay consistent.
        if (e.slot >= 0) c.slots[e.slot] = CatalogueSlot{};
        --c.used;
    }
    e = CatalogueEntry{};
    return 1;
}

void AgeCatalogSounds() {
    SoundCatalogueState& c = Catalogue();
    if (!c.initialised) return;
    for (int32_t s = 0; s < c.capacity; ++s) {
        const int32_t entry = c.slots[s].entry;
        // The age stops at its maximum; wrapping to a negative value would make the longest unused
        // sound look the youngest.
        if (entry >= 0 && c.entries[entry].loaded && c.slots[s].age < INT16_MAX) ++c.slots[s].age;
    }
}
