// The advanced options window (303), message 3045 with the fixed line-up, and the rule flags
// window (306) with message 3046.

#include "frontend/setup/advanced_options.h"

#include <algorithm>
#include <string>
#include <vector>

#include "audio/sound/sound_sets.h"
#include "frame/system/user_folders.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/online_links.h"
#include "frontend/setup/admission.h"
#include "frontend/setup/game_options.h"
#include "frontend/setup/game_start.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_screen.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "platform/bytes/bytes.h"
#include "records/computer_heroes.h"
#include "records/options_record.h"

namespace {

constexpr int32_t AdvancedRandomMapTitle = 287;
// These numbers are the box instances that CheckByte maps to record bytes: box 4 is fixedRules and
// box 3 is fixedHeroLevelOn. Renumbering the cases there means changing these too.
constexpr int FixedRulesCheck = 4;
constexpr int FixedLevelCheck = 3;
// Rule flag 6 sits at this offset of the 14 bytes (value, then lock).
constexpr size_t RuleFlag6Value = 12;
constexpr size_t FixedLineUpPlayers = 4;

// Turns a missing interface or a missing text into an empty string, so callers can pass the result
// on without a null check.
std::string AdvancedText(int32_t group, int32_t n) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui ? ui->GetInterfaceText(group, n) : nullptr;
    return text ? text : "";
}

// Gives null when the window is closed as well as when there is no interface, so a caller decides
// with one test whether there is anything to draw on.
InterfaceSystem* AdvancedOpenUi(int32_t window) {
    InterfaceSystem* ui = GetInterfaceSystem();
    return ui && ui->IsWindowOpen(window) ? ui : nullptr;
}

// --- the fixed line-up -------------------------------------------------------------------------

void SaveLineUp() {
    // Runs before ApplyFixedLineUp overwrites these values, and only while lineUpSaved is 0. A
    // second save would store the fixed line-up in place of the player's own.
    GameSetupState& s = GetGameSetupState();
    SetupOptionsMemory& m = s.options;
    m.savedRules = s.setupRules;
    m.savedSlots = s.slots;
    m.savedRandomMap = s.randomMap;
    m.savedPlayerCount = s.playerCount;
    for (int i = 0; i < SetupSlotCount; ++i) {
        m.savedKinds[i] = static_cast<int16_t>(s.slotKind[i]);
        m.savedLevels[i] = static_cast<int16_t>(s.computerLevel[i]);
    }
    m.lineUpSaved = 1;
}

// Needs an earlier SaveLineUp, since the copies mean nothing before one. Clearing lineUpSaved at
// the end lets the next fixed line-up save afresh.
void RestoreLineUp() {
    GameSetupState& s = GetGameSetupState();
    SetupOptionsMemory& m = s.options;
    s.setupRules = m.savedRules;
    s.slots = m.savedSlots;
    s.randomMap = m.savedRandomMap;
    s.playerCount = m.savedPlayerCount;
    for (int i = 0; i < SetupSlotCount; ++i) {
        s.slotKind[i] = m.savedKinds[i];
        s.computerLevel[i] = m.savedLevels[i];
    }
    m.lineUpSaved = 0;
}

void ApplyFixedLineUp() {
    GameSetupState& s = GetGameSetupState();
    s.randomMap.size = 3;
    s.randomMap.climate = 10;
    s.randomMap.structures = 3;
    s.randomMap.placements = 1;
    s.randomMap.resources = 1;
    GameRulesBlock& r = s.setupRules;
    r.SetByte(3, 1);
    r.SetByte(9, 0);
    r.SetWord(rules::Offset26, 5);
    r.SetWord(0, 2);
    r.SetWord(rules::TechnologyLimit, 5);
    r.SetWord(rules::GameType, 0);
    // Each flag is a pair of bytes, value then lock, so flag 5 has its value at offset 10 of the
    // block and its lock at 11. Flag 5 is on, the others are off and all are locked, which makes
    // OpenRuleFlagsWindow offer none of the boxes.
    for (int flag = 0; flag < RuleFlagCount; ++flag) {
        r.SetByte(RuleFlagsOffset + 2 * flag, flag == 5 ? 1 : 0);
        r.SetByte(RuleFlagsOffset + 2 * flag + 1, 1);
    }
    s.slotKind[0] = SlotHuman;
    s.localSetupSlot = 0;
    s.slots[0].race = RandomRace;
    s.slots[0].team = 0;
    s.slots[0].option = 0;
    const std::string randomTitle = GetString(AdvancedRandomMapTitle, nullptr, 0);
    // The test for an empty string keeps a set-up without a title from passing as a random map. A
    // random map gets four players here, while a scenario keeps its own count.
    if (!randomTitle.empty() && s.scenarioTitle == randomTitle) s.playerCount = FixedLineUpPlayers;
    // The count is capped because it indexes the slot arrays. With four players the loop fills
    // slots 1 to 3, three computers on team 1 against the human on team 0; slots from the count
    // upwards keep their kinds.
    const int count = std::min(s.playerCount, SetupSlotCount);
    for (int i = 1; i < count; ++i) {
        s.slotKind[i] = SlotComputer;
        s.slots[i].option = FixedLineUpOption;
        s.slots[i].race = RandomRace;
        s.computerLevel[i] = FixedLineUpLevel;
        s.slots[i].team = 1;
    }
}

// --- the advanced options window ---------------------------------------------------------------

// The record bytes behind the six check boxes.
uint8_t& CheckByte(AdvancedOptionsRecord& r, int instance) {
    switch (instance) {
        case 0:
            return r.randomWeather;
        case 1:
            return r.announceQuit;
        case 2:
            return r.computerMayGiveUp;
        case 3:
            return r.fixedHeroLevelOn;
        case 4:
            return r.fixedRules;
        // Any other number lands here too, so callers bound the instance with AdvancedCheckCount
        // first. The reference is used for writing as well as reading.
        default:
            return r.alteredStartObjects;
    }
}

// A fixed hero level is not offered while rule flag 6 (in the rule flags window's copy) is on,
// nor in a ranked online game.
bool FixedLevelAllowed() {
    const GameSetupState& s = GetGameSetupState();
    const OnlineGameFlags online = GetOnlineGameFlags();
    const bool ranked = online.arrangedOnline && online.heroesStoredOnline;
    return s.options.ruleFlagsEdit[RuleFlag6Value] == 0 && !ranked;
}

// Redraws the controls from the edit copy, or does nothing if the window is closed. Refused clicks
// and scrolls rely on this: drawing the kept value again puts the control back.
void ShowAdvancedWindow() {
    GameSetupState& s = GetGameSetupState();
    SetupOptionsMemory& m = s.options;
    InterfaceSystem* ui = AdvancedOpenUi(AdvancedOptionsWindowId);
    const int32_t w = AdvancedOptionsWindowId;
    for (int i = 0; i < AdvancedCheckCount; ++i) {
        if (ui) {
            ui->SetControlValue(w, optctl::AdvancedCheck, i, CheckByte(m.advancedEdit, i) != 0);
            ui->SetControlState(w, optctl::AdvancedCheck, i,
                                m.advancedCheckEnabled[i] ? state::Normal : state::Disabled);
        }
    }
    if (ui) {
        ui->SetScrollValue(w, optctl::LevelScroll, 0, m.advancedEdit.fixedHeroLevel);
        ui->SetScrollBarState(w, optctl::LevelScroll, 0,
                              m.levelScrollEnabled ? state::Normal : state::Disabled);
        // The label is empty while the fixed level is off. With the level on at 5 it reads text 7
        // of group 233, a space and 5.
        const std::string label =
            m.advancedEdit.fixedHeroLevelOn
                ? FormatText("%s %d", {TextArg(AdvancedText(233, 7)),
                                       TextArg(static_cast<int>(m.advancedEdit.fixedHeroLevel))})
                : std::string();
        ui->SetControlText(w, optctl::LevelLabel, 0, label.c_str());
        // The speed comes from the set-up and not from the edit copy, because a picked speed goes
        // straight to OnGameSpeedChosen without waiting for Ok.
        ui->SetButtonText(w, optctl::Speed, 0, AdvancedText(212, s.gameSpeed).c_str());
    }
}

// Common end of Ok and Cancel. The page is enabled again here, before the callers admit waiting
// joiners, because joiners are held back while the page is busy.
void CloseAdvancedWindow() {
    GameSetupState& s = GetGameSetupState();
    s.options.advancedOpen = 0;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(AdvancedOptionsWindowId);
    s.pageEnabled = 1;
}

// The line number serves directly as the speed, since the pop-up lists the speeds in order from 0.
// The redraw brings the button's text up to date.
void SpeedChosen(int32_t line, int32_t, int32_t, int32_t) {
    OnGameSpeedChosen(line);
    ShowAdvancedWindow();
}

// --- the rule flags window ---------------------------------------------------------------------

void CloseRuleFlagsWindow() {
    // Ok and Cancel both end here, so a host that backs out still admits the joiners that waited.
    // That step comes last, once the page is enabled again.
    GameSetupState& s = GetGameSetupState();
    s.options.ruleFlagsOpen = 0;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(RuleFlagsWindowId);
    s.pageEnabled = 1;
    if (IsSetupHost()) AdmitPendingJoins();
}

}  // namespace

void HandleAdvancedOptions(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    tess::bytes::ByteReader reader(payload, size, "advanced options message");
    AdvancedOptionsRecord record;
    // A record that cannot be read completely is dropped before any state changes.
    if (!ReadAdvancedOptionsRecord(reader, record) || !reader.Ok()) return;
    GameSetupState& s = GetGameSetupState();
    s.advanced = record;
    // The own line-up is saved once: a second message with fixedRules on finds lineUpSaved set and
    // leaves the saved copy alone. With fixedRules off the copy is given back, and if nothing was
    // saved the line-up stays as it is.
    if (record.fixedRules) {
        if (!s.options.lineUpSaved) SaveLineUp();
        ApplyFixedLineUp();
    } else if (s.options.lineUpSaved) {
        RestoreLineUp();
    }
    RefreshAllSlotPanels();
    RefreshSetupOptions();
}

void HandleRuleFlags(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    // The message must bring all 14 bytes or nothing is taken; bytes after them are ignored.
    // Values and locks are copied together, so each pair stays matched.
    if (size < RuleFlagsSize) return;
    GameSetupState& s = GetGameSetupState();
    for (size_t k = 0; k < RuleFlagsSize; ++k)
        s.setupRules.SetByte(RuleFlagsOffset + k, payload[k]);
}

// Writes the set-up's record, which HandleAdvancedOptions stores, and not the window's edit copy.
// New choices therefore have to pass through message 3045 before they can reach the file.
bool SaveAdvancedOptions() {
    return SaveAdvancedOptionsFile(FindGameFile("AdvancedOptions.dat", FolderUserRoot, true),
                                   GetGameSetupState().advanced);
}

void OpenAdvancedOptionsWindow() {
    GameSetupState& s = GetGameSetupState();
    SetupOptionsMemory& m = s.options;
    const bool host = IsSetupHost();
    s.pageEnabled = 0;
    m.advancedOpen = 1;
    // The window works on a copy, so Cancel can drop the changes just by closing; the next opening
    // copies the set-up's record again.
    m.advancedEdit = s.advanced;
    // The stored word is read as signed before it is clamped: 65535 counts as -1 and goes to the
    // low end of the range, not the high end.
    m.advancedEdit.fixedHeroLevel = static_cast<uint16_t>(std::clamp<int>(
        static_cast<int16_t>(m.advancedEdit.fixedHeroLevel), FixedHeroLevelMin, FixedHeroLevelMax));
    // Fixed rules are a single-player line-up.
    if (!s.singlePlayer) m.advancedEdit.fixedRules = 0;
    const bool levelAllowed = FixedLevelAllowed();
    // These switches do not ask who is the host. A joined machine can see enabled boxes, and
    // OnAdvancedCheckClicked then undoes its clicks.
    for (int i = 0; i < AdvancedCheckCount; ++i) {
        bool enabled = true;
        if (i == FixedRulesCheck && !s.singlePlayer) enabled = false;
        if (i == FixedLevelCheck && !levelAllowed) enabled = false;
        m.advancedCheckEnabled[i] = enabled;
    }
    // Fixed rules exclude a chosen hero level, so the bar stays disabled even if the record has
    // both bytes set.
    m.levelScrollEnabled =
        host && levelAllowed && m.advancedEdit.fixedHeroLevelOn && !m.advancedEdit.fixedRules;
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        const int32_t w = AdvancedOptionsWindowId;
        ui->OpenWindow(w, 137, 57, 30000, AdvancedOptionsWindowEvent);
        ui->MakeTopWindowModal();
        ui->SetControlState(w, optctl::Ok, 0, state::Normal);
        // A joined machine leaves the window with Ok, which stays enabled, because
        // AdvancedOptionsCancel ignores any machine but the host.
        ui->SetControlState(w, optctl::Cancel, 0, host ? state::Normal : state::Disabled);
        ui->SetLabelAlignment(w, optctl::Title, 0, 1);
        ui->SetControlText(w, optctl::Title, 0, AdvancedText(233, 0).c_str());
        for (int i = 0; i < AdvancedCheckCount; ++i) {
            // Boxes 0 to 4 take texts 1 to 5 of group 233, whose text 0 is the title; box 5 takes
            // its caption from group 236.
            std::string caption = i < 5 ? AdvancedText(233, i + 1) : AdvancedText(236, 0);
            if (i == FixedRulesCheck && !s.singlePlayer) caption.clear();
            ui->SetButtonText(w, optctl::AdvancedCheck, i, caption.c_str());
        }
        ui->SetScrollRange(w, optctl::LevelScroll, 0, FixedHeroLevelMin, FixedHeroLevelMax, 1);
        ui->SetControlState(w, optctl::Speed, 0, host ? state::Normal : state::Disabled);
    }
    // Has to follow OpenWindow, since the redraw skips a window that is not open.
    ShowAdvancedWindow();
}

void OnAdvancedCheckClicked(int instance, int32_t value) {
    GameSetupState& s = GetGameSetupState();
    SetupOptionsMemory& m = s.options;
    if (!m.advancedOpen || instance < 0 || instance >= AdvancedCheckCount) return;
    AdvancedOptionsRecord& e = m.advancedEdit;
    // A joined machine only looks; a box that is not offered, or any other box while fixed
    // rules are ticked, keeps its value.
    const bool undo = !IsSetupHost() || !m.advancedCheckEnabled[instance] ||
                      (instance != FixedRulesCheck && e.fixedRules);
    if (!undo) {
        CheckByte(e, instance) = value != 0;
        // Ticking fixed rules settles the options they decide in the same click. The fixed hero
        // level goes off together with its scroll bar, so the two cannot disagree.
        if (instance == FixedRulesCheck && e.fixedRules) {
            e.randomWeather = 1;
            e.announceQuit = 1;
            e.computerMayGiveUp = 0;
            e.fixedHeroLevelOn = 0;
            m.levelScrollEnabled = 0;
        }
        // The bar follows the tick at once. Clearing the box disables the bar but keeps the chosen
        // level in the edit copy.
        if (instance == FixedLevelCheck)
            m.levelScrollEnabled = e.fixedHeroLevelOn && FixedLevelAllowed();
    }
    ShowAdvancedWindow();
}

void OnAdvancedLevelScrolled(int32_t value) {
    GameSetupState& s = GetGameSetupState();
    SetupOptionsMemory& m = s.options;
    // A refused or out-of-range value changes nothing, yet the redraw below still runs and moves
    // the bar back to the kept level.
    if (m.advancedOpen && IsSetupHost() && m.levelScrollEnabled && value >= FixedHeroLevelMin &&
        value <= FixedHeroLevelMax) {
        m.advancedEdit.fixedHeroLevel = static_cast<uint16_t>(value);
    }
    ShowAdvancedWindow();
}

void AdvancedOptionsOk() {
    GameSetupState& s = GetGameSetupState();
    if (!s.options.advancedOpen) return;
    const bool host = IsSetupHost();
    if (host) {
        // The choices reach the set-up through HandleAdvancedOptions and not by an assignment
        // here, so the send has to come before SaveAdvancedOptions, which writes the set-up's
        // record.
        tess::bytes::ByteWriter w;
        WriteAdvancedOptionsRecord(w, s.options.advancedEdit);
        SendSetupToAll(SetupAdvancedOptions, w.Take(), true);
        AnnounceSetupChange(StringAdvancedChanged, 0);
    }
    CloseAdvancedWindow();
    // The player's own file keeps the player's own choices: a joined machine only looked.
    if (host) {
        SaveAdvancedOptions();
        RefreshAllSlotPanels();
        AdmitPendingJoins();
    }
}

void AdvancedOptionsCancel() {
    GameSetupState& s = GetGameSetupState();
    // Nothing was sent, so closing is enough to discard the edit copy. Joiners may still have
    // waited while the window was open and are admitted below.
    if (!s.options.advancedOpen || !IsSetupHost()) return;
    CloseAdvancedWindow();
    RefreshAllSlotPanels();
    AdmitPendingJoins();
}

// Returns 1 for an event it has dealt with and 0 for the rest, including a click on the speed
// button by a joined machine.
int32_t AdvancedOptionsWindowEvent(InterfaceEvent* event) {
    if (!event) return 0;
    switch (event->code) {
        case ev::CheckClick:
            if (event->controlId != optctl::AdvancedCheck) return 0;
            PlayClickSound();
            OnAdvancedCheckClicked(event->instance, event->value);
            return 1;
        case ev::ScrollValue:
            if (event->controlId != optctl::LevelScroll) return 0;
            OnAdvancedLevelScrolled(event->value);
            return 1;
        case ev::Click:
            if (event->controlId == optctl::Ok) {
                PlayClickSound();
                AdvancedOptionsOk();
                return 1;
            }
            if (event->controlId == optctl::Cancel) {
                PlayClickSound();
                AdvancedOptionsCancel();
                return 1;
            }
            if (event->controlId == optctl::Speed && IsSetupHost()) {
                PlayClickSound();
                std::vector<std::string> lines;
                // The upper bound is included because GameSpeedMax is itself a speed; line i must
                // stay speed i for SpeedChosen.
                for (int i = 0; i <= GameSpeedMax; ++i) lines.push_back(AdvancedText(212, i));
                // Every line ended by a line feed: the pop-up drops an unended last line.
                std::string text;
                for (const std::string& line : lines) text += line + "\n";
                if (InterfaceSystem* ui = GetInterfaceSystem())
                    ui->ShowTextPopup(text.c_str(), event->x - 15, event->y, SpeedChosen, 0, 0, 0);
                return 1;
            }
            return 0;
        default:
            return 0;
    }
}

void OpenRuleFlagsWindow() {
    GameSetupState& s = GetGameSetupState();
    SetupOptionsMemory& m = s.options;
    const bool host = IsSetupHost();
    s.pageEnabled = 0;
    m.ruleFlagsOpen = 1;
    // The locks are copied along with the values, as the loop below reads them to decide which
    // boxes are offered.
    std::copy(s.setupRules.bytes.begin() + RuleFlagsOffset,
              s.setupRules.bytes.begin() + RuleFlagsOffset + RuleFlagsSize,
              m.ruleFlagsEdit.begin());
    const OnlineGameFlags online = GetOnlineGameFlags();
    // Flag 6 and the fixed hero level exclude each other: this blocks the flag while the level is
    // on, and FixedLevelAllowed refuses the level while the flag is on.
    const bool flag6Blocked = s.advanced.fixedHeroLevelOn ||
                              (online.arrangedOnline && online.heroesStoredOnline) ||
                              s.setupRules.Word(rules::GameType) == 3;
    for (int i = 0; i < RuleFlagCount; ++i) {
        // Flag i has its value at byte 2i and its lock at 2i + 1, so flag 6 uses bytes 12 and 13,
        // in line with RuleFlag6Value. A nonzero lock disables the box for the host too.
        bool enabled = host && m.ruleFlagsEdit[2 * i + 1] == 0;
        if (i == 6 && flag6Blocked) enabled = false;
        m.ruleFlagEnabled[i] = enabled;
    }
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    const int32_t w = RuleFlagsWindowId;
    ui->OpenWindow(w, 142, 15, 30000, RuleFlagsWindowEvent);
    ui->MakeTopWindowModal();
    ui->SetControlState(w, optctl::Ok, 0, state::Normal);
    ui->SetControlState(w, optctl::Cancel, 0, host ? state::Normal : state::Disabled);
    ui->SetLabelAlignment(w, optctl::Title, 0, 1);
    ui->SetControlText(w, optctl::Title, 0, AdvancedText(238, 0).c_str());
    for (int i = 0; i < RuleFlagCount; ++i) {
        ui->SetButtonText(w, optctl::RuleFlagCheck, i, AdvancedText(238, i + 1).c_str());
        ui->SetControlState(w, optctl::RuleFlagCheck, i,
                            m.ruleFlagEnabled[i] ? state::Normal : state::Disabled);
        ui->SetControlValue(w, optctl::RuleFlagCheck, i, m.ruleFlagsEdit[2 * i] != 0);
    }
}

void OnRuleFlagClicked(int flag, int32_t value) {
    SetupOptionsMemory& m = GetGameSetupState().options;
    if (!m.ruleFlagsOpen || flag < 0 || flag >= RuleFlagCount) return;
    // A box that is not offered gets its stored value written back to the control, so the click
    // leaves no false tick.
    if (m.ruleFlagEnabled[flag]) {
        m.ruleFlagsEdit[2 * flag] = value != 0;
    } else if (InterfaceSystem* ui = AdvancedOpenUi(RuleFlagsWindowId)) {
        ui->SetControlValue(RuleFlagsWindowId, optctl::RuleFlagCheck, flag,
                            m.ruleFlagsEdit[2 * flag] != 0);
    }
}

void RuleFlagsOk() {
    GameSetupState& s = GetGameSetupState();
    if (!s.options.ruleFlagsOpen) return;
    if (IsSetupHost()) {
        const auto& edit = s.options.ruleFlagsEdit;
        // The locks go out as they were copied in, because clicks change the value bytes alone.
        SendSetupToAll(SetupRuleFlags, std::vector<uint8_t>(edit.begin(), edit.end()), true);
        AnnounceSetupChange(StringRuleFlagsChanged, 0);
    }
    CloseRuleFlagsWindow();
}

void RuleFlagsCancel() {
    if (!GetGameSetupState().options.ruleFlagsOpen || !IsSetupHost()) return;
    CloseRuleFlagsWindow();
}

int32_t RuleFlagsWindowEvent(InterfaceEvent* event) {
    if (!event) return 0;
    if (event->code == ev::CheckClick && event->controlId == optctl::RuleFlagCheck) {
        PlayClickSound();
        OnRuleFlagClicked(event->instance, event->value);
        return 1;
    }
    if (event->code != ev::Click) return 0;
    if (event->controlId == optctl::Ok) {
        PlayClickSound();
        RuleFlagsOk();
        return 1;
    }
    if (event->controlId == optctl::Cancel) {
        PlayClickSound();
        RuleFlagsCancel();
        return 1;
    }
    return 0;
}

// The host needs these handlers as much as a joined machine, because Ok in either window changes
// the set-up through its message.
void InstallAdvancedOptionHandlers() {
    SetNetCodeHandler(SetupAdvancedOptions, HandleAdvancedOptions);
    SetNetCodeHandler(SetupRuleFlags, HandleRuleFlags);
}
