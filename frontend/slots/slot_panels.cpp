// The six slot panels: what each shows, and the click rules of who may change what.

#include <string>

#include "audio/sound/sound_sets.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/hero_popup.h"
#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"

namespace {

// Turns clicks on the set-up slots into changes of the shared set-up state and messages to the
// other machines, and draws that state back into the panels. An event passes from SlotPanelEvent
// to HandleSlotPanelClick, which splits it between the player's own slot and the host's rules for
// other slots. A click either changes a field at once or opens a pop-up, whose chosen line comes
// back through a callback. BuildSlotPanels has to run first, as it resets the fields that say
// which slot is the player's. After a slot's kind changes, RefreshSlotPanel brings its owner,
// ready mark and controls into line with it.
constexpr uint16_t PanelMultiplayerMode = 1;
constexpr int32_t DisabledFrame = 132;

bool PanelNetworkGame() {
    return GetGameMode() == PanelMultiplayerMode;
}

// The first slot that the scenario gives the player (-1 none).
int FirstHumanSideSlot() {
    const GameSetupState& s = GetGameSetupState();
    for (int i = 0; i < SetupSlotCount; ++i) {
        if (s.slots[i].humanSide) return i;
    }
    return -1;
}

// Panel windows have consecutive ids, one per slot. The slot is not checked here, so callers pass
// 0 to SetupSlotCount - 1.
int32_t PanelOf(int slot) {
    return SlotPanelWindowFirst + slot;
}

// The interface when the slot's panel is open, else null (a set-up without windows).
InterfaceSystem* PanelUi(int slot) {
    InterfaceSystem* ui = GetInterfaceSystem();
    return ui && ui->IsWindowOpen(PanelOf(slot)) ? ui : nullptr;
}

// Accepts a null interface, so callers can hand over the result of PanelUi without testing it.
void Enable(InterfaceSystem* ui, int slot, int32_t control, bool on) {
    if (ui) ui->SetControlState(PanelOf(slot), control, 0, on ? state::Normal : state::Disabled);
}

// A missing interface or text gives an empty string, because a std::string must not be built from
// a null pointer.
std::string InterfaceText(int32_t group, int32_t n) {
    InterfaceSystem* ui = GetInterfaceSystem();
    const char* text = ui ? ui->GetInterfaceText(group, n) : nullptr;
    return text ? text : "";
}

// Races 0-7 are texts of group 15 and races 8-11 are texts 0-3 of group 104, so race 9 shows text
// 1 of group 104. Other values, 12 among them, show the text that RaceMenuLines puts last.
std::string RaceName(int32_t race) {
    if (race >= 0 && race <= 7) return InterfaceText(15, race);
    if (race >= 8 && race <= 11) return InterfaceText(104, race - 8);
    return InterfaceText(83, 0);
}

std::string PlayerCaption(int slot) {
    const GameSetupState& s = GetGameSetupState();
    switch (s.slotKind[slot]) {
        case SlotHuman:
            return s.slots[slot].name;
        case SlotComputer:
            // The level indexes the same text group as the level lines of the player menu, so the
            // caption repeats the wording the host chose.
            return InterfaceText(232, 0) + InterfaceText(214, s.computerLevel[slot]);
        case SlotClosed:
            return InterfaceText(103, 1);
        default:
            return InterfaceText(103, 0);
    }
}

void SetStartFrame(InterfaceSystem* ui, bool enabled) {
    if (!ui || !ui->IsWindowOpen(SetupWindowId)) return;
    ui->SetControlState(SetupWindowId, slotctl::Start, 0,
                        enabled ? state::Normal : state::Disabled);
    // State and picture offset are set together: the state decides whether the button reacts, the
    // offset which picture it shows. Changing one alone would make them disagree.
    ui->SetControlPictureOffset(SetupWindowId, slotctl::Start, 0, enabled ? 0 : DisabledFrame, 0);
}

void SetLeaveFrame(bool enabled) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->IsWindowOpen(SetupWindowId)) return;
    ui->SetControlState(SetupWindowId, slotctl::Leave, 0,
                        enabled ? state::Normal : state::Disabled);
    ui->SetControlPictureOffset(SetupWindowId, slotctl::Leave, 0, enabled ? 0 : DisabledFrame, 0);
}

// Leaves the slot's kind alone; callers set or send the new kind themselves.
void ClearOwner(int slot) {
    GameSetupState& s = GetGameSetupState();
    s.slots[slot].owner = -1;
    s.slots[slot].name.clear();
}

// Sends field 0 for a slot that nobody holds.
void SendKindChange(int slot, int32_t kind, int32_t level, uint8_t expelled = 0) {
    SlotChangeMessage m;
    m.slot = static_cast<int16_t>(slot);
    m.field = FieldKind;
    m.value = static_cast<int16_t>(kind);
    // Owner -1 says that no session slot holds the slot, which is why this function does not serve
    // for a slot given to a person.
    m.owner = -1;
    m.heroLevel = 0;
    m.computerLevel = static_cast<int16_t>(level);
    m.expelled = expelled;
    SendSlotChange(m);
}

void SendOwnField(int slot, int16_t field, int32_t value, int32_t heroLevel) {
    const GameSetupState& s = GetGameSetupState();
    SlotChangeMessage m;
    m.slot = static_cast<int16_t>(slot);
    m.field = field;
    m.value = static_cast<int16_t>(value);
    // The owner is the sending machine's session slot, also when the host changes a computer's
    // slot.
    m.owner = s.localSessionSlot;
    m.heroLevel = heroLevel;
    // The current computer level goes along unchanged, since a message carries every field
    // whichever one it changes.
    m.computerLevel = static_cast<int16_t>(s.computerLevel[slot]);
    SendSlotChange(m);
}

void Announce(int slot) {
    // Other machines stay silent here, so a change made by a player who is not the host is not
    // announced from this point.
    if (!IsSetupHost()) return;
    const bool own = slot == GetGameSetupState().localSetupSlot;
    AnnounceSetupChange(own ? StringOwnSlotChanged : StringOtherSlotChanged, 1);
}

// The level a slot gets when it becomes a computer player without a menu choice.
int32_t DefaultComputerLevel(int slot) {
    const GameSetupState& s = GetGameSetupState();
    // A locked level is taken as proposed. Otherwise 0 stays 0 and the rest start at 1: a proposed
    // 5 gives 5 when locked and 1 when not.
    if (s.slots[slot].levelLocked) return s.proposedLevel[slot];
    return s.proposedLevel[slot] == 0 ? 0 : 1;
}

// The levels the player menu offers for a slot.
void MenuLevels(int slot, int32_t& first, int32_t& last) {
    // A proposed level 0 offers 0-6, level 7 offers 1-7 and the others offer 1-6. The menu's text,
    // PlayerMenuLineOfLevel and OnSlotKindChosen all take their range from here; if one used
    // another range, a chosen line would mean the wrong level.
    const int16_t proposed = GetGameSetupState().proposedLevel[slot];
    first = proposed == 0 ? 0 : 1;
    last = proposed == 0 ? 6 : (proposed == 7 ? 7 : 6);
}

// The answer depends on localSetupSlot, so it must be asked before a choice clears that field. A
// player without a slot gets the name line in the menu of every slot.
bool PlayerMenuHasName(int slot) {
    const GameSetupState& s = GetGameSetupState();
    return slot == s.localSetupSlot || s.localSetupSlot < 0;
}

// A pop-up's text: the pop-up takes only lines ended by a line feed, the last one too.
std::string PanelJoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + '\n';
    return text;
}

void ShowPopup(const std::vector<std::string>& lines, int32_t x, int32_t y,
               TextPopupCallbackFunction callback, int slot) {
    if (InterfaceSystem* ui = GetInterfaceSystem()) {
        // The slot travels with the pop-up and comes back as the callback's second argument, so
        // the callbacks need no stored "current slot".
        ui->ShowTextPopup(PanelJoinLines(lines).c_str(), x - 15, y, callback, slot, 0, 0);
    }
}

void RaceChosen(int32_t line, int32_t slot, int32_t, int32_t) {
    OnRaceChosen(line, slot);
}
void OptionChosen(int32_t line, int32_t slot, int32_t, int32_t) {
    OnSlotOptionChosen(line, slot);
}
void KindChosen(int32_t line, int32_t slot, int32_t, int32_t) {
    OnSlotKindChosen(line, slot);
}

void OpenPlayerMenu(int slot, int32_t x, int32_t y) {
    PlayClickSound();
    ShowPopup(PlayerMenuLines(slot), x, y, KindChosen, slot);
}

// Control 4 keeps the player and control 5 expels. Other clicks in the window count as handled but
// leave it open.
int32_t ExpelWindowEvent(InterfaceEvent* event) {
    if (!event || event->code != ev::Click) return 0;
    if (event->controlId == 4) ExpelPlayerChoice(false);
    if (event->controlId == 5) ExpelPlayerChoice(true);
    return 1;
}

// Clicks on the local player's own slot.
void OwnSlotClick(int32_t control, int slot, int32_t x, int32_t y) {
    GameSetupState& s = GetGameSetupState();
    SetupSlot& rec = s.slots[slot];
    switch (control) {
        case slotctl::Race:
            PlayClickSound();
            ShowPopup(RaceMenuLines(), x, y, RaceChosen, slot);
            return;
        case slotctl::Option: {
            std::vector<std::string> lines;
            // Five lines for options 0-4; the line number is the option itself, and
            // OnSlotOptionChosen refuses lines above 4.
            for (int i = 0; i < 5; ++i) lines.push_back(InterfaceText(102, i));
            PlayClickSound();
            ShowPopup(lines, x, y, OptionChosen, slot);
            return;
        }
        case slotctl::Ready: {
            int32_t value = 0;
            if (rec.ready == 0) {
                // The test applies only when the host turns the mark on; taking it off needs no
                // condition. On refusal the box is set to 0 again so that it agrees with the
                // record, which is still 0.
                if (IsSetupHost() && !CanStartSetupGame(true)) {
                    if (InterfaceSystem* ui = PanelUi(slot)) {
                        ui->SetControlValue(PanelOf(slot), slotctl::Ready, 0, 0);
                    }
                    // The box's help says when the host may mark itself ready.
                    ShowSlotHelp(slotctl::Ready, slot);
                    return;
                }
                value = 1;
            }
            rec.ready = static_cast<uint8_t>(value);
            // A ready player cannot leave: the button works again once the mark is taken off.
            SetLeaveFrame(value == 0);
            SendOwnField(slot, FieldReady, value, OwnHeroLevel());
            PlayClickSound();
            return;
        }
        case slotctl::Team4:
        case slotctl::Team5:
            if (s.teamsAssigned) return;
            // The four-team control wraps after team 3 and the five-team control after team 4, so
            // team 3 goes to 0 with the first and to 4 with the second.
            rec.team = (rec.team + 1) % (control == slotctl::Team4 ? 4 : 5);
            SendOwnField(slot, FieldTeam, rec.team, OwnHeroLevel());
            PlayClickSound();
            Announce(slot);
            return;
        case slotctl::Player: {
            // The host picks from the menu, and the slot stays as it is until a line is chosen.
            // With a locked level there is no menu, and the click steps to the next kind below.
            if (IsSetupHost() && !rec.levelLocked) {
                OpenPlayerMenu(slot, x, y);
                return;
            }
            if (rec.computerOnly) return;
            int32_t kind = (s.slotKind[slot] + 1) % 4;
            // These two tests work as a chain: for a machine that is not the host, computer
            // becomes closed and closed becomes open. Swapping them would let such a machine send
            // closed.
            if (!IsSetupHost() && kind == SlotComputer) kind = SlotClosed;
            if (!IsSetupHost() && kind == SlotClosed) kind = SlotOpen;
            int32_t level = s.computerLevel[slot];
            if (kind == SlotComputer) level = DefaultComputerLevel(slot);
            ClearOwner(slot);
            // The player holds no slot from here on, so the next click on an open slot is treated
            // as a request for it.
            s.localSetupSlot = -1;
            SendKindChange(slot, kind, level);
            PlayClickSound();
            return;
        }
        default:
            return;
    }
}

// The host's clicks on another slot.
void HostOtherSlotClick(int32_t control, int slot, int32_t x, int32_t y) {
    GameSetupState& s = GetGameSetupState();
    SetupSlot& rec = s.slots[slot];
    const int32_t kind = s.slotKind[slot];
    if (control == slotctl::Player) {
        switch (kind) {
            case SlotOpen:
                // With a locked level the click itself steps the slot from open to computer to
                // closed and back to open, without a menu that would offer other levels.
                if (rec.levelLocked) {
                    SendKindChange(slot, SlotComputer, s.proposedLevel[slot]);
                } else {
                    OpenPlayerMenu(slot, x, y);
                }
                return;
            case SlotHuman:
                // The slot is remembered for ExpelPlayerChoice, which gets only yes or no. Panel
                // events are ignored while pageEnabled is 0, and that function sets it to 1 again
                // for either answer.
                s.expelSlot = slot;
                s.pageEnabled = 0;
                if (InterfaceSystem* ui = GetInterfaceSystem()) {
                    ui->OpenWindow(ExpelConfirmWindow, 100, 150, 1001,
                                   [](InterfaceEvent* e) { return ExpelWindowEvent(e); });
                    ui->MakeTopWindowModal();
                }
                return;
            case SlotComputer:
                // A computer-only slot with a locked level has no other state to step to.
                if (rec.levelLocked && rec.computerOnly) return;
                if (rec.levelLocked) {
                    SendKindChange(slot, SlotClosed, s.proposedLevel[slot]);
                } else {
                    OpenPlayerMenu(slot, x, y);
                }
                return;
            default:
                if (rec.levelLocked) {
                    SendKindChange(slot, SlotOpen, s.computerLevel[slot]);
                } else {
                    OpenPlayerMenu(slot, x, y);
                }
                return;
        }
    }
    // Apart from the player button, the host may change only a computer's slot; a person's race,
    // option, team and ready mark stay with that person.
    if (kind != SlotComputer) return;
    switch (control) {
        case slotctl::Race:
        case slotctl::Option:
            // The race and option cases only open a pop-up for the given slot, so they serve a
            // computer's slot too. The callbacks then see that it is not the player's own and send
            // hero level 0.
            OwnSlotClick(control, slot, x, y);
            return;
        case slotctl::Ready:
            rec.ready = rec.ready ? 0 : 1;
            SendOwnField(slot, FieldReady, rec.ready, 0);
            PlayClickSound();
            return;
        case slotctl::Team4:
        case slotctl::Team5:
            // teamsAssigned is not asked here: it binds the player's own slot, and
            // RefreshSlotPanel enables the control for a computer's slot by the same rule.
            rec.team = (rec.team + 1) % (control == slotctl::Team4 ? 4 : 5);
            SendOwnField(slot, FieldTeam, rec.team, 0);
            PlayClickSound();
            AnnounceSetupChange(StringOtherSlotChanged, 1);
            return;
        default:
            return;
    }
}

}  // namespace

std::vector<std::string> RaceMenuLines() {
    std::vector<std::string> lines;
    for (int i = 0; i < 8; ++i) lines.push_back(InterfaceText(15, i));
    for (int i = 0; i < 4; ++i) lines.push_back(InterfaceText(104, i));
    lines.push_back(InterfaceText(83, 0));
    return lines;
}

std::vector<std::string> PlayerMenuLines(int slot) {
    const GameSetupState& s = GetGameSetupState();
    std::vector<std::string> lines;
    if (PlayerMenuHasName(slot)) lines.push_back(s.localPlayerName);
    int32_t first = 0;
    int32_t last = 0;
    MenuLevels(slot, first, last);
    for (int32_t level = first; level <= last; ++level) lines.push_back(InterfaceText(214, level));
    if (!s.slots[slot].computerOnly) {
        lines.push_back(InterfaceText(103, 0));
        lines.push_back(InterfaceText(103, 1));
    }
    return lines;
}

int32_t PlayerMenuLineOfLevel(int slot, int32_t level) {
    if (slot < 0 || slot >= SetupSlotCount) return -1;
    int32_t first = 0;
    int32_t last = 0;
    MenuLevels(slot, first, last);
    if (level < first || level > last) return -1;
    return (PlayerMenuHasName(slot) ? 1 : 0) + level - first;
}

void OnSlotKindChosen(int32_t line, int slot) {
    if (slot < 0 || slot >= SetupSlotCount || line < 0) return;
    GameSetupState& s = GetGameSetupState();
    // The menu had the name line when the slot was this player's or the player held none.
    const bool hasName = PlayerMenuHasName(slot);
    // Cleared after hasName is read; the other way round, the name test would see a player without
    // a slot.
    if (slot == s.localSetupSlot) s.localSetupSlot = -1;
    int32_t index = line;
    if (hasName && index == 0) {
        // The name line means the player wants this slot. It is made open and ownerless before it
        // is requested.
        s.slotKind[slot] = SlotOpen;
        ClearOwner(slot);
        RequestSlot(slot);
        AnnounceSetupChange(StringOwnSlotChanged, 1);
        return;
    }
    if (hasName) --index;
    int32_t first = 0;
    int32_t last = 0;
    MenuLevels(slot, first, last);
    const int32_t levels = last - first + 1;
    int32_t kind = 0;
    int32_t level = 1;
    if (index < levels) {
        kind = SlotComputer;
        level = first + index;
    } else if (!s.slots[slot].computerOnly && index == levels) {
        kind = SlotOpen;
    } else if (!s.slots[slot].computerOnly && index == levels + 1) {
        kind = SlotClosed;
    } else {
        return;
    }
    s.slotKind[slot] = kind;
    s.computerLevel[slot] = level;
    ClearOwner(slot);
    // The help depends on the slot's kind and on whether it is the player's, so it is shown after
    // both have been updated.
    ShowSlotHelp(slotctl::Player, slot);
    SendKindChange(slot, kind, level);
    AnnounceSetupChange(StringOtherSlotChanged, 1);
}

void OnRaceChosen(int32_t line, int slot) {
    if (slot < 0 || slot >= SetupSlotCount || line < 0 || line > RandomRace) return;
    GameSetupState& s = GetGameSetupState();
    s.slots[slot].race = line;
    const bool own = slot == s.localSetupSlot;
    // The hero level belongs to the player's own slot; a change to a computer's slot carries 0.
    SendOwnField(slot, FieldRace, line, own ? OwnHeroLevel() : 0);
    Announce(slot);
}

void OnSlotOptionChosen(int32_t line, int slot) {
    if (slot < 0 || slot >= SetupSlotCount || line < 0 || line > 4) return;
    GameSetupState& s = GetGameSetupState();
    s.slots[slot].option = line;
    const bool own = slot == s.localSetupSlot;
    SendOwnField(slot, FieldOption, line, own ? OwnHeroLevel() : 0);
    Announce(slot);
}

void ExpelPlayerChoice(bool expel) {
    GameSetupState& s = GetGameSetupState();
    PlayClickSound();
    if (InterfaceSystem* ui = GetInterfaceSystem()) ui->CloseWindow(ExpelConfirmWindow);
    // The page is enabled again before any early return, since otherwise a "no" would leave the
    // panels deaf.
    s.pageEnabled = 1;
    if (!expel) return;
    const int slot = s.expelSlot;
    // Checked again because the person may have left the slot while the question was open.
    if (slot < 0 || slot >= SetupSlotCount || s.slotKind[slot] != SlotHuman) return;
    // Read before the slot is given up, because the message must name the session slot of the
    // person expelled.
    const int32_t owner = s.slots[slot].owner;
    s.slotKind[slot] = SlotOpen;
    tess::bytes::ByteWriter w;
    w.I32(slot);
    w.I32(owner);
    // The expulsion goes out before the kind change that opens the slot, and that change carries
    // the expelled mark as well.
    SendSetupToAll(SetupPlayerExpelled, w.Take(), true);
    SendKindChange(slot, SlotOpen, s.computerLevel[slot], 1);
}

void HandleSlotPanelClick(int32_t control, int slot, int32_t x, int32_t y) {
    if (slot < 0 || slot >= SetupSlotCount) return;
    GameSetupState& s = GetGameSetupState();
    if (slot == s.localSetupSlot) {
        OwnSlotClick(control, slot, x, y);
        // The help comes after the click, which may have cleared localSetupSlot or changed the
        // kind that ShowSlotHelp looks at.
        if (control == slotctl::Player) ShowSlotHelp(slotctl::Player, slot);
        return;
    }
    // A player without a slot takes an open one by clicking its player button. The host gets the
    // menu instead, whose name line leads to the same request; with a locked level the host
    // requests the slot directly.
    if (s.localSetupSlot < 0 && s.slotKind[slot] == SlotOpen && control == slotctl::Player) {
        if (IsSetupHost() && !s.slots[slot].levelLocked) {
            OpenPlayerMenu(slot, x, y);
        } else {
            RequestSlot(slot);
        }
        ShowSlotHelp(slotctl::Player, slot);
        return;
    }
    if (IsSetupHost()) HostOtherSlotClick(control, slot, x, y);
    // The player button's help follows what the click made of the slot.
    if (control == slotctl::Player) ShowSlotHelp(slotctl::Player, slot);
}

namespace {

// The help texts of a panel's controls: (control, text group, text).
struct ControlHelp {
    int32_t control, group, text;
};
constexpr ControlHelp OwnSlotHelp[] = {{slotctl::Race, 207, 0},  {slotctl::Option, 207, 1},
                                       {slotctl::Ready, 207, 2}, {slotctl::Team4, 207, 4},
                                       {slotctl::Team5, 207, 4}, {slotctl::Player, 207, 7}};
// The player button is absent because its text depends on the slot's kind and comes from
// PlayerButtonHelp. A control missing from the table gives an empty help text.
constexpr ControlHelp ComputerSlotHelp[] = {{slotctl::Race, 208, 0},
                                            {slotctl::Option, 208, 1},
                                            {slotctl::Team4, 208, 3},
                                            {slotctl::Team5, 208, 3}};

template <size_t N>
std::string HelpOf(const ControlHelp (&table)[N], int32_t control) {
    for (const ControlHelp& h : table) {
        if (h.control == control) return InterfaceText(h.group, h.text);
    }
    return std::string();
}

// The host's help for another slot's player button, by the slot's kind.
std::string PlayerButtonHelp(const GameSetupState& s, int slot) {
    switch (s.slotKind[slot]) {
        case SlotOpen:
            return InterfaceText(209, 4);
        case SlotHuman:
            return InterfaceText(207, 6);
        case SlotComputer: {
            const int32_t level = s.computerLevel[slot];
            // Levels 4 and 5 have a text of their own; the other levels share one.
            return InterfaceText(209, level == 4 || level == 5 ? 1 : 5);
        }
        default:
            return InterfaceText(209, 0);
    }
}

}  // namespace

void ShowSlotHelp(int32_t control, int slot) {
    GameSetupState& s = GetGameSetupState();
    std::string text;
    // Three views of a slot, tested in this order: the player's own, an open slot seen by a player
    // who has none, and another slot seen by the host. In other cases the text stays empty.
    if (slot == s.localSetupSlot && s.localSetupSlot >= 0) {
        text = HelpOf(OwnSlotHelp, control);
    } else if (s.localSetupSlot < 0 && s.slotKind[slot] == SlotOpen) {
        if (control == slotctl::Player) text = InterfaceText(209, 2);
    } else if (IsSetupHost()) {
        if (control == slotctl::Player) {
            text = PlayerButtonHelp(s, slot);
        } else if (s.slotKind[slot] == SlotComputer) {
            text = HelpOf(ComputerSlotHelp, control);
        }
    }
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui || !ui->IsWindowOpen(SetupWindowId)) return;
    for (int32_t line = 0; line < 3; ++line) {
        ui->SetControlText(SetupWindowId, slotctl::Help, line, line == 0 ? text.c_str() : "");
        ui->SetLabelAlignment(SetupWindowId, slotctl::Help, line, 1);
    }
    if (!text.empty()) s.hoverTarget = 10;
}

int32_t SlotPanelEvent(int slot, InterfaceEvent* event) {
    const GameSetupState& s = GetGameSetupState();
    // Fixed rules swallow every event, hovering included, before the page flag is looked at.
    // Otherwise 1 means handled and 0 not handled.
    if (s.advanced.fixedRules) return 1;
    if (!s.pageEnabled || !event) return 0;
    if (event->code == ev::Hover) {
        ShowSlotHelp(event->controlId, slot);
        return 1;
    }
    if (event->code == ev::Click || event->code == ev::CheckClick) {
        // Pressing the right button opens the hero information below; the click event with the
        // right flag closes it, and must not reach the click rules.
        if ((event->flags & EventRight) != 0) {
            CloseHeroInfo();
            return 1;
        }
        HandleSlotPanelClick(event->controlId, slot, event->x, event->y);
        return 1;
    }
    if (event->code == ev::RightDown) {
        OpenHeroInfo(slot);
        return 1;
    }
    return 0;
}

void ShowSlotLook(int slot) {
    InterfaceSystem* ui = PanelUi(slot);
    if (!ui) return;
    const GameSetupState& s = GetGameSetupState();
    const SetupSlot& rec = s.slots[slot];
    const int32_t w = PanelOf(slot);
    if (s.slotKind[slot] == SlotClosed) {
        // A closed slot uses the banner picture at height 150, below the rows of teams 0-4, which
        // start at 0 to 80.
        ui->SetControlPictureOffset(w, slotctl::Banner, 0, 0, 150);
        ui->SetButtonText(w, slotctl::Race, 0, "");
        ui->SetButtonText(w, slotctl::Option, 0, "");
    } else {
        // The banner picture is a grid with colours across and teams down: colour 3 in team 2
        // starts at 75, 40.
        ui->SetControlPictureOffset(w, slotctl::Banner, 0, rec.colour * 25, rec.team * 20);
        ui->SetButtonText(w, slotctl::Race, 0, RaceName(rec.race).c_str());
        ui->SetButtonText(w, slotctl::Option, 0, InterfaceText(102, rec.option).c_str());
    }
    ui->SetControlValue(w, slotctl::Ready, 0, rec.ready);
    ui->SetButtonText(w, slotctl::Player, 0, PlayerCaption(slot).c_str());
}

void ShowOwnReadyControls(bool ready) {
    const GameSetupState& s = GetGameSetupState();
    const int slot = s.localSetupSlot;
    if (slot < 0) return;
    SetLeaveFrame(!ready);
    InterfaceSystem* ui = PanelUi(slot);
    const SetupSlot& rec = s.slots[slot];
    // A ready mark freezes the player's choices, so race, option, team and player button go off
    // with it. Taking it off gives back only what the scenario does not lock.
    Enable(ui, slot, slotctl::Race, !ready && !rec.raceLocked);
    Enable(ui, slot, slotctl::Option, !ready && !rec.optionLocked);
    Enable(ui, slot, slotctl::Team4, !ready && !rec.teamLocked);
    Enable(ui, slot, slotctl::Team5, false);
    Enable(ui, slot, slotctl::Player, !ready);
}

// Expects slotKind to be set already and derives the rest from it. The record is updated even when
// the panel is not open; only the drawing is skipped.
void RefreshSlotPanel(int slot, const std::string& name) {
    if (slot < 0 || slot >= SetupSlotCount) return;
    GameSetupState& s = GetGameSetupState();
    SetupSlot& rec = s.slots[slot];
    const bool own = slot == s.localSetupSlot;
    const bool network = !s.singlePlayer;
    const int32_t kind = s.slotKind[slot];
    switch (kind) {
        case SlotHuman:
            if (own) {
                // For the player's own slot the local name wins and the argument is ignored. Names
                // are cut to SetupPlayerNameMax.
                rec.name = s.localPlayerName.substr(0, SetupPlayerNameMax);
                rec.owner = s.localSessionSlot;
            } else {
                rec.name = name.substr(0, SetupPlayerNameMax);
            }
            // Nobody waits for a ready mark in single play, so it is set for every kind of slot
            // there; in a network game open and closed slots get 0.
            if (!network) rec.ready = 1;
            break;
        case SlotComputer:
            rec.ready = 1;
            // If the player's own slot has turned into another kind, the player no longer holds
            // one.
            if (own) s.localSetupSlot = -1;
            ClearOwner(slot);
            break;
        default:
            rec.ready = network ? 0 : 1;
            if (own) s.localSetupSlot = -1;
            ClearOwner(slot);
            break;
    }
    if (InterfaceSystem* ui = PanelUi(slot)) {
        const bool host = IsSetupHost() != 0;
        // Worked out afresh, because the switch above may have cleared localSetupSlot after `own`
        // was read.
        const bool mine = kind == SlotHuman && slot == s.localSetupSlot;
        const bool unlockedOwn = mine && !(network && rec.ready);
        const bool hostComputer = kind == SlotComputer && host;
        Enable(ui, slot, slotctl::Race, (unlockedOwn || hostComputer) && !rec.raceLocked);
        Enable(ui, slot, slotctl::Option, (unlockedOwn || hostComputer) && !rec.optionLocked);
        Enable(ui, slot, slotctl::Team4,
               (unlockedOwn || hostComputer) && !rec.teamLocked && !(mine && s.teamsAssigned));
        Enable(ui, slot, slotctl::Team5, false);
        Enable(ui, slot, slotctl::Ready, mine && network);
        Enable(ui, slot, slotctl::Player, !s.advanced.fixedRules);
        // In single play the scenario's side for the player stays the player's.
        if (!network && slot == FirstHumanSideSlot()) Enable(ui, slot, slotctl::Player, false);
        // Comes last so that it overrides whatever the rules above enabled.
        if (s.advanced.fixedRules) {
            Enable(ui, slot, slotctl::Race, false);
            Enable(ui, slot, slotctl::Option, false);
            Enable(ui, slot, slotctl::Team4, false);
        }
        ShowSlotLook(slot);
    }
    if (IsSetupHost()) UpdateStartButton();
    // Finishes the request that BuildSlotPanels started: the first refresh of that slot fixes its
    // player button and shows the given name. It runs after ShowSlotLook, whose caption would
    // otherwise replace the name, and clears the flag so that it happens once.
    if (s.ownRequestPending && s.singlePlayer && slot == s.rememberedOwnSlot) {
        if (InterfaceSystem* ui = PanelUi(slot)) {
            Enable(ui, slot, slotctl::Player, false);
            ui->SetButtonText(PanelOf(slot), slotctl::Player, 0, name.c_str());
        }
        s.ownRequestPending = 0;
    }
}

void RefreshAllSlotPanels() {
    const GameSetupState& s = GetGameSetupState();
    for (int i = 0; i < SetupSlotCount; ++i) RefreshSlotPanel(i, s.slots[i].name);
    if (IsSetupHost()) UpdateStartButton();
}

void UpdateStartButton() {
    GameSetupState& s = GetGameSetupState();
    InterfaceSystem* ui = GetInterfaceSystem();
    if (CanStartSetupGame()) {
        SetStartFrame(ui, true);
        return;
    }
    SetStartFrame(ui, false);
    const int own = s.localSetupSlot;
    if (PanelNetworkGame() && own >= 0) {
        // When the game cannot start, the host's own ready mark is withdrawn and the controls it
        // had frozen are released, so the host can change the slot again.
        s.slots[own].ready = 0;
        if (InterfaceSystem* panel = PanelUi(own)) {
            panel->SetControlValue(PanelOf(own), slotctl::Ready, 0, 0);
        }
        ShowOwnReadyControls(false);
    }
}

void CloseSlotPanels() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (!ui) return;
    // Closes the windows only; the slots' records stay as they are.
    for (int i = 0; i < SetupSlotCount; ++i) ui->CloseWindow(PanelOf(i));
}

void BuildSlotPanels(int count) {
    GameSetupState& s = GetGameSetupState();
    // These fields may still hold values from an earlier set-up. They are reset before a panel
    // opens, since panel events read them.
    s.localSetupSlot = -1;
    s.rememberedOwnSlot = -1;
    s.pageEnabled = 1;
    s.expelSlot = 0;
    s.ownRequestPending = 0;
    if (count > SetupSlotCount) count = SetupSlotCount;
    InterfaceSystem* ui = GetInterfaceSystem();
    int chosen = -1;
    for (int i = 0; i < count; ++i) {
        if (ui) {
            // Panels lie 31 apart from height 201, so slot 2 is at 263. The handler captures the
            // slot by value, because events arrive after the loop variable is gone.
            ui->OpenWindow(PanelOf(i), 22, 201 + 31 * i, 110,
                           [i](InterfaceEvent* e) { return SlotPanelEvent(i, e); });
            // A panel opens with its player button alone usable.
            for (int32_t c :
                 {slotctl::Race, slotctl::Option, slotctl::Ready, slotctl::Team4, slotctl::Team5}) {
                ui->SetControlState(PanelOf(i), c, 0, state::Disabled);
            }
            ui->SetControlState(PanelOf(i), slotctl::Player, 0, state::Normal);
        }
        if (s.singlePlayer) s.slots[i].ready = 1;
        ShowSlotLook(i);
        if (s.singlePlayer && s.isHost && chosen < 0 && s.slots[i].humanSide) chosen = i;
    }
    if (s.isHost) UpdateStartButton();
    if (chosen >= 0) {
        // Both fields are set before the request, so that a refresh brought about by it already
        // finds the slot marked as pending.
        s.rememberedOwnSlot = chosen;
        s.ownRequestPending = 1;
        RequestSlot(chosen);
    }
    if (s.singlePlayer && s.isHost) {
        for (int i = 0; i < count; ++i) {
            // In single play, computer-only slots are filled at once. The player's slot is
            // skipped, as turning it into a computer would undo the request above.
            if (i == chosen || !s.slots[i].computerOnly) continue;
            const int32_t level = s.slots[i].levelLocked ? s.proposedLevel[i] : 1;
            s.slotKind[i] = SlotComputer;
            s.computerLevel[i] = level;
            ClearOwner(i);
            SendKindChange(i, SlotComputer, level);
        }
    }
}
