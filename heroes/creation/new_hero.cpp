/*
 * Builds a new hero record step by step and brings the finished hero into play. InitNewHero makes
 * a blank hero in the shared creation state, SetNewHeroRace gives it a race, and the pages then
 * work on copies of it. There are two ways to finish: FinishNewHero checks the name and stores the
 * hero in the archive, while FinishSetupHero announces it over the network and stores nothing.
 * Both set the defaults anew, so a finished hero has the plain values of its race.
 * ContinueAfterNewHero relies on the current hero record that a successful FinishNewHero leaves
 * behind.
 */
#include "heroes/creation/new_hero.h"

#include <memory>
#include <vector>

#include "frame/system/random_numbers.h"
#include "frame/system/safe_file_name.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "heroes/creation/name_page.h"
#include "heroes/creation/page_buttons.h"
#include "heroes/creation/race_page.h"
#include "heroes/front_end_links.h"
#include "heroes/heroes_state.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/clock/clock.h"
#include "records/front_end_returns.h"
#include "records/game_mode.h"
#include "records/game_setup_record.h"
#include "records/hero_record.h"
#include "records/options_record.h"
#include "records/player_sides.h"
#include "records/setup_session_info.h"

namespace {

// Four attributes and the race group. The attributes of each row add up to 20, so no race starts
// with more points than another.
constexpr RaceRow RaceTable[RaceCount] = {
    {{5, 5, 5, 5}, 0}, {{6, 4, 5, 5}, 1}, {{4, 5, 7, 4}, 2}, {{6, 6, 4, 4}, 0},
    {{7, 5, 4, 4}, 1}, {{6, 5, 4, 5}, 2}, {{3, 6, 6, 5}, 0}, {{4, 6, 5, 5}, 0},
    {{4, 5, 6, 5}, 2}, {{2, 6, 6, 6}, 0}, {{6, 5, 5, 4}, 1}, {{7, 4, 5, 4}, 2},
};

// Short rows are filled up with 0, but 0 is also a real portrait, the last one of race 1. The
// number of portraits must therefore come from PortraitCounts and cannot be found by looking for a
// zero.
constexpr uint16_t PortraitTable[RaceCount][PortraitRowSize] = {
    {22, 23, 24, 1, 3, 8, 15},
    {27, 30, 14, 0},
    {4, 39, 18, 37},
    {21, 29, 25, 2},
    {10, 41},
    {42, 7, 17},
    {5, 11, 12, 13},
    {20, 38, 9, 12, 11, 13},
    {6, 40, 16, 19},
    {26, 36},
    {31, 32, 33},
    {28, 34, 35},
};
// Must be changed together with the rows above: a count too high would offer the filler zeros as
// portraits.
constexpr int PortraitCounts[RaceCount] = {7, 4, 4, 4, 2, 3, 4, 6, 4, 2, 3, 3};

// The two attributes each skill is the sum of.
constexpr int SkillSources[10][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2},
                                     {2, 3}, {1, 3}, {0, 3}, {0, 2}, {3, 3}};

constexpr size_t NewHeroNameLimit = 19;
constexpr size_t PasswordLimit = 15;
constexpr uint16_t CampaignMode = 2;
constexpr int32_t BusyCursor = 5;
constexpr int32_t NormalCursor = 1;
constexpr int32_t RetinueNameGroup = 168;

std::unique_ptr<HeroCreationState>& Holder() {
    static std::unique_ptr<HeroCreationState> state = std::make_unique<HeroCreationState>();
    return state;
}

// A record whose every byte is 0 (the reader without checks takes any bytes).
HeroRecord ZeroRecord() {
    const std::vector<uint8_t> zeros(HeroRecordSize, 0);
    HeroRecord r;
    HeroRecordFromBytes(zeros.data(), zeros.size(), r, nullptr, {}, false);
    return r;
}

void SetValue(HeroValue& v, int16_t value) {
    v.current = v.copy = v.base = value;
}

// The race has to be set before this call, and the skills come last because they are sums of the
// attributes written here.
void SetAttributesFromRace(HeroRecord& r) {
    const RaceRow& row = GetRaceRow(r.race);
    // The group is the low byte of the table's fifth value, as a signed 8-bit number.
    r.raceGroup = static_cast<int8_t>(row.group & 0xFF);
    for (int a = 0; a < 4; ++a) SetValue(r.attributes[static_cast<size_t>(a)], row.attributes[a]);
    RecomputeSkills(r);
}

// Low byte first, whatever the machine's own byte order; -1 becomes FF FF.
void PutLE16(std::array<uint8_t, HeroUnitRecordSize>& unit, size_t at, int16_t v) {
    unit[at] = static_cast<uint8_t>(v & 0xFF);
    unit[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

// An empty entry is not all zeros: its codes are set to -1, while the flags and counters are 0.
// Bytes of the unit that are not named here keep their values.
void EmptyRetinueEntry(RetinueEntry& e) {
    e.inUse = 0;
    e.fell = 0;
    e.battlesSurvived = 0;
    e.killerType = -1;
    e.unitCode = 0xFFFFFFFFu;
    for (size_t at : {size_t{0}, size_t{40}, size_t{76}, size_t{112}}) PutLE16(e.unit, at, -1);
    for (size_t k = 0; k < 4; ++k) e.unit[4 + k] = 0xFF;
    e.unit[62] = e.unit[65] = e.unit[100] = 0;
}

void EmptyItemSlots(HeroRecord& r) {
    for (ItemRecord& item : r.items) item = ItemRecord{};
}

// What both finishing paths do after the defaults: level 1 again, an empty retinue, no battles,
// no items, the retinue's default name.
void ClearProgress(HeroRecord& r) {
    r.level = 1;
    for (RetinueEntry& e : r.retinue) EmptyRetinueEntry(e);
    r.battlesPlayed = 0;
    r.battlesWon = 0;
    EmptyItemSlots(r);
    // Without an interface or a text the name is left empty; otherwise it is cut to 21 characters.
    const InterfaceSystem* ui = GetInterfaceSystem();
    const char* name = ui ? ui->GetInterfaceText(RetinueNameGroup, 0) : nullptr;
    r.retinueName = name ? std::string(name).substr(0, 21) : std::string();
}

// Stops at the first zero byte or one short of the field's size, so a field without a terminator
// is not read past its end.
std::string RecordNameOf(const HeroRecordBytes& r) {
    std::string name;
    for (size_t i = 0; i < hero_offset::NameSize - 1 && r[HeroNameOffset + i] != 0; ++i)
        name.push_back(static_cast<char>(r[HeroNameOffset + i]));
    return name;
}

void SetCursor(int32_t cursor) {
    if (Display* d = GetDisplay()) d->SetMouseCursor(cursor);
}

}  // namespace

const RaceRow& GetRaceRow(int race) {
    return RaceTable[race >= 0 && race < RaceCount ? race : 0];
}

HeroCreationState& GetHeroCreationState() {
    return *Holder();
}
// The old state is destroyed, so references from GetHeroCreationState taken earlier end here.
void ResetHeroCreationState() {
    Holder() = std::make_unique<HeroCreationState>();
}

// Each skill is the sum of two current attribute values, and a source pair may name one attribute
// twice. With attributes 4, 5, 7, 4, skill 0 is 4 + 4 = 8 and skill 3 is 5 + 7 = 12. The sum
// replaces all three values of the skill, so earlier changes to it are lost.
void RecomputeSkills(HeroRecord& r) {
    for (size_t k = 0; k < r.skills.size(); ++k) {
        const int16_t a = r.attributes[static_cast<size_t>(SkillSources[k][0])].current;
        const int16_t b = r.attributes[static_cast<size_t>(SkillSources[k][1])].current;
        SetValue(r.skills[k], static_cast<int16_t>(static_cast<uint16_t>(a + b)));
    }
}

// The record is built aside and moved into the state at the end, so nothing of an earlier hero
// remains. Fields where 0 would be a valid choice, such as race, class and profession, are set to
// -1 for not chosen.
void InitNewHero() {
    HeroRecord r = ZeroRecord();
    r.version = HeroRecordVersion;
    r.race = r.raceGroup = r.field40 = r.profession = r.heroClass = -1;
    r.field194 = {-1, -1, -1};
    for (ItemRecord& item : r.items) item.slotInUse = -1;
    r.portrait = 21;
    r.specialities.fill(-1);
    r.spellKeys.fill(-1);
    r.setupValue = 1;
    r.campaignStrength = 1;
    r.optionsWord = GetProgramOptions().options.resolution;
    r.campaignFlag = 1;
    r.campaignValue = 4;
    for (uint8_t& b : r.identity) b = static_cast<uint8_t>(RollDice(1, 255, 0));
    GetHeroCreationState().newHero = std::move(r);
}

// Attributes and skills are overwritten in full, so the player can go from race to race without
// values adding up.
void SetNewHeroRace(int16_t race) {
    HeroRecord& r = GetHeroCreationState().newHero;
    r.race = race;
    r.level = 1;
    SetAttributesFromRace(r);
}

HeroRecord& GetNewHero(HeroRecord& out) {
    out = GetHeroCreationState().newHero;
    return out;
}

// A race out of range gives zeros and a count of 0; callers test the count before they use the
// list as portraits.
void GetRacePortraits(int race, std::array<uint16_t, PortraitRowSize>& list, int& count) {
    list.fill(0);
    count = 0;
    if (race < 0 || race >= RaceCount) return;
    for (int k = 0; k < PortraitRowSize; ++k) list[static_cast<size_t>(k)] = PortraitTable[race][k];
    count = PortraitCounts[race];
}

// Keeps the choices made on the pages, such as race, portrait and mode, and resets what follows
// from them or is earned later.
void ApplyNewHeroDefaults(HeroRecord& r) {
    r.level = 1;
    SetAttributesFromRace(r);
    for (HeroValue& v : r.schools) SetValue(v, 0);
    r.field194 = {-1, -1, -1};
    EmptyItemSlots(r);
    r.specialityTaken.fill(0);
    r.improvementPoints = 0;
    r.knownSpells.fill(0);
    r.spellKeys.fill(-1);
}

void OpenRaceChoice(int multiplayer, int setupCreation) {
    HeroCreationState& s = GetHeroCreationState();
    s.multiplayer = multiplayer != 0;
    s.setupCreation = setupCreation != 0;
    OpenRacePage(RaceIdleText(setupCreation != 0));
}

// The record is changed even when the result is a failure, which does no harm to another try
// because the defaults are set again at the start.
FinishResult FinishNewHero(HeroRecord& record, const std::string& typedName,
                           const std::string& password, uint16_t gameMode) {
    ApplyNewHeroDefaults(record);
    PlayPageSound(PageClickSound);
    tess::clock::CurrentClock().SleepMs(100);
    std::string name = typedName.substr(0, NewHeroNameLimit);
    MakeSafeFileName(name);
    // Tested after the name was made safe, since it is the changed name that is stored.
    if (name.empty()) return FinishResult::BadName;
    record.name = name;
    record.password = password.substr(0, PasswordLimit);
    // The test reads the stored heroes afresh: a roster of an earlier screen may be gone or old,
    // and a hero stored under a taken name would replace the other hero.
    LoadHeroRoster();
    if (IsHeroNameTaken(record.name)) return FinishResult::NameTaken;
    FreeHeroRoster();
    SetCursor(BusyCursor);
    // Only a hero made in campaign mode belongs to a world; the others get an empty world name.
    record.worldName = gameMode == CampaignMode ? CampaignWorldName : "";
    ClearProgress(record);
    const std::vector<uint8_t> bytes = HeroRecordToBytes(record);
    HeroRecordBytes stored{};
    std::copy(bytes.begin(), bytes.end(), stored.begin());
    const bool ok = StoreNewHero(stored);
    // The normal cursor returns before the result is tested, so a failed store does not leave the
    // busy one on screen.
    SetCursor(NormalCursor);
    if (!ok) return FinishResult::StoreFailed;
    // The current hero is replaced only after the store succeeded, so a failure leaves the earlier
    // one in place.
    GetCurrentHeroRecord() = stored;
    StoreHeroIdentityForFrontEnd(stored);
    return FinishResult::Stored;
}

// Bytes 0 to 18 hold the name, 20 and 21 the side with the low byte first, 22 a 1; bytes 19 and 23
// stay 0. Side 258 would be sent as 2, 1. The zero at 19 ends even the longest name.
std::array<uint8_t, 24> HeroAnnouncement(const std::string& name, uint16_t side) {
    std::array<uint8_t, 24> payload{};
    const size_t n = name.size() < NewHeroNameLimit ? name.size() : NewHeroNameLimit;
    for (size_t i = 0; i < n; ++i) payload[i] = static_cast<uint8_t>(name[i]);
    payload[20] = static_cast<uint8_t>(side & 0xFF);
    payload[21] = static_cast<uint8_t>(side >> 8);
    payload[22] = 1;
    return payload;
}

// The name is neither compared with stored heroes nor made a safe file name, as no file is written
// here. The message and the record cut it at the same 19 characters, so both carry the same name.
void FinishSetupHero(HeroRecord& record, const std::string& typedName) {
    const std::array<uint8_t, 24> payload =
        HeroAnnouncement(typedName, static_cast<uint16_t>(GetLocalPlayerIndex()));
    SendNetMessage(0, NetCodeSideHero, payload.data(), payload.size(), DispatchNetMessage, false,
                   false, true);
    ApplyNewHeroDefaults(record);
    PlayPageSound(PageClickSound);
    record.name = typedName.substr(0, NewHeroNameLimit);
    ClearProgress(record);
}

void ContinueAfterNewHero() {
    const HeroCreationState& s = GetHeroCreationState();
    Display* d = GetDisplay();
    // Copied before another screen opens, so the name written later does not depend on what that
    // screen does with the current record.
    const std::string name = RecordNameOf(GetCurrentHeroRecord());
    // The update ended below is this one: every begun update ends, or the display stays locked.
    if (d) d->BeginScreenUpdate();
    if (s.multiplayer) {
        if (d) d->FadeScreen(6, 1);
        CloseNamePageIfOpen();
        if (d) d->EndScreenUpdate();
        // The result is kept until the hero's name is written and the cursor is back; only then
        // does a failed opening lead to the main menu.
        const bool opened = OpenMultiplayerSetup(0, 0);
        WritePreselectedHero(name);
        if (d) d->ShowMouseCursor();
        if (!opened) ReturnToMainMenu();
        return;
    }
    CloseNamePageIfOpen();
    if (NetSession* session = GetNetSession()) {
        NetConnectionRecord connection;
        connection.providerKind = 2;
        session->InitNetConnection(&connection, 1);
    }
    if (d) d->EndScreenUpdate();
    bool opened = false;
    if (GetGameMode() == CampaignMode) {
        opened = EnterCampaignMap(1, 1);
    } else {
        SetupSessionInfo info;
        info.connectionKind = ConnectionSinglePlayer;
        info.host = 1;
        info.sessionName = "Single";
        // Counts as opened only when the call succeeds and the set-up is open afterwards;
        // otherwise the main menu follows.
        opened = OpenGameSetup(info, &GetCurrentHeroRecord(), false) && IsGameSetupOpen();
    }
    WritePreselectedHero(name);
    // Until the screen of the mode exists the player returns to the main menu.
    if (!opened) ReturnToMainMenu();
}
