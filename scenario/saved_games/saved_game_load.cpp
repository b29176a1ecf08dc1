#include <algorithm>
#include <cstring>

#include "audio/sound/ambience_state.h"
#include "frame/clock/game_clock.h"
#include "frame/settings/program_options.h"
#include "heroes/items/item_piles.h"
#include "heroes/retinue/retinue_state.h"
#include "map/displays/on_map_displays.h"
#include "map/effects/map_effects.h"
#include "map/fog/fog_of_war.h"
#include "map/map_state.h"
#include "map/sites/map_sites.h"
#include "map/view/view_geometry.h"
#include "map/weather/weather.h"
#include "messages/session/held_messages.h"
#include "platform/files/files.h"
#include "records/loading_progress.h"
#include "records/options_record.h"
#include "records/saved_game_stream.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/battle/battle_world.h"
#include "scenario/battle/computer_player_steps.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_state.h"
#include "scenario/events/scenario_dialogs.h"
#include "scenario/saved_games/save_scrambling.h"
#include "scenario/saved_games/saved_game_walk.h"
#include "scenario/saved_games/saved_games.h"
#include "scenario/saved_games/saved_keyboard_block.h"
#include "soundevents/ambience/ambience.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"
#include "world/buildings/building.h"
#include "world/buildings/building_save.h"
#include "world/buildings/building_sprite.h"
#include "world/conversion/group_effects.h"
#include "world/features/feature_chunks.h"
#include "world/heroes/expertise_slots.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_release.h"
#include "world/orders/order_list.h"
#include "world/sides/local_side.h"
#include "world/sides/side_records.h"
#include "world/sprites/sprite_manager.h"
#include "world/sprites/unit_figure_save.h"
#include "world/units/effect_list.h"
#include "world/units/unit.h"
#include "world/units/unit_resume.h"
#include "world/units/unit_save.h"

// The walk reads the bodies by the lengths of the format; their owners write them.
static_assert(RegistryChunkBodySize == save_body::Registry);
static_assert(FigureChunkBodySize == save_body::UnitFigure);
static_assert(UnitChunkBodySize == save_body::Unit);
static_assert(BuildingSpriteBodySize == save_body::BuildingFigure);
static_assert(BuildingChunkBodySize == save_body::Building);
static_assert(QuestRecordSize == save_body::QuestBlock);
static_assert(OrderRecordSize == save_body::Order);
static_assert(PlaybackRecordSize == save_body::Emitter);
static_assert(GroupEffectChunkSize == save_body::GroupEffects + SaveChunkHeaderSize);
static_assert(SavedFeatureChunkSize == save_body::Feature + SaveChunkHeaderSize);
static_assert(SavedItemChunkSize == save_body::GroundItem + SaveChunkHeaderSize);
static_assert(AttachedEffectChunkSize == save_body::ChildEffect + SaveChunkHeaderSize);
static_assert(SideSpecialitySlotsSize == save_body::SpecialitySlots);
static_assert(save_body::Specialities == save_body::SpecialitySlots + AdvancedOptionsRecordSize);
static_assert(save_header::MapCounterSize == MapCounterRecordSize);

namespace {

using tess::bytes::LoadU32;

// The id argument of the allocators that creates an object without an id: the saved id is
// given to it once its own chunk has been read.
constexpr uint32_t KeepIdForLater = static_cast<uint32_t>(-2);

int32_t I32At(const uint8_t* p) {
    return static_cast<int32_t>(LoadU32(p));
}

// Rebuilds the battle from content that passed the walk, reading it once more in order.
class Rebuild {
public:
    Rebuild(const std::vector<uint8_t>& plain, const SavedGameWalk& walk, std::string& error)
        : plain_(plain), walk_(walk), error_(error), stream_(plain.data(), plain.size()) {}

    bool Run() {
        // The saved sides, rules, mode and local player come first: the computer players, the
        // fog and the help are made for them, not for the battle that ran before.
        GetBattleState().playMode = 1;
        ApplyGameState(walk_.state);
        if (!BuildMap()) return false;
        stream_.Seek(walk_.objectsOffset);
        if (!ReadTag()) return false;
        for (;;) {
            if (Is("SDSA")) {
                if (!Unit_()) return false;
            } else if (Is("SDSB")) {
                if (!Building_()) return false;
            } else if (Is("SDSF") || Is("SDSI")) {
                if (!FeatureOrItem()) return false;
            } else {
                break;
            }
        }
        Register();
        // The events start afresh on the new passability grid: the areas of the loaded table are
        // marked on it before the saved state is read in. The table is one a battle already ran,
        // so its timers keep the intervals they run by.
        FreeScenarioEvents();
        InitEvents(true);
        // The walk has put "SEVC", "SREC", "SOLC" and "SFWC" in their places.
        if (!ReadEventStateChunk(stream_) || !ReadTag() || !LoadRetinue(stream_) || !ReadTag() ||
            !LoadWeather(stream_) || !ReadTag() || !LoadFogLayers(stream_)) {
            return Fail("the events, retinue, weather or fog were refused");
        }
        ResetGroupEffects();
        if (walk_.hasGroupEffects) {
            const size_t at = stream_.Offset();
            std::string why;
            const std::vector<uint8_t> chunk = WithOwnSize(at, save_body::GroupEffects);
            if (!ReadGroupEffectChunk(chunk.data(), chunk.size(), why)) {
                return Fail("chunk \"SGCL\" at offset " + std::to_string(at) + ": " + why);
            }
            stream_.Seek(at + SaveChunkHeaderSize + save_body::GroupEffects);
        }
        ApplyGameState(walk_.state);
        // The slots of "SGPS" are read after the game-state block, whose copy they replace.
        if (walk_.hasSpecialities && walk_.specialityBytes >= save_body::SpecialitySlots) {
            ReadSideSpecialitySlots(plain_.data() + stream_.Offset() + SaveChunkHeaderSize);
        }
        if (walk_.hasSpecialities) RestoreAdvancedOptions();
        Finish();
        return true;
    }

private:
    bool Fail(const std::string& what) {
        error_ = what;
        return false;
    }
    bool ReadTag() {
        tagOffset_ = stream_.Offset();
        uint8_t h[SaveChunkHeaderSize];
        if (!stream_.Read(h, sizeof h)) return Fail("a chunk header is missing");
        tag_ = LoadU32(h);
        return true;
    }
    bool Is(const char (&t)[5]) const { return tag_ == SaveTag(t); }
    const uint8_t* Body(size_t n) {
        const size_t at = stream_.Offset();
        if (!stream_.Seek(at + n)) return nullptr;
        return plain_.data() + at;
    }
    // A copy of the chunk at `at` (header and body) whose size field holds the body length
    // plus 8, as the chunk's owner writes it.
    std::vector<uint8_t> WithOwnSize(size_t at, size_t bodySize) const {
        std::vector<uint8_t> chunk(plain_.begin() + at,
                                   plain_.begin() + at + SaveChunkHeaderSize + bodySize);
        tess::bytes::StoreU32(chunk.data() + 4,
                              static_cast<uint32_t>(bodySize + SaveChunkHeaderSize));
        return chunk;
    }
    // An object's side and its place on the map, which index the side lists and the grids.
    bool Placement(int32_t side, int32_t pixelX, int32_t pixelY) {
        if (side < 0 || side >= SideCount) {
            return Fail(Where() + ": side " + std::to_string(side) + " is not one of 0 to 6");
        }
        const int32_t width = walk_.state.mapWidth * CellWidth;
        const int32_t height = walk_.state.mapHeight * CellHeight;
        if (pixelX < 0 || pixelY < 0 || pixelX >= width || pixelY >= height) {
            return Fail(Where() + ": the place " + std::to_string(pixelX) + ", " +
                        std::to_string(pixelY) + " is outside the map");
        }
        return true;
    }
    std::string Where() const {
        return "chunk \"" + tess::bytes::FourCCText(tag_) + "\" at offset " +
               std::to_string(tagOffset_);
    }

    bool BuildMap() {
        MapView* view = GetMapView();
        if (view == nullptr) return Fail("no map view");
        uint8_t sizeHeader[ScenarioHeaderMapWidthOffset + 8] = {};
        tess::bytes::StoreU32(sizeHeader + ScenarioHeaderMapWidthOffset,
                              static_cast<uint32_t>(walk_.state.mapWidth));
        tess::bytes::StoreU32(sizeHeader + ScenarioHeaderMapWidthOffset + 4,
                              static_cast<uint32_t>(walk_.state.mapHeight));
        if (!SetMapSize(view, sizeHeader, sizeof sizeHeader)) return Fail(GetMapViewError());
        // The fog covers the saved map by the saved rules; the "SFWC" chunk fills it later.
        CreateBattleFog();
        // The chunks before the map, in the places the walk found them.
        stream_.Seek(SavedGameHeaderSize);
        ReadTag();
        if (Is("SGCC")) {
            if (!ReadCampaignChunk(stream_)) return Fail("the campaign block was refused");
            ReadTag();
        }
        if (Is("SSHC")) {
            if (!ReadMapSettingsChunk(stream_)) return Fail("the map settings were refused");
            ReadTag();
        }
        Body(save_body::GameState);
        ReadTag();
        if (!LoadKeyboardBlock(stream_)) return Fail("the control groups were refused");
        // The computer players come back into a manager of their own, without the personality
        // files: each group names its player's personality.
        playersteps::CreateComputerPlayers(false);
        if (!playersteps::LoadComputerPlayers(stream_))
            return Fail("the computer players were refused");
        ReadTag();
        {
            const size_t bodyAt = stream_.Offset();
            const size_t n = MapChunkBodySize(walk_.state.mapWidth, walk_.state.mapHeight);
            tess::bytes::ByteReader r(plain_.data() + bodyAt, n, "MAPH");
            if (!ReadMapChunkBody(view, r)) return Fail(Where() + ": " + GetMapViewError());
            stream_.Seek(bodyAt + n);
        }
        view->mapLoaded = 1;
        CreatePassGrid(view, walk_.state.mapWidth, walk_.state.mapHeight);
        ObjectRegistry* registry = CreateObjectRegistry();
        {
            // The registry reads its own header and checks its size field; the saved game
            // goes by tags alone, so the registry is handed the size it expects.
            std::vector<uint8_t> chunk = WithOwnSize(stream_.Offset(), save_body::Registry);
            MemorySavedGameStream registryStream(chunk.data(), chunk.size());
            if (!registry->LoadRegistryChunk(registryStream)) {
                tagOffset_ = stream_.Offset();
                tag_ = SaveTag("SDIS");
                return Fail(Where() + ": the object registry was refused");
            }
            stream_.Seek(stream_.Offset() + chunk.size());
        }
        CreateSpriteManager(walk_.state.mapHeight);
        return true;
    }

    bool Unit_() {
        const uint8_t* figureBody = Body(save_body::UnitFigure);
        const bool dying =
            I32At(figureBody + save_body::UnitFigureAction) == save_body::ActionDying;
        UnitSprite* sprite = nullptr;
        Unit* unit = nullptr;
        if (!dying) {
            if (!Placement(I32At(figureBody + 4), I32At(figureBody + 8), I32At(figureBody + 12))) {
                return false;
            }
            UnitRecord record;
            std::memcpy(record.bytes.data(), figureBody + 16, UnitRecordSize);
            sprite = AllocUnitSprite(LoadU32(figureBody), 0, 4, 0, I32At(figureBody + 200));
            if (sprite == nullptr) return Fail(Where() + ": no room for another unit");
            unit = AllocUnit(record, static_cast<int16_t>(I32At(figureBody + 4)), sprite, -2, 0, 0);
            if (unit == nullptr) {
                ReleasePooledObject(sprite);
                return Fail(Where() + ": no room for another unit");
            }
            sprite->PlaceSprite(I32At(figureBody + 8), I32At(figureBody + 12), unit);
            std::string why;
            if (!RestoreUnitSprite(*sprite, figureBody, save_body::UnitFigure, &why)) {
                return Fail(Where() + ": " + why);
            }
        }
        ReadTag();
        if (!Children(sprite)) return false;
        const size_t unitAt = tagOffset_;
        const uint8_t* unitBody = Body(save_body::Unit);
        if (unit != nullptr) {
            std::string why;
            if (!LoadUnitChunk(unit, unitBody, save_body::Unit, &why)) {
                tagOffset_ = unitAt;
                return Fail(Where() + ": " + why);
            }
            unit->id = static_cast<uint32_t>(I32At(unitBody));
            created_.push_back({unit, unitBody[4] == 1});
        }
        ReadTag();
        while (Is("SSPC")) {
            // Spell effects come back with their owner; those of a unit that could not be
            // rebuilt are read and skipped.
            const uint8_t* effectBody = Body(save_body::SpellEffect);
            if (effectBody == nullptr) return Fail(Where() + ": the \"SSPC\" body is cut short");
            EffectChunkBody effect;
            std::string why;
            if (!ReadEffectChunkBody(effectBody, save_body::SpellEffect, effect, &why)) {
                return Fail(Where() + ": " + why);
            }
            if (unit != nullptr) RestoreEffectRecord(unit, effect);
            ReadTag();
        }
        if (unit != nullptr) {
            if (!LoadOrderList(unit->orders, stream_)) {
                return Fail(Where() + ": the order list was refused");
            }
        } else {
            for (ReadTag(); Is("SDOO"); ReadTag()) Body(save_body::Order);
        }
        return ReadTag();
    }

    bool Children(MapSprite* parent) {
        while (Is("SDIE")) {
            const uint8_t* b = Body(save_body::ChildEffect);
            if (b == nullptr) return Fail(Where() + ": the \"SDIE\" body is cut short");
            EffectSprite* effect = nullptr;
            if (parent != nullptr) {
                effect = AllocEffectSprite(LoadU32(b + 8), 0, 0, 0, 0, I32At(b + 12));
                if (effect != nullptr) {
                    effect->pixelX = static_cast<int16_t>(I32At(b));
                    effect->pixelY = static_cast<int16_t>(I32At(b + 4));
                    effect->basePalette = b[16] != 0 ? 1 : 0;
                    parent->AttachChildSprite(effect);
                }
            }
            ReadTag();
            if (Is("SEMC")) {
                // The effect's particle emitter goes on where it was.
                const uint8_t* e = Body(save_body::Emitter);
                if (e == nullptr) return Fail(Where() + ": the \"SEMC\" body is cut short");
                tess::bytes::ByteReader r(e, save_body::Emitter, "SEMC");
                PlaybackRecord playback;
                if (effect != nullptr && playback.Read(r) && r.Ok()) {
                    effect->playback = playback;
                    effect->hasEmitter = 1;
                }
                ReadTag();
            }
        }
        return true;
    }

    bool Building_() {
        const uint8_t* body = Body(save_body::BuildingFigure);
        if (!Placement(I32At(body + 4), I32At(body + 8), I32At(body + 12))) return false;
        BuildingSprite* sprite = AllocBuildingSprite(LoadU32(body), 0, 0, 0, I32At(body + 188));
        if (sprite == nullptr) return Fail(Where() + ": no room for another building");
        BuildingRecord record;
        std::memcpy(record.bytes.data(), body + 40, BuildingRecordSize);
        Building* building =
            AllocBuilding(record, static_cast<int16_t>(I32At(body + 4)), sprite, KeepIdForLater);
        if (building == nullptr) {
            ReleasePooledObject(sprite);
            return Fail(Where() + ": no room for another building");
        }
        sprite->PlaceSprite(I32At(body + 8), I32At(body + 12), building);
        std::string why;
        if (!sprite->RestoreBuildingSprite(body, save_body::BuildingFigure, &why)) {
            return Fail(Where() + ": " + why);
        }
        for (ReadTag(); !Is("SDAB");) {
            if (Is("SBFR")) {
                const uint8_t* b = Body(save_body::BuildingEffect);
                RestoreFlameChunk(sprite, b, save_body::BuildingEffect);
                ReadTag();
            } else if (Is("SDIE")) {
                if (!Children(sprite)) return false;
            } else {
                return Fail(Where() + ": not part of a building's group");
            }
        }
        const uint8_t* abBody = plain_.data() + stream_.Offset();
        if (!ReadBuildingChunk(building, stream_, &why)) return Fail(Where() + ": " + why);
        building->id = static_cast<uint32_t>(I32At(abBody));
        created_.push_back({building, abBody[8] == 1});
        return ReadTag();
    }

    bool FeatureOrItem() {
        SpriteChunk chunk;
        size_t used = 0;
        std::string why;
        const size_t bodySize = Is("SDSF") ? save_body::Feature : save_body::GroundItem;
        const std::vector<uint8_t> whole = WithOwnSize(tagOffset_, bodySize);
        if (!ReadSpriteChunk(whole.data(), whole.size(), chunk, used, why)) {
            return Fail(Where() + ": " + why);
        }
        stream_.Seek(tagOffset_ + SaveChunkHeaderSize + bodySize);
        if (!Placement(NeutralSide, chunk.pixelX, chunk.pixelY)) return false;
        MapSprite* sprite = nullptr;
        if (chunk.kind == SpriteChunkKind::SavedFeature) {
            FeatureSprite* s = AllocFeatureSprite(
                chunk.code, static_cast<int32_t>(chunk.sequence), static_cast<int32_t>(chunk.row),
                static_cast<int32_t>(chunk.frame), static_cast<int32_t>(chunk.serial));
            Feature* f = s != nullptr ? AllocFeature(NeutralSide, s) : nullptr;
            if (f == nullptr) {
                if (s != nullptr) ReleasePooledObject(s);
                return Fail(Where() + ": no room for another feature");
            }
            s->PlaceSprite(chunk.pixelX, chunk.pixelY, f);
            sprite = s;
        } else {
            ItemSprite* s = AllocItemSprite(
                chunk.code, static_cast<int32_t>(chunk.sequence), static_cast<int32_t>(chunk.row),
                static_cast<int32_t>(chunk.frame), static_cast<int32_t>(chunk.serial));
            GroundItemRecord record;
            std::memcpy(record.bytes.data(), chunk.item.data(), GroundItemRecordSize);
            GroundItem* g = s != nullptr ? AllocGroundItem(record, s, NoObjectId) : nullptr;
            if (g == nullptr) {
                if (s != nullptr) ReleasePooledObject(s);
                return Fail(Where() + ": no room for another item");
            }
            s->PlaceSprite(chunk.pixelX, chunk.pixelY, g);
            sprite = s;
        }
        ReadTag();
        return Children(sprite);
    }

    // Enters the units and buildings under their saved ids; the registry's saved entries (their
    // registration times and owners) stay as the file has them.
    void Register() {
        ObjectRegistry* registry = GetObjectRegistry();
        for (const Created& c : created_) {
            if (c.object->id >= static_cast<uint32_t>(ObjectIdCount)) continue;
            const RegistryEntry saved = registry->entries[c.object->id];
            registry->RegisterObject(c.object);
            RegistryEntry& e = registry->entries[c.object->id];
            e.registrationTime = saved.registrationTime;
            e.registeredOwner = saved.registeredOwner;
            e.currentOwner = saved.currentOwner;
            e.deathTime = saved.deathTime;
        }
        for (const Created& c : created_) {
            c.object->selected = c.selected ? 1 : 0;
            if (c.selected) LinkIntoSelection(c.object);
        }
    }

    // The advanced options the battle was saved under. A body cut short of them gives the
    // defaults of a battle without them; the options of a file written before they travelled
    // here (zeros in their place) stay those in force.
    void RestoreAdvancedOptions() {
        AdvancedOptionsRecord& advanced = GetProgramOptions().advanced;
        if (walk_.specialityBytes < save_body::Specialities) {
            advanced.randomWeather = 0;
            advanced.announceQuit = 1;
            advanced.computerMayGiveUp = 0;
            advanced.fixedHeroLevelOn = 0;
            advanced.fixedHeroLevel = 0;
            advanced.fixedRules = 0;
            return;
        }
        if (!walk_.state.hasExtras) return;
        const size_t at = stream_.Offset() + SaveChunkHeaderSize + save_body::SpecialitySlots;
        tess::bytes::ByteReader r(plain_.data() + at, AdvancedOptionsRecordSize, "SGPS");
        ReadAdvancedOptionsRecord(r, advanced);
    }

    // The countdown and the counter table as the header keeps them, on the loaded clock.
    void RestoreOnMapDisplays() {
        const SavedGameHeader& h = walk_.header;
        LoadMapCounter(h.mapCounter.data());
        if (h.timerElapsed == 0 && h.timerDuration == 0) {
            StopMapTimer();
            return;
        }
        constexpr uint32_t Longest = MaxMapTimerSeconds * 1000;
        const uint32_t duration = std::min(h.timerDuration, Longest);
        StartMapTimer(duration / 1000, -1);
        SetMapTimerElapsed(std::min(h.timerElapsed, duration));
        SetMapTimerDuration(duration);
        SetMapTimerEvent(h.timerEvent >= -1 && h.timerEvent < 16 ? h.timerEvent : int16_t{-1});
    }

    void Finish() {
        MapView* view = GetMapView();
        SetGameClock(walk_.header.clock);
        ResyncWeatherClock();
        ResumeItemPilesAfterLoad();
        RestoreOnMapDisplays();
        // The path costs and sectors of the loaded map, then every unit back on its cells.
        RebuildPathCostGrid();
        if (SpriteManager* sprites = GetSpriteManager()) sprites->RestoreUnitOccupancy();
        // The sites' areas on the new grid, with the charges the table brought back.
        RestoreSites();
        const int maxX = std::max(0, view->mapWidth - GetViewCellsWide(view));
        const int maxY = std::max(0, view->mapHeight - GetViewCellsHigh(view));
        CenterViewOn(view, std::clamp<int>(walk_.header.viewCentreX, 0, maxX),
                     std::clamp<int>(walk_.header.viewCentreY, 0, maxY));
        ResumeOrdersAfterLoad();
    }

    struct Created {
        WorldObject* object;
        bool selected;
    };
    const std::vector<uint8_t>& plain_;
    const SavedGameWalk& walk_;
    std::string& error_;
    MemorySavedGameStream stream_;
    uint32_t tag_ = 0;
    size_t tagOffset_ = 0;
    std::vector<Created> created_;
};

// What a load puts back around the rebuilt world, wherever it is loaded from: the set-up's rules
// (the panel's minimap covers the unexplored ground by them), the battle's clocks, the help of
// the local side's race, and the battle screen's tick counters at their start, so the loaded
// battle's ticks fall as they did when it was saved fresh.
void RestoreSavedSetup(const GameStateBlock& state) {
    BattleState& battle = GetBattleState();
    battle.setupRules = state.rules;
    battle.battleStartClock = state.battleStartClock;
    battle.battlePlayTime = state.battlePlayTime;
    battle.sideEliminated.fill(0);
    const SideRecord* local = GetSideRecord(LocalSide());
    scenariodialogs::LoadCommandHelp(local != nullptr ? local->race : 0);
    screensteps::ResetBattleTicks();
}

void FreeRunningBattle() {
    playersteps::FreeComputerPlayers();
    playersteps::FreeSectorGraph();
    DiscardObjectRegistry();
    DiscardSpriteManager();
    DiscardPassGrid();
    ResetGroupEffects();
    // Footprints and blood are not saved: those of the battle left would lie on the loaded map
    // until their end times, which the loaded clock may not reach for a long while.
    ClearMapEffectInstances();
}

}  // namespace

bool LoadSavedGameContent(const std::vector<uint8_t>& plain, const std::string& fileName,
                          std::string& error) {
    SavedGameWalk walk;
    if (!WalkSavedGame(plain.data(), plain.size(), fileName, walk, error)) return false;
    // What runs now is kept in memory, so that a body an owner refuses while the battle is
    // rebuilt does not cost the player the battle in progress.
    std::vector<uint8_t> previous;
    const bool kept = BuildSavedGameContent(MakeSavedGameHeader(), previous, nullptr);
    FreeRunningBattle();
    std::string why;
    if (Rebuild(plain, walk, why).Run()) {
        RestoreSavedSetup(walk.state);
        return true;
    }
    error = fileName + ": " + why;
    FreeRunningBattle();
    if (kept) {
        SavedGameWalk back;
        std::string ignored;
        if (WalkSavedGame(previous.data(), previous.size(), "battle", back, ignored)) {
            if (Rebuild(previous, back, ignored).Run()) {
                RestoreSavedSetup(back.state);
                return false;
            }
            FreeRunningBattle();
        }
    }
    return false;
}

bool LoadGame(int, bool quiet) {
    std::string& error = SavedGameErrorText();
    error.clear();
    const std::string path = SavedGamePath();
    if (path.empty()) {
        error = "the hero's name cannot name a saved game";
        return false;
    }
    std::vector<uint8_t> scrambled;
    if (!tess::files::ReadWholeFile(path, scrambled, MaxScrambledSaveSize)) {
        error = path + ": cannot be read";
        return false;
    }
    std::vector<uint8_t> plain;
    std::string why;
    if (!UnscrambleSaveContent(scrambled.data(), scrambled.size(), plain, 0, &why)) {
        error = path + ": " + why;
        return false;
    }
    // Messages that would act on a half-built world wait until the objects are back; the
    // session's own messages (4000, 4001) and 8 pass.
    static const uint16_t passing[] = {4000, 4001, 8};
    HoldNetMessages(3, passing);
    const bool loaded =
        quiet ? LoadSavedGameContent(plain, path, error) : EnterSavedBattle(plain, path, error);
    StopHoldingNetMessages();
    // The heartbeat judges the loaded hero afresh, not against the hit points of the battle
    // that was left: a hero loaded wounded is warned of at once.
    if (loaded) SetHeartbeatLastHitPoints(BattleAmbienceState{}.lastHitPoints);
    return loaded;
}
