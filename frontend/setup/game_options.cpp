// The game options of the set-up page: pickers, random-map settings, the rules bar, speed and
// resolution, and the setting message that carries each change to every machine.

#include "frontend/setup/game_options.h"

#include <string>

#include "audio/sound/sound_sets.h"
#include "frame/texts/text_format.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/admission.h"
#include "frontend/setup/advanced_options.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "interface/interface_system.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"

namespace {

// Turns the host's choices on the set-up page into index and value messages, and draws the page
// back from the shared GameSetupState. A click opens a pop-up whose line number comes back to a
// chooser. The chooser checks permission and range, sometimes stores the value at once, and sends
// it; OnSetupSettingChange then validates it again, stores it and refreshes the controls. Changing
// the game type first returns the settings the old type had taken over, then takes those of the
// new one. The resolution alone stays on this machine. InstallGameOptionHandlers must run before
// setting messages can be handled, and PrepareSetupOptions needs the set-up window open.
constexpr uint16_t OptionsMultiplayerMode = 1;
constexpr int32_t RandomLineGroup = 83;
// Width of one frame of the picker state strip (21371).
constexpr int32_t PickerStripFrame = 20;
// Multiplied by the frame width for the strip's picture offset: a free rules bar shows the picture
// at 11 * 20 = 220, a locked one at 0.
constexpr int32_t StripFrameFree = 11;
constexpr int32_t StripInstanceRulesBar = 6;
// Subtracted from the click's x, so a click at 100 opens its pop-up at 85.
constexpr int32_t PopupOffsetX = 15;
// The help label's instances, one line each.
constexpr int32_t HelpLineCount = 3;
// The texts of what keeps Start disabled, one per refusal from the missing map on.
constexpr int32_t StartRefusalGroup = 262;

// Rules block offsets the options use besides those of setup_records.h.
constexpr size_t Option1Word = 0;
// A non-zero lock byte makes PickerEnabled disable the matching picker; the value itself stays in
// the rules and is still shown.
constexpr size_t Option1Lock = 2;
constexpr size_t Option0Byte = 3;
constexpr size_t Option0Lock = 4;
constexpr size_t Option2Byte = 6;
constexpr size_t Option2Lock = 7;
constexpr size_t Option3Byte = 9;
constexpr size_t Option3Lock = 10;
constexpr size_t TechnologyLock = 20;
// While this byte is non-zero the rules bar is locked: RefreshSetupOptions disables it and
// OnRulesBarChanged puts the stored value back. Game type 11 sets it to 1.
constexpr size_t Offset28 = 28;
// The rule bytes that game type 10 takes over. The position here is also the index into
// typeTenFlags, so the order must stay the same for remembering and giving back.
constexpr size_t TypeTenOffsets[] = {33, 34, 41, 42};

// Decides whether game type 12 is offered: PickerLines leaves it out in other modes and
// OnGameTypeChosen turns it into type 0.
bool OptionsNetworkGame() {
    return GetGameMode() == OptionsMultiplayerMode;
}

// Gives an empty string when there is no interface or no such text, so callers can join and format
// the result without testing for null.
std::string OptionsText(int32_t group, int32_t n) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui ? ui->GetInterfaceText(group, n) : nullptr;
    return text ? text : "";
}

// Gives null unless the window is open. The control helpers below go through it, which lets a
// refresh run while a window is closed: its controls are simply skipped.
InterfaceSystem* OpenUi(int32_t window) {
    InterfaceSystem* ui = GetInterfaceSystem();
    return ui && ui->IsWindowOpen(window) ? ui : nullptr;
}

void SetState(int32_t window, int32_t control, int32_t instance, bool enabled) {
    if (InterfaceSystem* ui = OpenUi(window)) {
        ui->SetControlState(window, control, instance, enabled ? state::Normal : state::Disabled);
    }
}

void SetCaption(int32_t window, int32_t control, int32_t instance, const std::string& text) {
    if (InterfaceSystem* ui = OpenUi(window))
        ui->SetButtonText(window, control, instance, text.c_str());
}

void OptionsSetLabel(int32_t window, int32_t control, int32_t instance, const std::string& text) {
    if (InterfaceSystem* ui = OpenUi(window))
        ui->SetControlText(window, control, instance, text.c_str());
}

// A pop-up's text: the pop-up takes only lines ended by a line feed, the last one too.
std::string OptionsJoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

// The value `a` comes back as the second argument of the callback. The callers use it to carry the
// picker instance or the control id, so the chooser knows which list the line belongs to.
void Popup(const std::vector<std::string>& lines, int32_t x, int32_t y,
           TextPopupCallbackFunction callback, int32_t a) {
    if (InterfaceSystem* ui = GetInterfaceSystem())
        ui->ShowTextPopup(OptionsJoinLines(lines).c_str(), x - PopupOffsetX, y, callback, a, 0, 0);
}

// Whether this machine may change the options now.
bool MayChangeOptions() {
    // Fixed rules bind the host as well. The choosers test this again after the pop-up has closed,
    // because the answer may have changed while it was open.
    const GameSetupState& s = GetGameSetupState();
    return IsSetupHost() && !s.advanced.fixedRules;
}

// OnGameTypeChosen sets the limit itself for these types (the maximum for 7 and 8, 0 for 11), so
// the technology picker is disabled to keep the host from changing it.
bool TypeKeepsTechnologyFixed(int16_t type) {
    return type == 7 || type == 8 || type == 11;
}

bool TypeStartsAtLevelOne(int16_t type) {
    return type == 1 || type == 4 || type == 6;
}

bool TypeAssignsTeams(int32_t type) {
    return type >= 4 && type <= 9;
}

// Rule flag 6 as the rule flags window's copy holds it: it hides game type 3.
bool TypeThreeHidden() {
    return GetGameSetupState().options.ruleFlagsEdit[12] != 0;
}

// Limit 0 has a text of its own; the other limits are put as a number into a shared pattern text.
std::string TechnologyLine(int16_t limit) {
    if (limit == 0) return OptionsText(174, 0);
    return FormatText(OptionsText(174, 5), {TextArg(static_cast<int>(limit))});
}

// The texts of a yes/no or three-way picker's group, one per value.
std::vector<int32_t> PickerTexts(int instance) {
    // The position in the list is the setting's value and the number is its text: for picker 3,
    // value 2 shows text 5. PickerCaption maps the values by hand and must agree with this.
    switch (instance) {
        case 3:
            return {0, 2, 5};
        case 4:
            return {0, 1};
        default:
            return {0, 2};
    }
}

// The names are split over two groups, types 0 to 7 in the first and from 8 on in the second: type
// 10 is text 2 of group 173.
std::string GameTypeName(int16_t type) {
    return type < 8 ? OptionsText(172, type) : OptionsText(173, type - 8);
}

// What picker `instance` shows for its current value.
std::string PickerCaption(int instance) {
    const GameSetupState& s = GetGameSetupState();
    const GameRulesBlock& r = s.setupRules;
    switch (instance) {
        case 0:
            return GameTypeName(r.Word(rules::GameType));
        case 1:
            return TechnologyLine(r.Word(rules::TechnologyLimit));
        case 2:
            return OptionsText(175, r.Byte(Option0Byte) ? 2 : 0);
        case 3: {
            const int16_t v = r.Word(Option1Word);
            // Any value other than 0 and 1 shows the third text.
            return OptionsText(176, v == 0 ? 0 : v == 1 ? 2 : 5);
        }
        case 4:
            // Single player has its own text here, whatever the stored byte says; the picker is
            // disabled in that case too.
            return s.singlePlayer ? OptionsText(177, 3) : OptionsText(177, r.Byte(Option2Byte));
        case 5:
            return OptionsText(178, r.Byte(Option3Byte) ? 2 : 0);
        default:
            return {};
    }
}

// Stores a setting here at once (the handler will store the same) and sends it.
void StoreAndSend(int16_t index, int16_t value) {
    // OnGameTypeChosen reads the technology limit right after giving it back, so the local write
    // cannot be left to the message handler.
    GameSetupState& s = GetGameSetupState();
    // Only these two settings are written here; another index would just be sent.
    switch (index) {
        case SettingOffset26:
            s.setupRules.SetWord(rules::Offset26, value);
            break;
        case SettingTechnology:
            s.setupRules.SetWord(rules::TechnologyLimit, value);
            break;
        default:
            break;
    }
    SendSetupSetting(index, value);
}

// Sends the rule flags as one block, since they have no index in the setting message. The caller
// must have written its changes into the rules first, as the bytes are copied from there.
void SendRuleFlags() {
    const GameSetupState& s = GetGameSetupState();
    std::vector<uint8_t> payload(s.setupRules.bytes.begin() + RuleFlagsOffset,
                                 s.setupRules.bytes.begin() + RuleFlagsOffset + RuleFlagsSize);
    SendSetupToAll(SetupRuleFlags, payload, true);
}

// The team lock of the game types that assign teams (4-9): the players' own teams are kept
// aside while it holds and come back when a type without it is chosen.
void ApplyTeamLock(int16_t newType) {
    // Calling this again for a type that locks is harmless: the teams are assigned once more, but
    // the saved ones are left alone. A type without the lock touches nothing unless a lock was
    // held.
    GameSetupState& s = GetGameSetupState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (TypeAssignsTeams(newType)) {
        // Teams are saved only when the lock begins: a second locking type would otherwise save
        // the teams the first one assigned over the players' own.
        if (!s.teamsAssigned) {
            for (int i = 0; i < SetupSlotCount; ++i) s.savedTeams[i] = s.slots[i].team;
        }
        s.teamsAssigned = 1;
        for (int i = 0; i < SetupSlotCount; ++i) {
            // Type 9 puts slot 0 in team 1 and the other slots in team 2; the other locking types
            // set every slot to 0.
            s.slots[i].team = newType == 9 ? (i == 0 ? 1 : 2) : 0;
            SetState(SlotPanelWindowFirst + i, slotctl::Team4, 0, false);
            ShowSlotLook(i);
        }
    } else if (s.teamsAssigned) {
        s.teamsAssigned = 0;
        for (int i = 0; i < SetupSlotCount; ++i) {
            // A negative saved team means nothing was kept for this slot, so its current team
            // stays.
            if (s.savedTeams[i] >= 0) s.slots[i].team = s.savedTeams[i];
            s.savedTeams[i] = -1;
            // A slot whose team is locked for its own reasons keeps its control disabled after the
            // type's lock ends.
            SetState(SlotPanelWindowFirst + i, slotctl::Team4, 0, !s.slots[i].teamLocked);
            ShowSlotLook(i);
        }
    }
    if (ui && ui->IsWindowOpen(SetupWindowId)) ui->MarkWindowDirty(SetupWindowId);
}

// Adapts the pop-up's argument order, line first and then the value given to Popup, to that of the
// chooser.
void PickerChosen(int32_t line, int32_t instance, int32_t, int32_t) {
    OnPickerChosen(instance, line);
}

void RandomMapChosen(int32_t line, int32_t control, int32_t, int32_t) {
    OnRandomMapChosen(control, line);
}

void ResolutionChosen(int32_t line, int32_t, int32_t, int32_t) {
    OnResolutionChosen(line);
}

int32_t WarningEvent(InterfaceEvent* event) {
    if (!event || event->code != ev::Click || event->controlId != optctl::WarningClose) return 0;
    PlayClickSound();
    CloseResolutionWarning();
    return 1;
}

// Ties a random-map control to its setting index, its field in the state and the value of its
// random choice. The same rows drive validation, storing, sending and captions, so a new setting
// needs a row here and lines in RandomMapLines.
struct RandomMapControl {
    int32_t control;
    int16_t index;
    int16_t RandomMapSettings::*field;
    int16_t randomValue;
};
// The last number of a row must equal the count of lines RandomMapLines lists before the random
// one. Climate has 8 + 2 = 10 lines, numbered 0 to 9, so its random value is 10.
constexpr RandomMapControl MapControls[] = {
    {optctl::MapSize, SettingMapSize, &RandomMapSettings::size, 4},
    {optctl::MapClimate, SettingMapClimate, &RandomMapSettings::climate, 10},
    {optctl::MapStructures, SettingMapStructures, &RandomMapSettings::structures, 5},
    {optctl::MapPlacements, SettingMapPlacements, &RandomMapSettings::placements, 5},
    {optctl::MapResources, SettingMapResources, &RandomMapSettings::resources, 3},
};

// Null means the control is not a random-map setting; the event handler uses that to pass over
// other clicks.
const RandomMapControl* FindMapControl(int32_t control) {
    for (const RandomMapControl& c : MapControls)
        if (c.control == control) return &c;
    return nullptr;
}

}  // namespace

// The range check a received setting must pass before it is stored. An index that is neither in
// the switch nor in the map table is refused.
bool IsValidSetupSetting(int16_t index, int16_t value) {
    switch (index) {
        case SettingOption0:
        case SettingOption2:
        case SettingOption3:
            return true;  // non-zero means on
        case SettingOption1:
            return value >= 0 && value <= 2;
        case SettingGameType:
            return value >= 0 && value <= GameTypeLast;
        case SettingOffset26:
            return value >= 0 && value <= RulesOffset26Max;
        case SettingTechnology:
            return value >= 0 && value <= TechnologyLimitMax;
        case SettingGameSpeed:
            return value >= 0 && value <= GameSpeedMax;
        default:
            break;
    }
    // The random value itself is allowed, so the upper bound is inclusive: resources accept 0 to
    // 3, where 3 is random.
    for (const RandomMapControl& c : MapControls)
        if (c.index == index) return value >= 0 && value <= c.randomValue;
    return false;
}

// The payload is two 16-bit numbers, the index and then the value. OnSetupSettingChange reads them
// back from offsets 0 and 2, so both sides must change together.
void SendSetupSetting(int16_t index, int16_t value) {
    tess::bytes::ByteWriter w;
    w.I16(index);
    w.I16(value);
    SendSetupToAll(SetupSettingChange, w.Take(), true);
}

void OnSetupSettingChange(const NetMessageHeader&, const uint8_t* payload, size_t size) {
    // A payload too short for both numbers is dropped; extra bytes after them are ignored.
    if (size < 4) return;
    GameSetupState& s = GetGameSetupState();
    // With fixed rules no setting message is applied, not even the host's own.
    if (s.advanced.fixedRules) return;
    // Only the host changes settings; from the network the dispatcher has checked that, and a
    // joined machine's own post is not taken either.
    const NetDelivery* delivery = GetMessagesState().delivery;
    if (!(delivery && delivery->fromNetwork) && !IsSetupHost()) return;
    const int16_t index = static_cast<int16_t>(tess::bytes::LoadU16(payload));
    // The cast restores the sign, so 0xFFFF arrives as -1 and fails the range checks instead of
    // counting as a large value.
    const int16_t value = static_cast<int16_t>(tess::bytes::LoadU16(payload + 2));
    if (!IsValidSetupSetting(index, value)) return;
    switch (index) {
        case SettingOption0:
            s.setupRules.SetByte(Option0Byte, value != 0);
            break;
        case SettingOption1:
            s.setupRules.SetWord(Option1Word, value);
            break;
        case SettingOption2:
            // In single player this option stays off whatever the message asks for.
            s.setupRules.SetByte(Option2Byte, !s.singlePlayer && value != 0);
            break;
        case SettingOption3:
            s.setupRules.SetByte(Option3Byte, value != 0);
            break;
        case SettingGameType:
            s.setupRules.SetWord(rules::GameType, value);
            // The lock runs on each machine that applies the message, so the teams follow the type
            // without being sent here.
            ApplyTeamLock(value);
            break;
        case SettingOffset26:
            s.setupRules.SetWord(rules::Offset26, value);
            break;
        case SettingTechnology:
            s.setupRules.SetWord(rules::TechnologyLimit, value);
            break;
        case SettingGameSpeed:
            s.gameSpeed = static_cast<uint16_t>(value);
            break;
        default:
            // The validity check has already passed, so an index that reaches this point has a row
            // in the table.
            for (const RandomMapControl& c : MapControls)
                if (c.index == index) s.randomMap.*c.field = value;
            break;
    }
    // Redraws from the stored state after every accepted setting, which is how the chooser's own
    // page gets its new captions as well.
    RefreshSetupOptions();
}

std::vector<std::string> PickerLines(int instance) {
    const GameSetupState& s = GetGameSetupState();
    std::vector<std::string> lines;
    switch (instance) {
        case 0:
            for (int16_t type = 0; type <= GameTypeLast; ++type) {
                // Leaving out type 3 moves the later lines up by one, and OnGameTypeChosen has to
                // undo that. Type 12 is the last one, so leaving it out moves nothing.
                if (type == 3 && TypeThreeHidden()) continue;
                if (type == 12 && !OptionsNetworkGame()) continue;
                lines.push_back(GameTypeName(type));
            }
            break;
        case 1: {
            const bool fromOne = TypeStartsAtLevelOne(s.setupRules.Word(rules::GameType));
            for (int16_t level = fromOne ? 1 : 0; level <= TechnologyLimitMax; ++level)
                lines.push_back(TechnologyLine(level));
            break;
        }
        case 2:
        case 3:
        case 4:
        case 5:
            // Pickers 2 to 5 have their texts in groups 175 to 178, hence 173 plus the instance.
            for (int32_t n : PickerTexts(instance)) lines.push_back(OptionsText(173 + instance, n));
            break;
        default:
            break;
    }
    return lines;
}

void OnPickerChosen(int instance, int32_t line) {
    if (!MayChangeOptions() || line < 0) return;
    GameSetupState& s = GetGameSetupState();
    switch (instance) {
        case 0:
            // The game type announces its own change, so this returns before the announcement at
            // the end; otherwise it would be made twice.
            OnGameTypeChosen(line);
            return;
        case 1: {
            const bool fromOne = TypeStartsAtLevelOne(s.setupRules.Word(rules::GameType));
            const int32_t value = fromOne ? line + 1 : line;
            if (value > TechnologyLimitMax) return;
            StoreAndSend(SettingTechnology, static_cast<int16_t>(value));
            break;
        }
        case 2:
        case 3:
        case 4:
        case 5: {
            const int32_t count = static_cast<int32_t>(PickerTexts(instance).size());
            if (line >= count || (instance == 4 && s.singlePlayer)) return;
            // Pickers 2 to 5 map to SettingOption0 to SettingOption3, and the chosen line is the
            // value to send. The handler does the storing.
            const int16_t index = static_cast<int16_t>(instance - 2);
            SendSetupSetting(index, static_cast<int16_t>(line));
            break;
        }
        default:
            return;
    }
    AnnounceSetupChange(StringOptionChanged, 1);
}

void OnGameTypeChosen(int32_t choice) {
    if (!MayChangeOptions() || choice < 0) return;
    GameSetupState& s = GetGameSetupState();
    SetupOptionsMemory& m = s.options;
    int32_t type = choice;
    if (TypeThreeHidden() && choice >= 3) type = choice + 1;
    if (type > GameTypeLast) return;
    if (type == 12 && !OptionsNetworkGame()) type = 0;
    const int16_t oldType = s.setupRules.Word(rules::GameType);
    // Picking the current type again ends here, so nothing is given back, sent or announced.
    if (type == oldType) return;

    // Give back what the old type took over.
    if (oldType == 10) {
        // Giving back comes before taking over. In the other order the new type would remember the
        // value forced by the old one as if the host had chosen it, and the host's own value would
        // be lost.
        for (size_t k = 0; k < 4; ++k) {
            int16_t v = 0;
            if (m.typeTenFlags[k].Take(v)) s.setupRules.SetByte(TypeTenOffsets[k], v);
        }
        SendRuleFlags();
    }
    int16_t value = 0;
    // Sent only if an earlier type had put a limit aside.
    if (m.technologyLimit.Take(value)) StoreAndSend(SettingTechnology, value);
    // Type 11 took the bar's value and its lock together, so they return together when another
    // type follows.
    if (type != 11 && m.offset26.held) {
        m.offset26.Take(value);
        StoreAndSend(SettingOffset26, value);
        if (m.offset28.Take(value)) s.setupRules.SetByte(Offset28, static_cast<uint8_t>(value));
    }

    // Then what the new type takes over.
    const int16_t limit = s.setupRules.Word(rules::TechnologyLimit);
    switch (type) {
        case 1:
        case 4:
        case 6:
            // Only a limit of 0 is raised, to 1, and remembered. A limit of 3 is valid for these
            // types, so it stays and nothing is put aside.
            if (limit == 0) {
                m.technologyLimit.Remember(0);
                StoreAndSend(SettingTechnology, 1);
            }
            break;
        case 7:
        case 8:
            m.technologyLimit.Remember(limit);
            StoreAndSend(SettingTechnology, TechnologyLimitMax);
            break;
        case 10:
            // Each byte is remembered before it is overwritten. Even positions become 0 and odd
            // ones 1, so offsets 33 and 41 are cleared while 34 and 42 are set.
            for (size_t k = 0; k < 4; ++k) {
                m.typeTenFlags[k].Remember(s.setupRules.Byte(TypeTenOffsets[k]));
                s.setupRules.SetByte(TypeTenOffsets[k], k % 2 == 0 ? 0 : 1);
            }
            SendRuleFlags();
            break;
        case 11:
            // The old bar value and lock byte are put aside before either is changed. The type
            // then locks the bar at 50 and sets the technology limit to 0.
            m.offset26.Remember(s.setupRules.Word(rules::Offset26));
            m.offset28.Remember(s.setupRules.Byte(Offset28));
            s.setupRules.SetByte(Offset28, 1);
            StoreAndSend(SettingOffset26, 50);
            m.technologyLimit.Remember(limit);
            StoreAndSend(SettingTechnology, 0);
            break;
        default:
            // 0, 2, 3, 5, 9 and 12: what the earlier type took is back already.
            break;
    }
    // The type goes out after the settings that belong to it. It is not stored here: the handler
    // writes it and applies the team lock.
    SendSetupSetting(SettingGameType, static_cast<int16_t>(type));
    AnnounceSetupChange(StringOptionChanged, 1);
}

// The position of a line is the value that gets stored, so the order of the lines must not change
// on its own. An unknown control gives an empty list, without the random line.
std::vector<std::string> RandomMapLines(int32_t control) {
    std::vector<std::string> lines;
    switch (control) {
        case optctl::MapSize:
            for (int i = 0; i < 4; ++i) lines.push_back(OptionsText(180, i));
            break;
        case optctl::MapClimate:
            for (int i = 0; i < 8; ++i) lines.push_back(OptionsText(216, i));
            for (int i = 0; i < 2; ++i) lines.push_back(OptionsText(250, i));
            break;
        case optctl::MapStructures:
            lines.push_back(OptionsText(237, 2));
            // Value 0 has a text of its own above; the others get their number in front, with one
            // text for 1 and another for 2 to 4.
            for (int n = 1; n <= 4; ++n)
                lines.push_back(std::to_string(n) + " " + OptionsText(237, n == 1 ? 3 : 4));
            break;
        case optctl::MapPlacements:
            for (int i = 0; i < 5; ++i) lines.push_back(OptionsText(182, i));
            break;
        case optctl::MapResources:
            for (int i = 0; i < 3; ++i) lines.push_back(OptionsText(183, i));
            break;
        default:
            return lines;
    }
    lines.push_back(OptionsText(RandomLineGroup, 0));
    return lines;
}

void OnRandomMapChosen(int32_t control, int32_t line) {
    const RandomMapControl* c = FindMapControl(control);
    GameSetupState& s = GetGameSetupState();
    // The page is not enabled while the resolution warning is open, so a choice that arrives then
    // is dropped.
    if (!c || !MayChangeOptions() || !s.pageEnabled) return;
    // The last line is the random one, whose value is the line count.
    if (line < 0 || line > c->randomValue) return;
    // Stored at once and then sent; the handler will write the same value again.
    s.randomMap.*c->field = static_cast<int16_t>(line);
    SendSetupSetting(c->index, static_cast<int16_t>(line));
    AnnounceSetupChange(StringMapSettingChanged, 1);
}

int32_t RandomMapSettingsEvent(InterfaceEvent* event) {
    if (!event || event->code != ev::Click || !FindMapControl(event->controlId)) return 0;
    // Returning 1 uses up the click without a sound or a pop-up when the settings cannot be
    // changed now.
    if (!MayChangeOptions() || !GetGameSetupState().pageEnabled) return 1;
    PlayClickSound();
    Popup(RandomMapLines(event->controlId), event->x, event->y, RandomMapChosen, event->controlId);
    return 1;
}

void OnRulesBarChanged(int32_t value) {
    GameSetupState& s = GetGameSetupState();
    if (!MayChangeOptions() || s.setupRules.Byte(Offset28) != 0 || value < 0 ||
        value > RulesOffset26Max) {
        // The control has already moved by itself, so a refused change must set it back to the
        // stored value or the page would show a number that is not in the rules.
        if (InterfaceSystem* ui = OpenUi(SetupWindowId))
            ui->SetScrollValue(SetupWindowId, optctl::RulesBar, 0,
                               s.setupRules.Word(rules::Offset26));
        return;
    }
    // Storing the value and redrawing the number here lets both follow the bar without waiting for
    // the message.
    s.setupRules.SetWord(rules::Offset26, static_cast<int16_t>(value));
    OptionsSetLabel(SetupWindowId, optctl::RulesNumber, 0, std::to_string(value));
    SendSetupSetting(SettingOffset26, static_cast<int16_t>(value));
    AnnounceSetupChange(StringOptionChanged, 1);
}

void StepGameSpeed() {
    if (!MayChangeOptions()) return;
    const GameSetupState& s = GetGameSetupState();
    // Counts up from the stored speed and starts again at 0 after 4. The new speed is stored only
    // by the handler, so the next step depends on the message having been applied.
    const int16_t next = static_cast<int16_t>(s.gameSpeed >= GameSpeedMax ? 0 : s.gameSpeed + 1);
    PlayClickSound();
    SendSetupSetting(SettingGameSpeed, next);
}

void OnGameSpeedChosen(int32_t line) {
    if (!MayChangeOptions() || line < 0 || line > GameSpeedMax) return;
    SendSetupSetting(SettingGameSpeed, static_cast<int16_t>(line));
}

void OnResolutionChosen(int32_t line) {
    // No host check here, because the choice is kept on this machine and joined players may make
    // it too.
    if (line < 0 || line > 3) return;
    GameSetupState& s = GetGameSetupState();
    s.resolutionChoice = static_cast<uint16_t>(line);
    RefreshSetupOptions();
    if (line == 0 || !GetProgramOptions().options.resolutionWarning) return;
    // Blocks clicks on the page's options until CloseResolutionWarning sets this back to 1.
    s.pageEnabled = 0;
    s.options.resolutionWarningOpen = 1;
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        ui->OpenWindow(ResolutionWarningWindowId, 100, 150, 33000, WarningEvent);
        ui->SetControlState(ResolutionWarningWindowId, optctl::WarningClose, 0, state::Normal);
    }
}

void CloseResolutionWarning() {
    GameSetupState& s = GetGameSetupState();
    // Without an open warning this must do nothing, or it would enable a page that something else
    // has disabled.
    if (!s.options.resolutionWarningOpen) return;
    s.options.resolutionWarningOpen = 0;
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(ResolutionWarningWindowId);
    // The page is enabled again before the host refreshes the slot panels and admits the pending
    // joins.
    s.pageEnabled = 1;
    if (IsSetupHost()) {
        RefreshAllSlotPanels();
        AdmitPendingJoins();
    }
}

bool PickerEnabled(int instance) {
    const GameSetupState& s = GetGameSetupState();
    const GameRulesBlock& r = s.setupRules;
    if (!MayChangeOptions()) return false;
    switch (instance) {
        case 0:
            return true;
        case 1:
            // Two separate reasons can lock this picker: the lock byte in the rules, or a game
            // type that sets the limit itself.
            return r.Byte(TechnologyLock) == 0 &&
                   !TypeKeepsTechnologyFixed(r.Word(rules::GameType));
        case 2:
            return r.Byte(Option0Lock) == 0;
        case 3:
            return r.Byte(Option1Lock) == 0;
        case 4:
            return r.Byte(Option2Lock) == 0 && !s.singlePlayer;
        case 5:
            return r.Byte(Option3Lock) == 0;
        default:
            return false;
    }
}

// Rebuilds the captions and states from the stored settings and changes none of them, so it can be
// called after any change. Both the set-up window and the random-map window are covered.
void RefreshSetupOptions() {
    const GameSetupState& s = GetGameSetupState();
    const GameRulesBlock& r = s.setupRules;
    const bool free = MayChangeOptions();
    for (int i = 0; i < PickerCount; ++i) {
        // Clears the value labels too, so ShowTechnologyLabel has to be called after a refresh,
        // not before it.
        OptionsSetLabel(SetupWindowId, optctl::PickerValue, i, "");
        SetCaption(SetupWindowId, optctl::Picker, i, PickerCaption(i));
        SetState(SetupWindowId, optctl::Picker, i, PickerEnabled(i));
    }
    const bool barFree = free && r.Byte(Offset28) == 0;
    SetState(SetupWindowId, optctl::RulesBar, 0, barFree);
    if (InterfaceSystem* ui = OpenUi(SetupWindowId)) {
        ui->SetScrollValue(SetupWindowId, optctl::RulesBar, 0, r.Word(rules::Offset26));
        ui->SetControlPictureOffset(SetupWindowId, optctl::PickerStrip, StripInstanceRulesBar,
                                    (barFree ? StripFrameFree : 0) * PickerStripFrame, 0);
    }
    OptionsSetLabel(SetupWindowId, optctl::RulesNumber, 0, std::to_string(r.Word(rules::Offset26)));
    SetCaption(SetupWindowId, optctl::Speed, 0, OptionsText(212, s.gameSpeed));
    SetState(SetupWindowId, optctl::Speed, 0, free);
    const uint16_t res = s.resolutionChoice;
    // The four resolution texts come from two groups: choices 0 and 1 from the first, and choice 3
    // is text 1 of the second.
    SetCaption(SetupWindowId, optctl::Resolution, 0,
               res < 2 ? OptionsText(171, res) : OptionsText(258, res - 2));
    for (const RandomMapControl& c : MapControls) {
        const std::vector<std::string> lines = RandomMapLines(c.control);
        const int16_t v = s.randomMap.*c.field;
        // A stored value outside the list gives an empty caption instead of reading past its end.
        SetCaption(RandomMapWindowId, c.control, 0,
                   v >= 0 && static_cast<size_t>(v) < lines.size() ? lines[v] : "");
        SetState(RandomMapWindowId, c.control, 0, free);
    }
}

// Limit 3 is shown as a text followed by a space and 3, while limit 0 has its own text. The next
// RefreshSetupOptions clears this label again.
void ShowTechnologyLabel() {
    const int16_t limit = GetGameSetupState().setupRules.Word(rules::TechnologyLimit);
    OptionsSetLabel(
        SetupWindowId, optctl::PickerValue, 1,
        limit == 0 ? OptionsText(174, 0) : OptionsText(174, 2) + " " + std::to_string(limit));
}

// Reads the type from the rules, so they must already hold the new one when this is called.
void ApplyGameTypeTeamLock() {
    ApplyTeamLock(GetGameSetupState().setupRules.Word(rules::GameType));
}

void ShowSetupOptionHelp(int32_t control, int32_t instance) {
    GameSetupState& s = GetGameSetupState();
    std::vector<std::string> lines;
    const int16_t type = s.setupRules.Word(rules::GameType);
    switch (control) {
        case optctl::Picker: {
            // An instance outside the pickers leaves the help that is showing as it was.
            if (instance < 0 || instance >= PickerCount) return;
            // Texts 3-5 of the heading group belong to the rules region of the page.
            lines.push_back(OptionsText(179, 0));
            // The game type gets a description from its own groups, split at type 8 like the
            // names; the other pickers repeat their current caption.
            if (instance == 0) {
                lines.push_back(type < 8 ? OptionsText(196, type) : OptionsText(197, type - 8));
            } else {
                lines.push_back(PickerCaption(instance));
            }
            break;
        }
        case optctl::Resolution:
            lines = {OptionsText(171, 6), OptionsText(171, 7)};
            break;
        case slotctl::Start: {
            lines = {OptionsText(171, 3)};
            // A Start that the slots keep disabled says what they lack.
            const SetupStartRefusal why =
                IsSetupHost() ? WhyNoSetupStart() : SetupStartRefusal::None;
            // Refusal 1 shows text 0, hence the minus one. A joined machine gets no reason, only
            // the general line.
            if (why != SetupStartRefusal::None)
                lines.push_back(OptionsText(StartRefusalGroup, static_cast<int32_t>(why) - 1));
            break;
        }
        case slotctl::Leave:
            // A joined player who holds a slot gets no help for this button, and any older help is
            // removed.
            if (!s.isHost && s.localSetupSlot >= 0) {
                ClearSetupHelp(control);
                return;
            }
            lines = {OptionsText(171, 4)};
            break;
        case optctl::Advanced:
            lines = {OptionsText(237, 0)};
            break;
        case optctl::RuleFlags:
            lines = {OptionsText(237, 1)};
            break;
        default:
            ClearSetupHelp(control);
            return;
    }
    s.hoverTarget = control;
    // One line in each of the three labels (a label draws no line break).
    for (int32_t line = 0; line < HelpLineCount; ++line) {
        if (InterfaceSystem* ui = OpenUi(SetupWindowId))
            ui->SetLabelAlignment(SetupWindowId, optctl::Help, line, 1);
        OptionsSetLabel(
            SetupWindowId, optctl::Help, line,
            line < static_cast<int32_t>(lines.size()) ? lines[static_cast<size_t>(line)] : "");
    }
}

// The control id is not used: whichever help is showing is cleared.
void ClearSetupHelp(int32_t) {
    GetGameSetupState().hoverTarget = -1;
    for (int32_t line = 0; line < HelpLineCount; ++line)
        OptionsSetLabel(SetupWindowId, optctl::Help, line, "");
}

int32_t SetupOptionsPageEvent(InterfaceEvent* event) {
    if (!event) return 0;
    GameSetupState& s = GetGameSetupState();
    // A disabled Start tells the pointer too: its help says what the start waits for.
    if (event->code == ev::Hover ||
        (event->code == ev::HoverDisabled && event->controlId == slotctl::Start)) {
        ShowSetupOptionHelp(event->controlId, event->instance);
        // Showing the help does not use up the event, so 0 is returned and the page can still act
        // on the pointer.
        return 0;
    }
    if (event->code == ev::ScrollValue && event->controlId == optctl::RulesBar) {
        OnRulesBarChanged(event->value);
        return 1;
    }
    // A right click belongs to the page (it closes the hero popup).
    if (event->code != ev::Click || !s.pageEnabled || (event->flags & EventRight) != 0) return 0;
    switch (event->controlId) {
        case optctl::Picker:
            // Without permission the click is still reported as handled, but no list opens.
            if (!MayChangeOptions()) return 1;
            PlayClickSound();
            Popup(PickerLines(event->instance), event->x, event->y, PickerChosen, event->instance);
            ShowSetupOptionHelp(optctl::Picker, event->instance);
            return 1;
        case optctl::Speed:
            StepGameSpeed();
            return 1;
        case optctl::Resolution: {
            PlayClickSound();
            // The order of these lines is the stored resolution choice and must match the caption
            // that RefreshSetupOptions picks for it.
            const std::vector<std::string> lines = {OptionsText(171, 0), OptionsText(171, 1),
                                                    OptionsText(258, 0), OptionsText(258, 1)};
            Popup(lines, event->x, event->y, ResolutionChosen, 0);
            return 1;
        }
        case optctl::Advanced:
            PlayClickSound();
            OpenAdvancedOptionsWindow();
            return 1;
        case optctl::RuleFlags:
            PlayClickSound();
            OpenRuleFlagsWindow();
            return 1;
        default:
            return 0;
    }
}

void PrepareSetupOptions() {
    const bool host = IsSetupHost();
    if (InterfaceSystem* ui = OpenUi(SetupWindowId)) {
        // A joined machine opens the same window without an event function, so it shows the host's
        // map settings but takes no clicks.
        ui->OpenWindow(RandomMapWindowId, 30, 22, 1000, host ? RandomMapSettingsEvent : nullptr);
        // The range is set before the refresh at the end puts the current value into the bar.
        ui->SetScrollRange(SetupWindowId, optctl::RulesBar, 0, 0, RulesOffset26Max, 1);
        ui->SetControlState(SetupWindowId, optctl::Advanced, 0, state::Normal);
        ui->SetControlState(SetupWindowId, optctl::RuleFlags, 0, state::Normal);
        // Each machine picks the resolution it plays at (the choice is not sent).
        ui->SetControlState(SetupWindowId, optctl::Resolution, 0, state::Normal);
        if (!host) {
            for (int i = 0; i < PickerCount; ++i)
                OptionsSetLabel(SetupWindowId, optctl::PickerValue, i, "");
        }
    }
    // Comes last so that the controls of the window opened above are filled in as well.
    RefreshSetupOptions();
}

// Also installs the handlers of the advanced options, so the caller needs only this one call for
// both.
void InstallGameOptionHandlers() {
    SetNetCodeHandler(SetupSettingChange, OnSetupSettingChange);
    InstallAdvancedOptionHandlers();
}
