/*
 * Runs the three windows of the online heroes: the list of slots, the making of a new hero and the
 * question before a deletion. Their handlers turn clicks into changes of one shared window state,
 * call the hero store and then refresh the controls. Choosing or creating a hero copies it into
 * the current hero record, marks a hero as chosen and only then tells the lobby, which reads that
 * record. The store must have loaded before a slot can be used, filled or deleted here.
 */
#include "online/store/hero_store_windows.h"

#include <strings.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "audio/sound/sound_sets.h"
#include "frame/texts/string_table.h"
#include "frame/texts/text_format.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/new_hero.h"
#include "interface/interface_system.h"
#include "lobby/client/flat_interface.h"
#include "online/lobby/lobby_players.h"
#include "online/lobbylist/lobby_list_screen.h"
#include "online/service/online_service.h"
#include "online/store/hero_store.h"
#include "online/texts/online_texts.h"
#include "platform/bytes/bytes.h"
#include "platform/clock/clock.h"
#include "world/units/hero_texts.h"

namespace online {

namespace {

constexpr int32_t CloseButton = 7;
constexpr int32_t NewButton = 43;
constexpr int32_t DeleteButton = 44;
constexpr int32_t RowButton = 45;
// The same number confirms in all three windows: it takes the selected hero, creates the new one
// or carries out the deletion.
constexpr int32_t UseButton = 299;
// Two buttons share this number: instance 0 opens the race menu, instance 1 the mode menu.
constexpr int32_t ChoiceButton = 123;
constexpr int32_t PortraitButton = 46;
constexpr int32_t NameEntry = 3027;
constexpr int32_t PortraitPicture = 21052;
constexpr int32_t LobbyHeroPicture = 21404;
constexpr int32_t LobbyModeBadge = 21403;
constexpr int32_t RowFont = 5;
constexpr int32_t SmallFont = 2;
constexpr int32_t Screen = 0;
// The races are split over two text groups: 0 to 7 in the first, those from 8 on in the second,
// counted from 0 again. The menu lines and the name on the button come from different pairs of
// groups.
constexpr int32_t RaceMenuGroup = 15;
constexpr int32_t LaterRaceMenuGroup = 104;
constexpr int32_t RaceNameGroup = 132;
constexpr int32_t LaterRaceNameGroup = 245;
constexpr int32_t ModeGroup = 234;
constexpr int ModeCount = 4;
constexpr int32_t LevelRankText = 822;
// Portraits lie in rows of ten cells, each 20 wide and 20 high.
constexpr int PortraitSheetCell = 20;
constexpr int PortraitSheetColumns = 10;

// May be null, so callers test it before use.
InterfaceSystem* Ui() {
    return GetInterfaceSystem();
}

void Enable(int32_t w, int32_t c, int32_t i, bool on) {
    if (InterfaceSystem* ui = Ui())
        ui->SetControlState(w, c, i, on ? state::Normal : state::Disabled);
}

// A missing interface or text gives an empty string, because a std::string must not be made from a
// null pointer.
std::string GroupText(int32_t group, int32_t n) {
    const InterfaceSystem* ui = Ui();
    const char* text = ui ? ui->GetInterfaceText(group, n) : nullptr;
    return text ? text : "";
}

// Example: race 7 is text 7 of the first group, race 9 is text 1 of the later one.
std::string RaceName(int race) {
    return race < 8 ? GroupText(RaceNameGroup, race) : GroupText(LaterRaceNameGroup, race - 8);
}

// Gives a copy with a closing zero, even when the name fills its whole field, so it can go to C
// functions.
std::string NameOf(const HeroRecordBytes& hero) {
    const char* name = reinterpret_cast<const char*>(hero.data() + hero_offset::Name);
    return std::string(name, strnlen(name, hero_offset::NameSize));
}

// Cut to one less than the field, leaving space for the closing zero. The button check and the
// creation both use this, so they judge the same name.
std::string EntryName() {
    InterfaceSystem* ui = Ui();
    const char* text = ui ? ui->GetControlText(NewOnlineHeroWindow, NameEntry, 0) : nullptr;
    std::string name = text ? text : "";
    if (name.size() > hero_offset::NameSize - 1) name.resize(hero_offset::NameSize - 1);
    return name;
}

// The lobby list shows the new current hero and the lobby is told about it.
void AnnounceCurrentHero() {
    // The current hero record must already hold the new hero: the log line, the redrawn pictures
    // and the member data all depend on it.
    const HeroRecordBytes& hero = GetCurrentHeroRecord();
    const uint32_t battles = tess::bytes::LoadU32(hero.data() + hero_offset::BattlesPlayed);
    std::fprintf(stderr, "online: online hero %s chosen, %u battles played\n", NameOf(hero).c_str(),
                 battles);
    if (InterfaceSystem* ui = Ui()) {
        ui->MarkControlDirty(LobbyListWindow, LobbyHeroPicture, 0);
        ui->MarkControlDirty(LobbyListWindow, LobbyModeBadge, 0);
    }
    RefreshLobbyListScreen();
    uint8_t block[MemberDataSize];
    EncodeMemberData(GetCurrentHeroRecord().data(), block);
    LobbySetMemberData(block, MemberDataSize);
}

// The rows are drawn from the selection: it changes only under the display lock.
void Select(int slot) {
    InterfaceSystem* ui = Ui();
    // Without an interface there is no display to lock, and the selection is set directly.
    if (!ui) {
        GetHeroStoreWindowState().selectedSlot = static_cast<int16_t>(slot);
        return;
    }
    ScopedDisplayLock lock(ui->Graphics());
    GetHeroStoreWindowState().selectedSlot = static_cast<int16_t>(slot);
}

bool SelectedSlotUsed() {
    const HeroStoreWindowState& s = GetHeroStoreWindowState();
    // IsSlotUsed tests the upper end and the loading; the lower end is tested here, as -1 would
    // mean no selection.
    return s.selectedSlot >= 0 && GetOnlineHeroStore().IsSlotUsed(s.selectedSlot);
}

// A new hero goes only into a slot known to be empty: one whose read failed may hold a hero.
bool SelectedSlotFree() {
    const HeroStoreWindowState& s = GetHeroStoreWindowState();
    const OnlineHeroStore& store = GetOnlineHeroStore();
    // Loading has to be asked for separately: until it ends IsSlotUsed is false for all slots, and
    // a slot with a hero would pass as empty.
    return store.IsLoaded() && s.selectedSlot >= 0 && s.selectedSlot < HeroSlotCount &&
           !store.IsSlotUsed(s.selectedSlot) && !store.IsSlotUnknown(s.selectedSlot);
}

// The menu is built in the order of the races, so the chosen line is the race number itself. Lines
// outside the range change nothing.
void OnRaceChosen(int32_t line, int32_t, int32_t, int32_t) {
    PlayClickSound();
    HeroStoreWindowState& s = GetHeroStoreWindowState();
    if (line < 0 || line >= RaceCount) return;
    // A portrait belongs to its race, so a new race starts with its first one. Choosing the same
    // race again keeps the portrait already picked.
    if (line != s.race) {
        s.race = static_cast<int16_t>(line);
        s.portrait = static_cast<int16_t>(NextRacePortrait(s.race, -1));
    }
    ShowNewOnlineHeroChoices(false);
    RefreshNewOnlineHeroButtons();
}

// The line becomes the hero's mode as it stands. Its range of 0 to 3 is also what
// IsAcceptableStoredHero allows, so a hero made here is not refused for its mode when read back.
void OnModeChosen(int32_t line, int32_t, int32_t, int32_t) {
    PlayClickSound();
    HeroStoreWindowState& s = GetHeroStoreWindowState();
    if (line < 0 || line >= ModeCount) return;
    s.mode = static_cast<int16_t>(line);
    ShowNewOnlineHeroChoices(false);
    RefreshNewOnlineHeroButtons();
}

// The choice arrives later through `chosen`, which gets the line but no window data; the callbacks
// therefore work on the shared state.
void ShowMenu(const std::string& lines, const InterfaceEvent& event,
              TextPopupCallbackFunction chosen) {
    if (InterfaceSystem* ui = Ui())
        ui->ShowTextPopup(lines.c_str(), event.x - 15, event.y, chosen, 0, 0, 0);
}

}  // namespace

// One state serves all three windows, which is how a slot selected in the list reaches the windows
// opened from it.
HeroStoreWindowState& GetHeroStoreWindowState() {
    static HeroStoreWindowState state;
    return state;
}

// The first click on a row sets a deadline; a second on the same row up to that time counts as
// double. A click on another row, or a late one, starts a new wait. A deadline of 0 means nothing
// was clicked yet.
bool IsRowDoubleClick(HeroStoreWindowState& s, int slot, uint32_t now) {
    // The signed difference keeps working when the clock wraps. With the deadline at 16 just after
    // the wrap and `now` at 0xFFFFFFF0, the difference is -32, so the click is still in time;
    // comparing the two values directly would call it late.
    const bool twice = s.doubleClickDeadline != 0 && slot == s.lastClickedSlot &&
                       static_cast<int32_t>(now - s.doubleClickDeadline) <= 0;
    if (!twice) {
        s.doubleClickDeadline = now + DoubleClickTime;
        s.lastClickedSlot = static_cast<int16_t>(slot);
    }
    return twice;
}

// ---- window 20 ----

void OpenHeroStoreWindow() {
    // Selected before the window opens, so that its first drawing already shows the first row
    // marked.
    Select(0);
    InterfaceSystem* ui = Ui();
    if (!ui || !ui->OpenWindow(HeroStoreWindow, 137, 57, 24000, HeroStoreWindowHandler)) return;
    ui->MakeTopWindowModal();
    RefreshHeroStoreButtons();
}

// The slot number is the instance of the painted control, so each row is redrawn by itself. The
// buttons follow because they depend on what the slots hold.
void RefreshHeroStoreRows() {
    if (InterfaceSystem* ui = Ui()) {
        for (int slot = 0; slot < HeroSlotCount; ++slot) {
            ui->MarkControlDirty(HeroStoreWindow, HeroStoreRowsPaint, slot);
        }
    }
    RefreshHeroStoreButtons();
}

// New needs a slot known to be empty, Delete and Use need a hero. For a slot whose read failed all
// three stay off, while the rows can be clicked at any time.
void RefreshHeroStoreButtons() {
    const HeroStoreWindowState& s = GetHeroStoreWindowState();
    const bool loaded = GetOnlineHeroStore().IsLoaded();
    const bool selected = loaded && s.selectedSlot >= 0;
    const bool used = selected && SelectedSlotUsed();
    Enable(HeroStoreWindow, NewButton, 0, SelectedSlotFree());
    Enable(HeroStoreWindow, DeleteButton, 0, used);
    Enable(HeroStoreWindow, UseButton, 0, used);
    Enable(HeroStoreWindow, CloseButton, 0, true);
    for (int slot = 0; slot < HeroSlotCount; ++slot) Enable(HeroStoreWindow, RowButton, slot, true);
}

// Answers 1 for an event it has dealt with, even when the click had no effect, and 0 for one it
// leaves alone.
int32_t HeroStoreWindowHandler(InterfaceEvent* event) {
    if (!event || event->code != ev::Click) return 0;
    HeroStoreWindowState& s = GetHeroStoreWindowState();
    switch (event->controlId) {
        case CloseButton:
            PlayClickSound();
            if (InterfaceSystem* ui = Ui()) ui->CloseWindow(HeroStoreWindow);
            return 1;
        case NewButton:
            PlayClickSound();
            // Asked again at the click and not left to the button's state, since the store may
            // have changed since the last refresh.
            if (!SelectedSlotFree()) return 1;
            if (InterfaceSystem* ui = Ui()) ui->CloseWindow(HeroStoreWindow);
            OpenNewOnlineHeroWindow(s.selectedSlot);
            return 1;
        case DeleteButton:
            PlayClickSound();
            // The list stays open under the question and is refreshed after the deletion.
            if (s.selectedSlot >= 0) OpenDeleteOnlineHeroWindow(s.selectedSlot);
            return 1;
        case RowButton: {
            if (event->instance < 0 || event->instance >= HeroSlotCount) return 0;
            const bool twice = IsRowDoubleClick(s, event->instance, tess::clock::TimeGetTime());
            PlayClickSound();
            // The selection has to be set before a double click is carried out, because
            // UseSelectedOnlineHero reads the slot from it.
            Select(event->instance);
            RefreshHeroStoreRows();
            if (twice) UseSelectedOnlineHero();
            return 1;
        }
        case UseButton:
            PlayClickSound();
            UseSelectedOnlineHero();
            return 1;
        default:
            return 0;
    }
}

// Draws nothing until the store has loaded, so a slot not read yet is not shown as unused.
void DrawHeroStoreRow(int32_t x, int32_t y, int slot) {
    Display* d = GetDisplay();
    const OnlineHeroStore& store = GetOnlineHeroStore();
    if (!d || !store.IsLoaded() || slot < 0 || slot >= HeroSlotCount) return;
    // The bar is filled first; drawn later it would cover the row's texts.
    if (slot == GetHeroStoreWindowState().selectedSlot) {
        d->FillRectGradient3(Screen, x, y, 370, 24, 50, 25, 0, 100, 75, 0, 50, 25, 0);
    }
    d->DrawTextLeft(RowFont, x, y + 4, (std::to_string(slot + 1) + ".  ").c_str());
    HeroRecordBytes hero;
    if (!store.GetSlot(slot, hero)) {
        d->DrawTextLeft(RowFont, x + 30, y + 2, store.IsSlotUnknown(slot) ? "???" : "<Not Used>");
        return;
    }
    // The level is stored as two bytes, low byte first: 0x2C and 0x01 give 44 + 256 = 300.
    const int level =
        static_cast<int16_t>(hero[hero_offset::Level] | hero[hero_offset::Level + 1] << 8);
    d->DrawTextLeft(RowFont, x + 30, y + 4, NameOf(hero).c_str());
    d->DrawTextLeft(SmallFont, x + 210, y, GetRaceText(hero).c_str());
    const std::string rankName = GetRankName(hero, true);
    std::string rank =
        FormatText(GetString(LevelRankText, nullptr, 0), {TextArg(level), TextArg(rankName)});
    // When the hero's rank has no name, the finished text is passed on once more to deal with the
    // place the name would have taken.
    if (rankName.empty()) rank = WithoutEmptyName(rank);
    d->DrawTextLeft(SmallFont, x + 222, y + 12, rank.c_str());
}

// False when the slot has no hero or the store has not loaded; the current hero and the window
// then stay as they are. The current record is a copy, so later changes to it reach the slot only
// when it is stored by name.
bool UseSelectedOnlineHero() {
    HeroRecordBytes hero;
    const HeroStoreWindowState& s = GetHeroStoreWindowState();
    if (!GetOnlineHeroStore().GetSlot(s.selectedSlot, hero)) return false;
    GetCurrentHeroRecord() = hero;
    GetOnlineStateWords().heroChosen = 1;
    if (InterfaceSystem* ui = Ui()) ui->CloseWindow(HeroStoreWindow);
    AnnounceCurrentHero();
    return true;
}

// ---- window 21 ----

int NextRacePortrait(int race, int portrait) {
    std::array<uint16_t, PortraitRowSize> list{};
    int count = 0;
    GetRacePortraits(race, list, count);
    if (count <= 0) return -1;
    // Stops one before the last entry, so list[i + 1] stays within the count; the last portrait
    // falls through to the first.
    for (int i = 0; i + 1 < count; ++i) {
        if (list[i] == portrait) return list[i + 1];
    }
    return list[0];
}

// Race, mode and portrait start afresh at each opening. The slot is noted separately, so the
// creation does not depend on the list's selection.
void OpenNewOnlineHeroWindow(int slot) {
    HeroStoreWindowState& s = GetHeroStoreWindowState();
    s.newHeroSlot = static_cast<int16_t>(slot);
    s.race = 0;
    s.mode = 0;
    s.portrait = static_cast<int16_t>(NextRacePortrait(0, -1));
    InterfaceSystem* ui = Ui();
    if (!ui || !ui->OpenWindow(NewOnlineHeroWindow, 100, 135, 25000, NewOnlineHeroHandler)) return;
    ui->MakeTopWindowModal();
    RefreshNewOnlineHeroButtons();
    ShowNewOnlineHeroChoices(true);
}

void RefreshNewOnlineHeroButtons() {
    for (int32_t c : {CloseButton, PortraitButton}) Enable(NewOnlineHeroWindow, c, 0, true);
    Enable(NewOnlineHeroWindow, ChoiceButton, 0, true);
    Enable(NewOnlineHeroWindow, ChoiceButton, 1, true);
    const std::string name = EntryName();
    // Off for an empty name and for one that is taken or reserved. The name changes with typing,
    // so this runs after each key in the entry.
    Enable(NewOnlineHeroWindow, UseButton, 0,
           !name.empty() && GetOnlineHeroStore().IsNameFree(name));
}

void ShowNewOnlineHeroChoices(bool init) {
    InterfaceSystem* ui = Ui();
    if (!ui) return;
    const HeroStoreWindowState& s = GetHeroStoreWindowState();
    // Only at the opening: the entry is made active and gets the focus. Later calls just show the
    // changed choices.
    if (init) {
        ui->SetEditState(NewOnlineHeroWindow, NameEntry, 0, state::Normal);
        ui->SetEditFocus(NewOnlineHeroWindow, NameEntry, 0, 1);
    }
    ui->SetButtonText(NewOnlineHeroWindow, ChoiceButton, 0, RaceName(s.race).c_str());
    ui->SetButtonText(NewOnlineHeroWindow, ChoiceButton, 1, GroupText(ModeGroup, s.mode).c_str());
    ui->SetButtonTextAlign(NewOnlineHeroWindow, ChoiceButton, 0, 3);
    ui->SetButtonTextAlign(NewOnlineHeroWindow, ChoiceButton, 1, 3);
    // A race without portraits has -1 here, which would give negative offsets; the first cell is
    // shown instead.
    const int portrait = s.portrait < 0 ? 0 : s.portrait;
    // Example: portrait 23 is in column 3 of row 2, so the picture starts at 60, 40.
    ui->SetControlPictureOffset(NewOnlineHeroWindow, PortraitPicture, 0,
                                (portrait % PortraitSheetColumns) * PortraitSheetCell,
                                (portrait / PortraitSheetColumns) * PortraitSheetCell);
}

int32_t NewOnlineHeroHandler(InterfaceEvent* event) {
    if (!event) return 0;
    HeroStoreWindowState& s = GetHeroStoreWindowState();
    if (event->code == ev::EntryKey && event->controlId == NameEntry) {
        ShowNewOnlineHeroChoices(false);
        RefreshNewOnlineHeroButtons();
        return 1;
    }
    if (event->code != ev::Click) return 0;
    switch (event->controlId) {
        case UseButton:
            PlayClickSound();
            CreateOnlineHero();
            return 1;
        case ChoiceButton: {
            PlayClickSound();
            std::string lines;
            if (event->instance == 0) {
                // One line per race in number order; OnRaceChosen relies on this when it takes the
                // line as the race.
                for (int race = 0; race < RaceCount; ++race) {
                    lines += (race < 8 ? GroupText(RaceMenuGroup, race)
                                       : GroupText(LaterRaceMenuGroup, race - 8)) +
                             "\n";
                }
                ShowMenu(lines, *event, OnRaceChosen);
            } else {
                for (int mode = 0; mode < ModeCount; ++mode)
                    lines += GroupText(ModeGroup, mode) + "\n";
                ShowMenu(lines, *event, OnModeChosen);
            }
            return 1;
        }
        case CloseButton:
            PlayClickSound();
            if (InterfaceSystem* ui = Ui()) ui->CloseWindow(NewOnlineHeroWindow);
            return 1;
        case PortraitButton:
            PlayClickSound();
            s.portrait = static_cast<int16_t>(NextRacePortrait(s.race, s.portrait));
            ShowNewOnlineHeroChoices(false);
            RefreshNewOnlineHeroButtons();
            return 1;
        default:
            return 0;
    }
}

// Checks name and slot again before anything is changed, so a false answer leaves the current
// hero, the store and the window untouched.
bool CreateOnlineHero() {
    const HeroStoreWindowState& s = GetHeroStoreWindowState();
    const std::string name = EntryName();
    OnlineHeroStore& store = GetOnlineHeroStore();
    if (name.empty() || !store.IsNameFree(name)) return false;
    // Only into a slot known to be empty: never over a stored hero, nor one that could not be read.
    if (!store.IsLoaded() || store.IsSlotUsed(s.newHeroSlot) || store.IsSlotUnknown(s.newHeroSlot))
        return false;
    // The new hero is set up and given its race first, then copied out; name, portrait and mode
    // are put into the copy, so the earlier steps cannot overwrite them.
    InitNewHero();
    SetNewHeroRace(s.race);
    HeroRecord hero;
    GetNewHero(hero);
    hero.name = name;
    hero.portrait = s.portrait < 0 ? 0 : s.portrait;
    hero.heroMode = static_cast<uint32_t>(s.mode);
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    HeroRecordBytes record{};
    // Copies no more than the record holds; if there are fewer bytes, the rest stays zero.
    std::copy_n(bytes.begin(), std::min(bytes.size(), record.size()), record.begin());
    GetCurrentHeroRecord() = record;
    GetOnlineStateWords().heroChosen = 1;
    // The write to the service starts here and is not waited for; the hero can be used at once.
    store.StoreInSlot(s.newHeroSlot, record);
    if (InterfaceSystem* ui = Ui()) ui->CloseWindow(NewOnlineHeroWindow);
    AnnounceCurrentHero();
    return true;
}

// ---- window 22 ----

void OpenDeleteOnlineHeroWindow(int slot) {
    // The deletion acts on this slot and not on the list's selection.
    GetHeroStoreWindowState().deleteSlot = static_cast<int16_t>(slot);
    InterfaceSystem* ui = Ui();
    if (!ui || !ui->OpenWindow(DeleteOnlineHeroWindow, 100, 135, 28000, DeleteOnlineHeroHandler)) {
        return;
    }
    ui->MakeTopWindowModal();
    Enable(DeleteOnlineHeroWindow, CloseButton, 0, true);
    Enable(DeleteOnlineHeroWindow, UseButton, 0, true);
}

int32_t DeleteOnlineHeroHandler(InterfaceEvent* event) {
    if (!event || event->code != ev::Click) return 0;
    if (event->controlId != CloseButton && event->controlId != UseButton) return 0;
    PlayClickSound();
    // Both buttons close the window, but only this one deletes, and it does so before the closing.
    if (event->controlId == UseButton) DeleteSelectedOnlineHero();
    if (InterfaceSystem* ui = Ui()) ui->CloseWindow(DeleteOnlineHeroWindow);
    return 1;
}

void DeleteSelectedOnlineHero() {
    const HeroStoreWindowState& s = GetHeroStoreWindowState();
    OnlineHeroStore& store = GetOnlineHeroStore();
    HeroRecordBytes hero;
    // If the hero to be deleted is the current one, judged by name without regard to case, no hero
    // counts as chosen any more. This has to come before DeleteSlot, which clears the slot and
    // with it the name to compare.
    if (GetOnlineStateWords().heroChosen && store.GetSlot(s.deleteSlot, hero) &&
        strcasecmp(NameOf(hero).c_str(), NameOf(GetCurrentHeroRecord()).c_str()) == 0) {
        GetOnlineStateWords().heroChosen = 0;
    }
    store.DeleteSlot(s.deleteSlot);
    RefreshHeroStoreRows();
    RefreshLobbyListScreen();
}

}  // namespace online
