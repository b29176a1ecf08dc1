/*
 * Takes a battle from the chosen map through world creation, loading and preparation to its end
 * and release. StartSampleBattle sets up the sides and rules and calls StartScenarioGame for a
 * named scenario, which reads the header, builds the world with CreateBattleWorld, loads the file
 * and lets GoOnAfterMapLoad choose between the hero screen, waiting for players and PrepareBattle.
 * The steps share one BattleState, which also carries the last error text and the flags for a
 * prepared world and a game in progress. A start that fails goes through FailBattleStart, which
 * releases the half-made world, while a finished battle goes through EndBattle.
 */
#include "scenario/battle/battle_world.h"

#include <algorithm>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "frame/clock/game_clock.h"
#include "frame/settings/program_options.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/system/startup_message_box.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "graphics/sprites/memory_budget.h"
#include "heroes/battle_start/hero_start.h"
#include "heroes/battle_start/troop_start.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/items/item_piles.h"
#include "heroes/retinue/retinue_collect.h"
#include "heroes/retinue/retinue_state.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "map/frame/render_frame.h"
#include "map/map_operations.h"
#include "map/map_state.h"
#include "map/sites/map_sites.h"
#include "map/view/map_view.h"
#include "messages/dispatch/start_sync.h"
#include "messages/messages_state.h"
#include "messages/session/held_messages.h"
#include "messages/session/net_session.h"
#include "records/front_end_returns.h"
#include "records/game_mode.h"
#include "records/game_setup_record.h"
#include "records/hero_record.h"
#include "records/loading_progress.h"
#include "records/player_sides.h"
#include "records/program_status.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/battle/battle_setup_links.h"
#include "scenario/battle/computer_player_steps.h"
#include "scenario/battle_sprites.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/events/event_state.h"
#include "scenario/events/event_table.h"
#include "scenario/events/scenario_dialogs.h"
#include "scenario/files/scenario_load.h"
#include "scenario/game_data.h"
#include "scenario/random_maps/random_map.h"
#include "scenario/start/start_position.h"
#include "terrain/paths/pass_grid.h"
#include "terrain/paths/path_planner.h"
#include "world/conversion/group_effects.h"
#include "world/heroes/hero_block.h"
#include "world/objects/object_pools.h"
#include "world/objects/object_registry.h"
#include "world/objects/world_release.h"
#include "world/sides/resource_flow.h"
#include "world/sides/side_records.h"
#include "world/sides/side_statistics.h"
#include "world/sprites/map_sprite.h"
#include "world/sprites/sprite_manager.h"
#include "world/technology/tech_records.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"
#include "world/upgrades/upgrade_effects.h"
#include "worldmessages/object_creation.h"

namespace {

// Entry d - 1 holds the bonus for a hero who is d levels behind, for d from 1 to 30. Larger gaps
// are computed in LevelBonusForDifference from the last entry.
constexpr std::array<uint16_t, 30> LevelBonusTable = {1,  2,  3,  4,  5,  7,  9,  10, 12, 14,
                                                      15, 17, 19, 20, 22, 24, 26, 28, 30, 31,
                                                      32, 33, 34, 35, 36, 37, 38, 39, 40, 41};

constexpr int AnimationSetCapacity = 640;

// Screen size in pixels and the height of the map part above the panel. In each row of
// GeometryForWidth the view is 144 pixels lower than the screen, for example 768 - 624.
struct ViewGeometry {
    int screenWidth, screenHeight, viewHeight;
};

// An unlisted width gets the 800 x 600 layout, as 800 itself does, so the result is usable for
// whatever resolution is set.
ViewGeometry GeometryForWidth(int width) {
    switch (width) {
        case 1600:
            return {1600, 1200, 1056};
        case 1280:
            return {1280, 1024, 880};
        case 1024:
            return {1024, 768, 624};
        default:
            return {800, 600, 456};
    }
}

// The rules keep 16-bit values low byte first: bytes 0x2C, 0x01 read as 300. The byte after `at`
// is read too, so `at` must be at most GameRulesSize - 2.
uint16_t RulesU16(const std::array<uint8_t, GameRulesSize>& rules, size_t at) {
    return static_cast<uint16_t>(rules[at] | (rules[at + 1] << 8));
}

void Blackout() {
    if (Display* display = GetDisplay()) display->SetBlackoutPicture(486);
}

// The stored 16 bits are taken as signed, so 65535 comes out as -1. ChooseStepAfterLoad treats
// negative points differently for random maps and scenarios.
int ArmyPoints() {
    return static_cast<int16_t>(RulesU16(GetBattleGameRules(), game_rules::ArmyPoints));
}

// The battle is heard in the reverb of its map's climate, unless the set-up chose one already.
void SetClimateSoundEnvironment(int16_t environment) {
    if (IsSoundEnvironmentFixed()) return;
    SoundSystem* sound = GetSoundSystem();
    if (sound != nullptr && sound->IsEaxEnabled()) sound->SetEaxEnvironment(environment);
}

}  // namespace

BattleSetupLinks& GetBattleSetupLinks() {
    static BattleSetupLinks links;
    return links;
}

bool IsSoundEnvironmentFixed() {
    auto* fixed = GetBattleSetupLinks().isSoundEnvironmentFixed;
    return fixed != nullptr && fixed();
}

// The single state that the functions here share. It is created on first use and lives until the
// program ends.
BattleState& GetBattleState() {
    static BattleState state;
    return state;
}

// Assigns over the existing object, so references from GetBattleState stay valid but see the new
// values. The item sets are filled with -1 afterwards, the same start that CreateBattleWorld gives
// them.
void ResetBattleState() {
    GetBattleState() = BattleState{};
    GetBattleState().itemSets.fill(-1);
}

uint8_t IsPlayMode() {
    return GetBattleState().playMode;
}

int GetBattleGameType() {
    return RulesU16(GetBattleGameRules(), game_rules::GameType);
}

// Answers for the battle that EndBattle closed last; the flag stays until the next EndBattle or a
// reset of the state.
bool WasShortBattle() {
    return GetBattleState().shortBattle != 0;
}

std::string GetMapDisplayName() {
    const BattleState& battle = GetBattleState();
    return battle.randomMap != 0 ? std::string("Random") : battle.mapSettings.Name();
}

// Releases what CreateBattleWorld and PrepareBattle made. The occupants are cleared while the pass
// grid still exists, well before the grid itself goes. With freeSprites false the animation
// manager survives this call, though CreateBattleWorld discards it in any case. It also runs on a
// world that was only partly built, because FailBattleStart calls it at any stage.
void FreeBattleWorld(bool freeSprites) {
    playersteps::FreeSectorGraph();
    if (PassGrid* grid = GetPassGrid()) ClearPassGridOccupants(grid, 0);
    screensteps::FreeControlPanel();
    DiscardMapView();
    playersteps::FreeComputerPlayers();
    FreeScenarioEvents();
    FreeMapEffects();
    DiscardObjectRegistry();
    DiscardPendingObjects();
    DiscardSpriteManager();
    if (freeSprites) DiscardAnimationManager();
    FreeFogOfWar();
    DiscardPassGrid();
    ResetItemPiles();
    GetBattleState().worldPrepared = 0;
}

// Fills the side records for one human on side 0 against computer sides. With players = 3, sides 0
// to 2 and the neutral side are present, side 1 gets race 5 and sides 0 and 2 race 0, and sides 1
// and 2 are computer controlled at level 3. The number is clamped to 1 up to PlayableSides.
void ApplySinglePlayerSetup(int players) {
    players = std::clamp(players, 1, PlayableSides);
    for (int side = 0; side < SideRecordCount; ++side) {
        SideRecord* r = GetSideRecord(side);
        if (r == nullptr) continue;
        const bool playing = side < players;
        r->present = playing || side == NeutralSide ? 1 : 0;
        r->race = static_cast<uint16_t>(playing && side % 2 == 1 ? 5 : 0);
        r->colour = static_cast<uint16_t>(side);
        r->team = 0;
        r->aiLevel = playing && side != 0 ? 3 : 0;
        SetSideComputerControlled(side, playing && side != 0);
        // Every record gets its starting stocks, the neutral side's too: what a side earned in
        // the previous battle must not carry into this one.
        SetStartingResources(*r, side);
    }
    // Clearing first matters for the 16-bit rules: only the low byte of the fog rule is written,
    // and RulesU16 reads 2 because the high byte is zero. Rules not set here, such as army points
    // and the level bonus, start at zero.
    auto& rules = GetBattleGameRules();
    rules.fill(0);
    rules[game_rules::Fog] = 2;
    rules[game_rules::Shroud] = 1;
    rules[game_rules::TechnologyLimit] = 5;
    SetGameMode(0);
    // Single play runs on the session in its offline state: what is posted is only executed
    // here, and this machine is the host that hands out the ids of what the battle creates.
    if (NetSession* session = GetNetSession()) {
        session->InitNetConnection(nullptr, 1);
        session->OpenNetSession("SinglePlayer", 1, DispatchNetMessage);
    }
}

// Reads the rules, so they must be set before the world is made. Fog values 1 and 2 both switch
// the fog on and other values leave it off; the shroud byte is passed on as it is.
void CreateBattleFog() {
    FreeFogOfWar();
    const auto& rules = GetBattleGameRules();
    const uint16_t fog = RulesU16(rules, game_rules::Fog);
    CreateFogOfWar(fog == 1 || fog == 2, rules[game_rules::Shroud]);
}

// Builds an empty world of width x height cells; playMode 0 is the editor, any other value a
// battle. On false, parts of the world may already exist and the caller has to release them, as
// StartScenarioGame does through FailBattleStart. Only some failures write lastError, so it must
// be cleared beforehand, or an old text would be reported with a new failure.
bool CreateBattleWorld(int width, int height, uint8_t playMode) {
    BattleState& battle = GetBattleState();
    battle.playMode = playMode;
    DiscardMapView();
    FreeMapEffects();
    DiscardSpriteManager();
    DiscardAnimationManager();
    DiscardObjectRegistry();
    playersteps::FreeComputerPlayers();
    playersteps::FreeSectorGraph();
    FreeFogOfWar();
    // The objects and sprites of this world, and their counters, start as those of the program's
    // first battle do: a battle of a seed plays the same after any other.
    RenewFreePoolSlots();
    StartBattleWorldObjects();
    ResetHeroBlocks();
    StartItemPiles();
    // The scores of the battle before are not this one's, also where no set-up screen led here.
    ResetSideMapCounters();
    KeepOnlineDuringLoad();
    // The types another scenario changed are the game data's again before this world reads its own.
    RestoreStockTypeRecords();

    // A battle takes its view from the screen resolution and its fog from the rules. The editor
    // has a fixed 800 x 600 screen with a view 448 pixels high, and no fog or shroud.
    if (playMode != 0) {
        const ViewGeometry g = GeometryForWidth(GetResolutionWidth());
        CreateMapView(0, 0, g.screenWidth, g.screenHeight, 0, 0, g.screenWidth, g.viewHeight, width,
                      height);
    } else {
        CreateMapView(0, 0, 800, 600, 0, 0, 800, 448, width, height);
    }
    if (playMode != 0) {
        CreateBattleFog();
    } else {
        CreateFogOfWar(0, 0);
    }
    const bool effects = CreateMapEffects();
    MapView* view = GetMapView();
    if (view == nullptr || !effects) return false;
    if (!IsMapViewReady(view)) {
        // The error text is fetched before the view it belongs to is discarded.
        battle.lastError = GetMapViewError();
        DiscardMapView();
        return false;
    }
    // The editor animates its water and lava only when the options ask for animated terrain.
    if (playMode == 0) view->tileAnimationOn = GetProgramOptions().options.animatedTerrain != 0;
    KeepOnlineDuringLoad();
    if (CreateAnimationManager(AnimationSetCapacity, GetMemoryBudgets().AnimationBudget) ==
        nullptr) {
        return false;
    }
    // The battle's frames take the memory the menus' pictures had.
    if (Display* display = GetDisplay())
        display->SetCacheLimit(GetMemoryBudgets().BattlePictureCacheLimit);
    if (LoadGameData() != 1) {
        battle.lastError = "the game data cannot be loaded";
        return false;
    }
    ApplyDependencies();
    // What the last battle's upgrades gave its army types is not this battle's.
    ClearUpgradeEffects();
    // The command help depends on the local side's race, so the side records must be filled before
    // the world is created. Without a local record, race 0 is used.
    const SideRecord* local = GetSideRecord(LocalSide());
    scenariodialogs::LoadCommandHelp(local != nullptr ? local->race : 0);
    KeepOnlineDuringLoad();
    if (CreateSpriteManager(height) == nullptr || CreateObjectRegistry() == nullptr) return false;
    DiscardPassGrid();
    // The grid is created from the map view, so the view has to exist by now. The old grid was
    // kept until here and is discarded just before.
    PassGrid* grid = CreatePassGrid(view, width, height);
    if (grid == nullptr) return false;
    ClearPassGridOccupants(grid, 0);
    battle.itemSets.fill(-1);
    playersteps::CreateComputerPlayers(true);
    if (playMode == 0) view->resourceCounterLayout = 0;
    return true;
}

// Bonus for a hero d levels behind. A gap of 5 gives 5, 6 gives 7 and 30 gives 41; beyond that
// each level adds 3, so 40 gives 41 + 3 * 10 = 71. Zero or negative gaps give nothing.
int LevelBonusForDifference(int d) {
    if (d <= 0) return 0;
    if (d <= 30) return LevelBonusTable[static_cast<size_t>(d - 1)];
    return LevelBonusTable[29] + 3 * (d - 30);
}

// Compares the local hero with the highest level among the set-up's heroes: level 8 against a
// highest of 12 is a gap of 4 and gives 4 points. Nothing is given when the rule is off or the
// local hero is level with the highest or above it. That test also comes before the subtraction
// because the highest level is unsigned and the difference would wrap.
int ComputeLevelBonus(const std::array<uint8_t, GameRulesSize>& rules) {
    if (rules[game_rules::LevelBonus] == 0) return 0;
    const BattleState& battle = GetBattleState();
    const uint32_t highest =
        *std::max_element(battle.setupHeroLevels.begin(), battle.setupHeroLevels.end());
    if (highest <= battle.localHeroLevel) return 0;
    return LevelBonusForDifference(static_cast<int>(highest - battle.localHeroLevel));
}

// The bonus does not count equally everywhere. With 0 army points and a bonus of 4, a multiplayer
// random map opens the hero screen, but a multiplayer scenario waits for the players, as it looks
// at the army points alone. In single play a scenario opens the hero screen for any total but
// zero, even a negative one, while a random map needs a positive total.
StepAfterLoad ChooseStepAfterLoad(bool randomMap, bool multiplayer, int armyPoints, int bonus) {
    const int points = armyPoints + bonus;
    if (!multiplayer) {
        const bool screen = randomMap ? points > 0 : points != 0;
        return screen ? StepAfterLoad::HeroScreen : StepAfterLoad::PrepareBattle;
    }
    const bool wait = randomMap ? points < 1 : armyPoints == 0;
    return wait ? StepAfterLoad::WaitForPlayers : StepAfterLoad::HeroScreen;
}

// True means that the start goes on, not that the battle is prepared: the hero screen or the wait
// for players may be open, with PrepareBattle still to come. False comes only from PrepareBattle
// itself.
bool GoOnAfterMapLoad(bool randomMap, int bonus) {
    const int armyPoints = ArmyPoints();
    const bool multiplayer = GetGameMode() == 1;
    switch (ChooseStepAfterLoad(randomMap, multiplayer, armyPoints, bonus)) {
        case StepAfterLoad::PrepareBattle:
            return PrepareBattle();
        case StepAfterLoad::WaitForPlayers:
            SetBattleAnimationScreenMode(1);
            if (randomMap) CloseRandomMapProgress();
            ShowWaitForPlayers();
            return true;
        case StepAfterLoad::HeroScreen:
            break;
    }
    if (randomMap) CloseRandomMapProgress();
    SetBattleAnimationScreenMode(1);
    if (Display* display = GetDisplay()) display->SetMouseCursor(1);
    // When the hero screen does not open, the start continues as if there were no points to spend:
    // multiplayer waits, single play prepares the battle at once.
    if (OpenHeroScreen(1, armyPoints + bonus)) return true;
    if (multiplayer) {
        ShowWaitForPlayers();
        return true;
    }
    return PrepareBattle();
}

// Samples every tenth cell in both directions (a 64 x 64 map gives 7 x 7 = 49 samples) and counts
// the ground kinds by letters in the tile code. Returns the sound environment and, as a side
// effect, stores the climate's index and name in the battle state. Without a view all counts stay
// zero, which gives Plains and environment 4.
int16_t DetectMapClimate() {
    BattleState& battle = GetBattleState();
    battle.climateName.clear();
    std::array<int, 8> counts{};
    const MapView* view = GetMapView();
    if (view != nullptr) {
        for (int x = 0; x < view->mapWidth; x += 10) {
            for (int y = 0; y < view->mapHeight; y += 10) {
                const uint32_t code = GetBaseTileCode(view, x, y);
                // The code holds its letters lowest byte first, so the third letter is in bits 16
                // to 23. Setting bit 0x20 makes a capital small, so 'X' and 'x' count alike. Tiles
                // with another third letter are left out of the count.
                const char third = static_cast<char>(((code >> 16) & 0xFF) | 0x20);
                if (third != 'x' && third != 'f' && third != 'b') continue;
                switch (static_cast<char>(((code >> 8) & 0xFF) | 0x20)) {
                    case 'g':
                        ++counts[0];
                        break;
                    case 'd':
                        ++counts[1];
                        break;
                    case 's':
                        ++counts[2];
                        break;
                    case 'i':
                        ++counts[3];
                        break;
                    case 'm':
                        ++counts[4];
                        break;
                    case 'w':
                    case 'y':
                        ++counts[5];
                        break;
                    case 'h':
                        ++counts[6];
                        break;
                    case 'e':
                        ++counts[7];
                        break;
                    default:
                        break;
                }
            }
        }
    }
    // Index of the largest count among 0 to `last`. Only a strictly larger count takes over, so a
    // tie goes to the lower index and all zeros give 0.
    const auto highest = [&](int last) {
        int best = 0;
        for (int i = 1; i <= last; ++i) {
            if (counts[i] > counts[best]) best = i;
        }
        return best;
    };
    // The environment is chosen from the separate counts and must be settled before 'h' and 'e'
    // are merged below. With g 10, d 12 and h 5, 'd' leads here and the environment stays 0, yet
    // after merging g has 15 and the climate is Plains.
    const int top = highest(7);
    int16_t environment = 0;
    if (top == 0) environment = 4;
    if (top == 6) environment = 2;
    if (top == 7) environment = 1;
    counts[0] += counts[6];
    counts[1] += counts[7];
    int climate = highest(5);
    // Index 5 never becomes the climate itself. When it leads, the best of the other five decides,
    // and if that is index 0, also because they are all zero, the map is Coast with index 8. So
    // Names is only indexed from 0 to 4.
    if (climate == 5) {
        climate = highest(4);
        if (climate == 0) climate = 8;
    }
    static const char* const Names[] = {"Plains", "Prairie", "Desert", "Arctic", "Plains"};
    battle.climateIndex = static_cast<uint32_t>(climate);
    battle.climateName = climate == 8 ? "Coast" : Names[climate];
    return environment;
}

// Sides outside 0 to 6 have no row in the table and get 0 instead of a read beyond it.
int16_t GetEnemyPreference(int side, int other) {
    if (side < 0 || side >= 7 || other < 0 || other >= 7) return 0;
    return static_cast<int16_t>(GetBattleState().enemyPreferences[side][other]);
}

// Fills the 7 x 7 table so that both sides of a pair hold the same value. The loop visits each
// pair twice, and the later roll stands: for sides 2 and 5 it is the one made at i = 5. Outside
// game modes 1 and 2, one computer side is then picked to prefer the local player.
void RollEnemyPreferences() {
    auto& m = GetBattleState().enemyPreferences;
    const uint16_t mode = GetGameMode();
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 7; ++j) {
            const auto roll = static_cast<uint16_t>(RollDice(1, mode == 2 ? 40 : 100, 0));
            m[i][j] = roll;
            m[j][i] = roll;
        }
    }
    if (mode == 1 || mode == 2) return;
    const int local = LocalSide();
    std::vector<int> computer;
    for (int side = 0; side < PlayableSides; ++side) {
        if (side != local && IsComputerSlot(side)) computer.push_back(side);
    }
    if (computer.empty()) return;
    // The -1 turns the roll into an index from zero, and the clamp keeps it inside the list, which
    // is not empty here.
    const int s = computer[static_cast<size_t>(
        std::clamp<int32_t>(RollDice(1, static_cast<int16_t>(computer.size()), -1), 0,
                            static_cast<int32_t>(computer.size()) - 1))];
    // 200 lies above the 100 of the dice, and the chosen side's values towards the others are cut
    // to a quarter, 80 becoming 20. The loop skips the local side so that the 200 is not cut as
    // well.
    if (local >= 0 && local < 7) m[s][local] = m[local][s] = 200;
    for (int j = 0; j < 7; ++j) {
        if (j == local) continue;
        m[s][j] = static_cast<uint16_t>(m[s][j] >> 2);
        m[j][s] = static_cast<uint16_t>(m[j][s] >> 2);
    }
}

void SetBattleAnimationScreenMode(uint8_t mode) {
    if (AnimationManager* animations = GetAnimationManager())
        animations->SetAnimationScreenMode(mode);
}

// Puts the cell in the middle of the view: a view of 1024 x 624 pixels starts 16 columns left of
// it and 13 rows above. The far map edge is applied before zero, so a map smaller than the view
// ends at origin 0 and not at a negative one. The pending origin is set along with the current one
// so that the two agree.
void CentreViewOnCell(int cx, int cy) {
    MapView* view = GetMapView();
    if (view == nullptr) return;
    int x = cx - view->viewWidth / 64;
    int y = cy - view->viewHeight / 48;
    x = std::min(x, view->mapWidth - view->viewWidth / CellWidth);
    y = std::min(y, view->mapHeight - view->viewHeight / CellHeight);
    x = std::max(x, 0);
    y = std::max(y, 0);
    view->originX = view->pendingOriginX = x;
    view->originY = view->pendingOriginY = y;
}

void ResetSideBattleState() {
    ResetResourceStatistics(0);
    // Each side of a campaign battle gets the bonuses of the provinces its race holds.
    for (int side = 0; side < SideRecordCount; ++side) PrepareSideProvinceBonuses(side);
}

// The common way out for a failed start. It ends the holding of net messages begun by
// StartScenarioGame, frees the world and gives the picture cache its menu limit back before the
// message box appears. The result is always false, so callers can return it directly.
bool FailBattleStart(const std::string& why) {
    BattleState& battle = GetBattleState();
    battle.lastError = why;
    LogPrintf(StartupLog(), "The battle cannot start: %s\n", why.c_str());
    StopHoldingNetMessages();
    FreeBattleWorld(true);
    if (Display* display = GetDisplay()) display->SetCacheLimit(GetPictureCacheLimit());
    battle.gameInProgress = 0;
    ShowStartupMessageBox("The battle cannot start.\n" + why, "Tessarund II");
    ReturnAfterFailedStart();
    return false;
}

// Expects the side records and rules to be set already, as ApplySinglePlayerSetup does. True may
// mean that the hero screen or the wait for players is showing, and gameInProgress is 1 in those
// cases too.
bool StartScenarioGame(std::string_view name) {
    BattleState& battle = GetBattleState();
    Blackout();
    HoldMessagesDuringLoad();
    battle.randomMap = 0;
    battle.gameInProgress = 0;
    battle.lastError.clear();
    SetGameState(0);
    screensteps::SetBattleLogicActive(0);
    screensteps::SetBattleStartTimer(0, 0);
    screensteps::EnterBattleScreen();

    const std::string file = std::string(name) + ".SCN";
    // The name is checked before it is stored or used to read a file.
    if (!IsSafeScenarioName(name)) {
        return FailBattleStart(file +
                               ": the name is not a plain scenario name of 1 to 31 characters");
    }
    battle.currentScenarioName = std::string(name);
    // The header is read on its own first because its width and height are needed to create the
    // world into which the whole file is then loaded.
    ScenarioHeader header;
    std::string reason;
    if (!ReadScenarioHeaderByName(name, header, reason))
        return FailBattleStart(file + ": " + reason);
    battle.setupHeader = header;
    if (!CreateBattleWorld(header.Width(), header.Height(), 1)) {
        return FailBattleStart(file + ": the battle world could not be made" +
                               (battle.lastError.empty() ? "" : ": " + battle.lastError));
    }
    ReportLoadingProgress(100);
    const int8_t loaded = LoadScenarioFile(battle.currentScenarioName, 0, 0);
    if (loaded != 0) return FailBattleStart(GetScenarioLoadError());
    StopHoldingNetMessages();
    ResetSideBattleState();
    ResetRetinueState();
    RebuildPathCostGrid();
    // The scenario's rules, as the battle runs them, decide whether the level bonus is given.
    if (!GoOnAfterMapLoad(false, ComputeLevelBonus(GetBattleGameRules())))
        return FailBattleStart(file + ": the battle could not be prepared");
    battle.gameInProgress = 1;
    return true;
}

// An empty name stands for the default map, and two reserved names start random maps of 64 or 128
// cells. Other names are taken as scenarios.
bool StartSampleBattle(std::string_view name) {
    if (name.empty()) name = DefaultSampleMap;
    if (name == "Random64" || name == "Random128") {
        ApplySinglePlayerSetup(2);
        // Grass pieces, a few neutral buildings, animals and resource sites.
        return StartRandomMapGame(name == "Random64" ? 64 : 128, 2, 1, 2, 1);
    }
    // A string_view need not end in a null character, so its length is passed with the text.
    LogPrintf(StartupLog(), "Starting the sample battle %.*s.\n", static_cast<int>(name.size()),
              name.data());
    // This early look at the header only finds the number of players, at least 2. If it cannot be
    // read, 2 remains and StartScenarioGame meets the same problem again and reports it.
    ScenarioHeader header;
    std::string reason;
    int players = 2;
    if (IsSafeScenarioName(name) && ReadScenarioHeaderByName(name, header, reason)) {
        players = std::clamp(header.PlayerCount(), 2, PlayableSides);
    }
    ApplySinglePlayerSetup(players);
    return StartScenarioGame(name);
}

// Turns the loaded map into a battle ready to run. The order carries results forward: start cells
// are settled before the heroes are made, and sites are set up before the events. It fails without
// a map view or control panel, and worldPrepared is set only at the end, so a failed preparation
// never leaves it set here.
bool PrepareBattle() {
    BattleState& battle = GetBattleState();
    // The menus' sounds make way for the battle's; the screen stays black until the first frame.
    FreeInterfaceSounds();
    Blackout();
    if (Display* display = GetDisplay()) display->FadeScreen(6, 1);
    battle.sideEliminated.fill(0);
    MapView* view = GetMapView();
    if (view == nullptr) return false;
    if (battle.playMode != 0) {
        view->bottomStrip = {85, view->screenWidth, 45};
    } else {
        view->resourceCounterLayout = 0;
    }
    SetGameState(1);
    screensteps::SetBattleLogicActive(1);
    SetBattleAnimationScreenMode(0);
    // The screen's entry emptied the function-key slots; the hero's own come back.
    screensteps::BindHeroFunctionKeys();
    // EndBattle measures the length of the battle from this clock value and adds it to the play
    // time that starts at zero here.
    battle.battleStartClock = GetGameClock();
    battle.battlePlayTime = 0;
    if (!screensteps::CreateControlPanel()) return false;
    // The last battle's income timer, caps and transfers, upgrades and group effects end here.
    ResetResourceCaps();
    ClearOwnedCodes();
    ResetGroupEffects();
    RollEnemyPreferences();
    if (battle.randomMap != 0) PopulateRandomMap();
    for (int side = 0; side < PlayableSides; ++side) {
        SideRecord* r = GetSideRecord(side);
        if (r == nullptr || r->present == 0) continue;
        // Only scenario sides marked for a random start get a cell here. A present side without
        // that mark keeps the start it already has.
        if (battle.randomMap == 0 && r->randomStart != 0) {
            // A side whose map gives it no start but places its keep or troops starts with
            // them, not at a far corner with nothing.
            const BattleState::OwnObjectStart& own = battle.ownObjectStart[side];
            if (own.noStartInFile != 0 && own.rank != 0) {
                r->startX = own.x;
                r->startY = own.y;
                continue;
            }
            // The cell comes packed with x in the low 16 bits and y in the high 16: 0x00300015 is
            // x 21, y 48.
            const uint32_t cell = ChooseStartPosition(side, false);
            r->startX = static_cast<int16_t>(cell & 0xFFFF);
            r->startY = static_cast<int16_t>(cell >> 16);
        }
    }
    // A loop of its own, so that the start cells of all sides are final before the first hero is
    // created.
    for (int side = 0; side < PlayableSides; ++side) {
        const SideRecord* r = GetSideRecord(side);
        if (r != nullptr && r->present != 0) CreatePlayerHeroes(side);
    }
    if (const SideRecord* local = GetSideRecord(LocalSide())) {
        CentreViewOnCell(local->startX, local->startY);
    }
    if (GetGameMode() == 1) {
        PlaceRetinueUnits();
    } else {
        PlaceRetinueUnitsLocal();
    }
    // What the map, the other sides and the hero's spells show is read now, while the screen is
    // black, not on its first draw in the battle.
    Blackout();
    PreloadMapSprites();
    Blackout();
    view->fullRedraw = 1;
    if (GetDisplay() != nullptr) RenderMapView(view, 0, -1, -1, -1, -1);
    Blackout();
    SetupSites();
    ActivateSites();
    FreeScenarioEvents();
    InitEvents();
    // The climate is detected even when the set-up has fixed the sound environment, because the
    // argument is evaluated before that check. The stored climate name is thus filled in either
    // case.
    SetClimateSoundEnvironment(DetectMapClimate());
    // The game type's own events are added between InitEvents and ActivateEvents, so they are in
    // place when the events are activated.
    AddGameTypeEvents(GetBattleGameType());
    CreateGameTypeObjects(GetBattleGameType());
    ActivateEvents();
    SetEventClockBase();
    battle.worldPrepared = 1;
    LogPrintf(StartupLog(), "Battle prepared: %s, %d x %d cells, view at %d, %d.\n",
              battle.currentScenarioName.c_str(), view->mapWidth, view->mapHeight, view->originX,
              view->originY);
    return true;
}

// A nonzero result is a victory. The result window opens only when showResults is exactly 1; any
// other value leads to the main menu.
void EndBattle(int32_t result, uint8_t showResults, uint8_t freeSprites) {
    BattleState& battle = GetBattleState();
    // Must be computed before the flag below, which is 1 only for a play time strictly under
    // ShortBattleLimitMs.
    battle.battlePlayTime += GetGameClock() - battle.battleStartClock;
    battle.shortBattle = battle.battlePlayTime < ShortBattleLimitMs ? 1 : 0;
    Display* display = GetDisplay();
    if (display != nullptr) display->FadeScreen(6, 1);
    // The retinue is gathered into an emptied list while the world's objects still exist;
    // FreeBattleWorld below discards them.
    ClearCollectedUnits(GetCollectedUnits());
    CollectRetinue(LocalSide(), GetCollectedUnits());
    FreeMinimapPictures();
    screensteps::LeaveBattleScreen();
    FreeBattleWorld(freeSprites != 0);
    // The next battle loads its own sounds for its own tables; the menus' pictures get their
    // memory back.
    FreeGameSounds();
    if (display != nullptr) display->SetCacheLimit(GetPictureCacheLimit());
    battle.gameInProgress = 0;
    if (showResults == 1) {
        screensteps::ShowBattleResult(result != 0 ? 1 : 0);
    } else {
        ReturnToMainMenu();
    }
}

// Takes a side out of the start without leaving the others waiting for it: it is no longer
// present, so PrepareBattle makes no heroes for it, and it is reported as loaded and ready. A side
// without a player index skips the ready mark.
void DropPlayer(int side) {
    if (SideRecord* r = GetSideRecord(side)) r->present = 0;
    ReportPlayerLoaded(side);
    const int16_t player = GetPlayerIndexOfSide(side);
    if (player >= 0) SetPlayerReady(player);
}
