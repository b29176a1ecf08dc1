/*
 * Turns a battle chosen in the campaign into a single-player set-up and starts it. The start
 * function, reached through the call registered at the end, first checks the scenario file or the
 * random-map settings and refuses with a message if they do not fit. It then closes the campaign
 * map, opens a session of its own and fills the shared set-up state with rules, races, teams and
 * computer levels. Last it sets battleFlag and sends the start message, whose handlers must be
 * installed by then.
 */
#include "frontend/setup/campaign_battle.h"

#include <algorithm>
#include <cstring>

#include "frame/settings/program_options.h"
#include "frame/system/logs.h"
#include "frame/system/random_numbers.h"
#include "frame/system/startup_message_box.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "frontend/setup/tutorial_battle.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/game_mode.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "scenario/campaign/battle_level.h"
#include "scenario/campaign/battle_start_link.h"
#include "scenario/campaign/campaign_data.h"
#include "scenario/campaign/campaign_flow.h"
#include "scenario/files/scenario_file.h"
#include "scenario/files/scenario_load.h"

namespace {

constexpr uint16_t CampaignMode = 2;
constexpr size_t RulesOffset = 284;
// The size stored in the chunk counts its own 8 bytes of tag and length, so this sum can be
// compared with it directly.
constexpr size_t SideChunkBytes = 8 + 7 * SideRecordSize;
constexpr size_t MaxScenarioFile = 64u << 20;
// The strength is a single byte, while the difficulty and the resolution are read as 16-bit words.
constexpr size_t HeroStrengthOffset = 5265;
constexpr size_t HeroDifficultyOffset = 5196;
constexpr size_t HeroResolutionOffset = 5198;

std::string HeroName() {
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    const char* text = reinterpret_cast<const char*>(hero.data() + HeroNameOffset);
    // The bound of 20 ends a name that fills its field and has no terminating zero.
    return std::string(text, strnlen(text, 20));
}

// The scenario's name without its extension: the campaign names its scenarios with ".SCN".
bool ScenarioStem(const std::string& name, std::string& stem) {
    // At least one character must stand before the extension: ".SCN" alone has four and is
    // refused.
    if (name.size() <= 4) return false;
    const std::string extension = name.substr(name.size() - 4);
    if (!tess::bytes::EqualsNoCase(extension, ".SCN")) return false;
    stem = name.substr(0, name.size() - 4);
    return IsSafeScenarioName(stem);
}

// Returns false so that a failed check can end with "return Refuse(...)"; the reason goes to both
// the log and the player.
bool Refuse(const std::string& why) {
    LogPrintf(StartupLog(), "The campaign battle cannot start: %s\n", why.c_str());
    ShowStartupMessageBox("The battle cannot start.\n" + why, "Tessarund II");
    return false;
}

// The table covers counts 2 to 5. With {10, 20, 25, 30} a count of 3 picks index 1, which is 20; a
// count of 1 or 6 gives 0.
int ChanceByCount(int count, const int (&table)[4]) {
    return count >= 2 && count <= 5 ? table[count - 2] : 0;
}

}  // namespace

// When this returns false, out may already be partly filled and must not be used.
bool ParseCampaignScenarioHead(const std::vector<uint8_t>& file, CampaignScenarioHead& out,
                               std::string& why) {
    const std::vector<uint8_t> plain = PlainScenarioBytes(file);
    ScenarioHeader header;
    if (!ReadScenarioHeaderFromBytes(plain, header, why) || !CheckScenarioHeader(header, why)) {
        return false;
    }
    // The length is tested before the chunk is touched, since the reads below count on the tag,
    // the size and all seven records being there.
    if (plain.size() < ScenarioHeaderSize + SideChunkBytes) {
        why = "the side chunk is missing";
        return false;
    }
    const uint8_t* chunk = plain.data() + ScenarioHeaderSize;
    if (tess::bytes::LoadU32(chunk) != tess::bytes::FourCC("SIDH") ||
        tess::bytes::LoadU32(chunk + 4) != SideChunkBytes) {
        why = "the chunk after the header is not the side chunk";
        return false;
    }
    out.players = header.PlayerCount();
    // The count later bounds the loops over the side records and the set-up slots, so a value
    // outside their range is refused here.
    if (out.players < 1 || out.players > SetupSlotCount) {
        why = "it has " + std::to_string(out.players) + " players";
        return false;
    }
    std::copy_n(header.bytes.begin() + RulesOffset, out.rules.size(), out.rules.begin());
    tess::bytes::ByteReader reader(chunk + 8, 7 * SideRecordSize);
    for (SideRecord& side : out.sides) {
        if (!side.Read(reader)) {
            why = "the side records are cut short";
            return false;
        }
    }
    return true;
}

bool StartCampaignBattleFromSetup(int race, const CampaignBattle& battle) {
    CampaignFlowState& flow = GetCampaignFlow();
    const bool event = flow.state.eventActive != 0;
    if (race < 0 || race >= CampaignRaceCount) return Refuse("the hero's race is not a race");
    ProvinceRecord province;
    // The range test comes before the cast, because 65536 cut to 16 bits would become province 0.
    // An event battle gets no province, which leaves its owner and races out of the rolls below.
    const bool haveProvince = !event && flow.selectedProvince >= 0 &&
                              flow.selectedProvince <= INT16_MAX &&
                              GetProvince(static_cast<int16_t>(flow.selectedProvince), province);
    SetGameMode(CampaignMode);

    // Everything the battle needs from files is read and checked before anything changes, so a
    // battle that cannot start leaves the campaign map as it was.
    CampaignScenarioHead head;
    std::string stem;
    int players = 0;
    if (battle.isRandomMap == 0) {
        if (!ScenarioStem(battle.scenarioName, stem)) {
            return Refuse("\"" + battle.scenarioName + "\" is not a scenario file name");
        }
        const std::string path = FindScenarioPath(stem, false);
        std::vector<uint8_t> bytes;
        if (path.empty() || !tess::files::ReadWholeFile(path, bytes, MaxScenarioFile)) {
            return Refuse(battle.scenarioName + ": the file cannot be read");
        }
        std::string why;
        if (!ParseCampaignScenarioHead(bytes, head, why)) {
            return Refuse(battle.scenarioName + ": " + why);
        }
        players = head.players;
    } else {
        players = battle.playerCount;
        if (players < 1 || players > SetupSlotCount) {
            return Refuse("the random map has " + std::to_string(players) + " players");
        }
    }
    const int heroSlot = battle.heroSlot;
    if (heroSlot >= players) return Refuse("the hero's slot is not one of the battle's players");

    // Every refusal lies above this call. A new check that can fail belongs there too, while the
    // campaign map is still open.
    CloseCampaignMapForBattle();
    HeroRecordBytes& hero = GetCurrentHeroRecord();
    const uint16_t difficulty = tess::bytes::LoadU16(hero.data() + HeroDifficultyOffset);
    Display* display = GetDisplay();
    SetResolutionWidth(TutorialBattleWidth(tess::bytes::LoadU16(hero.data() + HeroResolutionOffset),
                                           display != nullptr ? display->GetScreenWidth() : 0));

    // A single-player session of its own: what is posted runs only here.
    int localSlot = 0;
    // Without a session localSlot stays 0. Otherwise it is asked for after the session has been
    // opened, and kept within 0 to 6.
    if (NetSession* session = GetNetSession()) {
        session->InitNetConnection(nullptr, 1);
        session->SetLocalPlayerName(HeroName().c_str());
        session->OpenNetSession("Single", 6, DispatchNetMessage);
        NetSleep(500);
        localSlot = std::clamp<int>(session->GetLocalPlayerSlot(), 0, 6);
    }

    // Comes before the first field is set, as a later reset would lose what was filled in.
    ResetGameSetup();
    GameSetupState& s = GetGameSetupState();
    s.isHost = 1;
    s.singlePlayer = 1;
    // The two slots are different numbers: the first is this machine's place in the session, the
    // second the hero's side in the battle. The hero's slot record joins them through its owner
    // field.
    s.localSessionSlot = localSlot;
    s.localSetupSlot = heroSlot;
    s.localPlayerName = HeroName();

    const int level = ComputeBattleLevel(flow.selectedProvince, race);
    const int aiLevel = AILevelForBattleLevel(level);
    // This is the computer level for a battle one step easier; at battle level 0 it equals
    // aiLevel.
    const int lowerLevel = AILevelForBattleLevel(std::max(level - 1, 0));

    // A strength of 5 at difficulty 3 becomes 3. The cast loses nothing, since a difficulty below
    // a byte's value fits in a byte. The capped record is the one saved here and later copied into
    // the set-up.
    if (hero[HeroStrengthOffset] > difficulty)
        hero[HeroStrengthOffset] = static_cast<uint8_t>(difficulty);
    SaveHeroRecord(hero);

    int opponentChance = 0;
    if (battle.isRandomMap == 0) {
        SetScenarioChoice(stem);
        std::copy(head.rules.begin(), head.rules.end(), s.setupRules.bytes.begin());
        int others = 0;
        for (int side = 0; side < players; ++side) {
            const uint16_t ai = head.sides[static_cast<size_t>(side)].aiLevel;
            // Sides with level 0 or 7 keep that level below, so they do not raise the chance of
            // weaker opponents. Three remaining sides give 20.
            if (side != heroSlot && ai != 0 && ai != 7) ++others;
        }
        static constexpr int Chances[4] = {10, 20, 25, 30};
        opponentChance = ChanceByCount(others, Chances);
    } else {
        SeedSetupRandom(GetTimeSeed());
        // Out-of-range settings from the campaign file become the setting's random value.
        auto setting = [](uint16_t value, int random) {
            // With a limit of 10, a 3 stays 3 and a 12 becomes 10.
            return value <= random ? static_cast<int>(value) : random;
        };
        SetRandomMapChoice(setting(battle.terrain, 10), setting(battle.sizeClass, 4),
                           setting(battle.density, 5), setting(battle.optionC, 3),
                           setting(battle.optionA, 5));
        std::copy(battle.rules.begin(), battle.rules.end(), s.setupRules.bytes.begin());
        // Written after the block copy, which would otherwise overwrite it.
        tess::bytes::StoreU16(s.setupRules.bytes.data() + game_rules::ArmyPoints,
                              battle.armyPoints);
        static constexpr int Chances[4] = {5, 10, 15, 20};
        opponentChance = ChanceByCount(players - 1, Chances);
    }
    if (difficulty == 0) tess::bytes::StoreU16(s.setupRules.bytes.data() + game_rules::Fog, 0);
    // Stands after both branches so that the battle's own game type replaces the one in the copied
    // rules.
    tess::bytes::StoreU16(s.setupRules.bytes.data() + game_rules::GameType, battle.gameType);
    s.playerCount = players;
    s.campaignPlayerCount = players;

    std::vector<int> present;
    if (haveProvince) {
        for (int r = 0; r < CampaignRaceCount; ++r) {
            if (province.racePresence[static_cast<size_t>(r)] != 0) present.push_back(r);
        }
    }
    for (int slot = 0; slot < players; ++slot) {
        SetupSlot& rec = s.slots[static_cast<size_t>(slot)];
        rec = SetupSlot{};
        if (battle.isRandomMap == 0) {
            const SideRecord& side = head.sides[static_cast<size_t>(slot)];
            rec.colour = side.colour;
            rec.team = side.team;
            rec.option = side.startingLevel;
        } else {
            rec.colour = slot;
            rec.team = battle.slots[static_cast<size_t>(slot)].value2;
            rec.option = battle.slots[static_cast<size_t>(slot)].value;
        }
        if (slot == heroSlot) {
            SetSlotKind(slot, SlotHuman);
            rec.race = race;
            rec.name = HeroName();
            rec.owner = localSlot;
            s.computerLevel[static_cast<size_t>(slot)] = aiLevel;
            continue;
        }
        SetSlotKind(slot, SlotComputer);
        int slotRace = battle.isRandomMap == 0 ? head.sides[static_cast<size_t>(slot)].race
                                               : battle.slots[static_cast<size_t>(slot)].race;
        // The chance that the province replaces the race: a scenario's valid race stays, a random
        // map's changes on rolls 1 to 25, and a race out of range is first rolled anew and then
        // changes on 1 to 80.
        int chance = battle.isRandomMap != 0 ? 25 : 0;
        if (slotRace < 0 || slotRace >= CampaignRaceCount) {
            slotRace = RollDice(1, CampaignRaceCount, -1);
            chance = 80;
        }
        // The lowest roll is 1, so a chance of 0 cannot succeed.
        if (event) chance = 0;
        if (RollDice(1, 100, 0) <= chance) {
            // The owner's race is taken on a roll below 50, otherwise one of the races present in
            // the province. With neither at hand the race stays as it was.
            if (haveProvince && province.HasOwner() && RollDice(1, 100, 0) < 50) {
                slotRace = province.owner;
            } else if (!present.empty()) {
                slotRace = present[static_cast<size_t>(
                    RollDice(1, static_cast<int16_t>(present.size()), -1))];
            }
        }
        rec.race = slotRace;
        int slotLevel = aiLevel;
        // A random map has no level per side; the 1 stands for an ordinary opponent and leads to
        // the roll below.
        const uint16_t own =
            battle.isRandomMap == 0 ? head.sides[static_cast<size_t>(slot)].aiLevel : uint16_t{1};
        if (own == 0 || own == 7) {
            slotLevel = own;
        } else if (RollDice(1, 100, 0) < opponentChance) {
            slotLevel = lowerLevel;
        }
        s.computerLevel[static_cast<size_t>(slot)] = slotLevel;
    }
    // Copied once the game type and the other changes are in, so both rule blocks agree.
    s.scenarioRules = s.setupRules;
    s.gameSpeed = GetProgramOptions().options.gameSpeed;
    s.resolutionChoice = GetProgramOptions().options.resolution;
    s.advanced = GetProgramOptions().advanced;
    s.gameSeed = GetTimeSeed();
    std::copy(hero.begin(), hero.end(), s.hero.begin());
    s.heroGiven = 1;
    s.localHeroLevel = static_cast<int16_t>(tess::bytes::LoadU16(hero.data() + 46));

    // The set-up's start message runs at once on this machine and applies the set-up; the
    // campaign then builds the battle from it. A program that never opened the skirmish's set-up
    // has no handlers for the set-up's messages yet, and the start message would be dropped: the
    // battle would then be built with no sides present, no troops and nothing to win.
    InstallSetupMessageHandlers();
    // Set before the send, because the start message runs at once on this machine.
    flow.battleFlag = 1;
    SendNetMessage(0, SetupStartGame, nullptr, 0, DispatchNetMessage, true, false, true);
    return StartGameFromSetup();
}

void ClearCampaignBattleFlag() {
    GetCampaignFlow().battleFlag = 0;
}

void InstallCampaignBattleStart() {
    GetCampaignBattleStartCalls().start = StartCampaignBattleFromSetup;
}
