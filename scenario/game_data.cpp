/*
 * Fills the type tables and registers the built-in animation sets that a battle needs.
 * LoadGameData runs the whole sequence: it opens the archive, loads the tables one after another,
 * applies the race-building rule, loads the animation sets, closes the archive and then loads
 * sounds and battle sprites. The tables live in the shared type-table state, while the missile
 * codes and the interface set count go to GameDataState. A table that does not load ends the
 * sequence at once through one local helper.
 */
#include "scenario/game_data.h"

#include <algorithm>
#include <memory>
#include <string>

#include "audio/sound/sound_sets.h"
#include "frame/archives/archive_manager.h"
#include "frame/frame_state.h"
#include "frame/system/saturate.h"
#include "graphics/display/display.h"
#include "graphics/pictures/pixel_colour.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "map/map_operations.h"
#include "platform/bytes/bytes.h"
#include "records/game_rules.h"
#include "records/loading_progress.h"
#include "scenario/battle/battle_world.h"
#include "scenario/battle_sprites.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/scenario_dialogs.h"
#include "world/types/cfg_reading.h"
#include "world/types/type_tables_state.h"

// A code's position is its slot number in the category, so inserting or reordering codes moves the
// sets behind every later slot. The count constant must match the list: a missing entry would be a
// null pointer handed to FourCC.
const std::array<const char*, MissileAnimationCount> MissileAnimationCodes = {
    "EMA0", "EMA1", "EMM0", "EMM1", "EMF0", "EMA2", "EMC0", "EMM2", "EMM3",
    "EMA4", "EMC1", "EMA3", "EMA5", "EMM4", "EMF1", "EMM5", "EDUM", "EMA6"};

// The position is the slot number here too; add new codes at the end and raise
// EffectAnimationCount with them.
const std::array<const char*, EffectAnimationCount> EffectAnimationCodes = {
    "EPGR", "ERIX", "ERNX", "EBLD", "EDTH", "EMS0", "EMS1", "EMDP", "EMDC", "EMDT", "EF01", "EX01",
    "EZ00", "EZ01", "EZ02", "EMDS", "EMDZ", "EZ03", "EZ04", "EMDI", "ETX0", "ETX1", "ETX2", "ETX3",
    "EZ05", "EZ06", "EZ07", "EZ08", "EZ09", "EF02", "EF03", "EZ10", "EZ11", "EZ12", "EZ13", "EDB0",
    "EDB1", "EDB2", "EDT1", "ECM0", "EDT2", "EMDR", "EMDF", "EMDD", "EMDQ", "EZ14", "EZ15", "EZ16",
    "EZ17", "EZ18", "EMD4", "EWTH", "EZ19", "EZ20", "EZ21", "EZ22", "EZ24", "EZ25", "EZ26", "EZ27",
    "EMS2", "EMS3", "EMS4", "EMS5", "EZ23", "EF04", "EZ28", "EMDG", "EMDL", "EMDM", "EMDO", "EZ29",
    "EZ30", "EZ31", "EZ32", "EZ33", "EZ34", "EZ35", "EZ36", "EZ37", "EZ38", "EMDX", "EMX0", "EMX1",
    "EZ39", "EZ40", "EMDA", "EMRL", "ESHD", "EZ41", "EZDW", "EZDV", "EZDD", "EFB0", "EFB1", "EFB2",
    "EFB3", "EFB4", "EFB5", "EFB6", "EFB7", "EZ42", "EZ43", "EZ44", "EMDV", "EPA0", "EPA1", "EPA2",
    "EPA3", "EPA4", "EPA5", "EPA6", "EDUM", "EDFS", "EDBL", "EDBA", "EDBD", "EDBI", "EMDB", "ELIT",
    "EZ50", "EX02", "EZ51", "EZ52", "EMDH"};

const std::array<const char*, InterfaceAnimationCount> InterfaceAnimationCodes = {"IDLG", "IMAP"};

const std::array<const char*, 12> RaceBuildingCodes = {
    "BWTC", "BWTD", "BWTU", "BWTB", "BWTR", "BWTO", "BWTM", "BWTW", "BWTK", "BWTF", "BWTA", "BWTV"};

namespace {
constexpr const char* GameDataArchive = "GameData.rsq";
constexpr int16_t EffectTableTypes = 128;
constexpr int16_t EffectTableInstances = 2048;

// Held through a pointer so that ResetGameDataState can swap in a fresh object.
std::unique_ptr<GameDataState>& StateHolder() {
    static std::unique_ptr<GameDataState> state = std::make_unique<GameDataState>();
    return state;
}

// Returns the first match, or -1. The index comes from `records` but StrengthenRaceBuildingType
// applies it to `types`, so both must keep the same order.
int FindBuildingRecordIndex(uint32_t code) {
    const BuildingTables& t = GetTypeTablesState().buildings;
    for (size_t i = 0; i < t.records.size(); ++i) {
        if (t.records[i].code == code) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

GameDataState& GetGameDataState() {
    return *StateHolder();
}

// Destroys the old object, so a reference taken earlier from GetGameDataState must not be used
// after this.
void ResetGameDataState() {
    StateHolder() = std::make_unique<GameDataState>();
}

// Changes the type in place, so a second call for the same index compounds: an attack of 100
// becomes 150, then 225. Halves are cut off (101 gives 151), and 30000 x 3 / 2 = 45000 is held at
// 32767.
void StrengthenRaceBuildingType(int index) {
    BuildingTables& t = GetTypeTablesState().buildings;
    if (index < 0 || static_cast<size_t>(index) >= t.types.size()) return;
    BuildingTypeRecord& r = t.types[static_cast<size_t>(index)];
    // A strong type stays at the largest value rather than wrapping to a negative one.
    for (size_t offset : {BuildingField::AttackStrength, BuildingField::FireRate})
        r.SetI16(offset, SaturateToInt16(r.I16(offset) * 3 / 2));
    for (size_t offset : {BuildingField::MaxHitPoints, BuildingField::TowerAttack})
        r.SetI16(offset, SaturateToInt16(r.I16(offset) * 2));
    r.SetI16(BuildingField::Range, SaturateToInt16(r.I16(BuildingField::Range) + 5));
}

int8_t LoadGameData() {
    ArchiveManager* archives = GetArchiveManager();
    if (!archives || !archives->IsInitialised()) {
        ReportTableProblem(GameDataArchive, "the archive manager does not exist");
        return -1;
    }
    const int slot = archives->OpenArchive(GameDataArchive, false, false);
    if (slot < 0) {
        ReportTableProblem(GameDataArchive, archives->GetArchiveErrorText());
        return -1;
    }
    // Every early exit after the archive is open must go through here, or its slot stays open.
    // Tables loaded before the failing one are not undone.
    auto fail = [&](const char* table) {
        ReportTableProblem(GameDataArchive,
                           std::string("the game data load stops: ") + table + " did not load");
        archives->CloseArchiveSlot(slot);
        return int8_t{0};
    };

    TypeTablesState& tables = GetTypeTablesState();
    // Reset only after the archive has opened, so a return of -1 leaves the earlier counts as they
    // were.
    tables.features.typeCount = 0;
    tables.armies.typeCount = 0;
    tables.buildings.typeCount = 0;
    // The display is optional here; without one the load simply goes on.
    if (Display* display = GetDisplay()) display->EnsurePictureLoaded(102);
    ReportLoadingProgress(30);

    if (LoadArmyCfg() == 0) return fail("Army.cfg");
    ReportLoadingProgress(40);
    if (LoadBuildingCfg() == 0) return fail("Building.cfg");
    scenariodialogs::LoadHelpTexts();
    // Must come after LoadBuildingCfg, because it looks up and changes entries of the building
    // tables.
    if (GetBattleGameRules()[GameRulesRaceBuildingRule] != 0) {
        // A race building that the tables do not have is left alone.
        for (const char* code : RaceBuildingCodes) {
            const int index = FindBuildingRecordIndex(tess::bytes::FourCC(code));
            if (index >= 0) StrengthenRaceBuildingType(index);
        }
    }

    ReportLoadingProgress(50);
    if (LoadFeatureCfg() == 0) return fail("Feature.cfg");
    KeepOnlineDuringLoad();
    if (LoadItemCfg() == 0) return fail("Item.cfg");
    KeepOnlineDuringLoad();
    ReportLoadingProgress(60);

    AnimationManager* animations = GetAnimationManager();
    GameDataState& state = GetGameDataState();
    ReserveAnimationSlots(animations, MissileAnimationCategory, MissileAnimationCount);
    for (int i = 0; i < MissileAnimationCount; ++i) {
        const uint32_t code = tess::bytes::FourCC(MissileAnimationCodes[static_cast<size_t>(i)]);
        LoadAnimation(animations, MissileAnimationCategory, static_cast<int16_t>(i), code);
        // Stored under the same index as the animation slot, so a position found in missileCodes
        // is also the slot of that missile's set.
        state.missileCodes[static_cast<size_t>(i)] = code;
    }
    state.missileCodeCount = MissileAnimationCount;
    KeepOnlineDuringLoad();
    for (int i = 0; i < EffectAnimationCount; ++i) {
        LoadAnimation(animations, EffectAnimationCategory, static_cast<int16_t>(i),
                      tess::bytes::FourCC(EffectAnimationCodes[static_cast<size_t>(i)]));
        // Spreads the calls over the long loop, one after about every 30 sets.
        if (i == 30 || i == 60 || i == 90 || i == 120) KeepOnlineDuringLoad();
    }
    ReserveAnimationSlots(animations, EffectAnimationCategory, EffectAnimationCount);
    AllocEffectTables(EffectTableTypes, EffectTableInstances);
    RegisterEffectTypes();
    for (int i = 0; i < InterfaceAnimationCount; ++i) {
        LoadAnimation(animations, InterfaceAnimationCategory, static_cast<int16_t>(i),
                      tess::bytes::FourCC(InterfaceAnimationCodes[static_cast<size_t>(i)]));
    }
    ReserveAnimationSlots(animations, InterfaceAnimationCategory, InterfaceAnimationCount);
    state.interfaceSetCount = InterfaceAnimationCount;

    // Nothing below may call `fail`, which would close this slot a second time.
    archives->CloseArchiveSlot(slot);
    ReportLoadingProgress(70);
    LoadGameSounds(IsPlayMode() ? 0 : 1, 0);
    ReportLoadingProgress(80);
    PreloadBattleSprites();
    ReportLoadingProgress(90);
    return 1;
}
