// The condition window (204): the condition player, the kind cycle with the controls each kind
// shows, the required flags bit by bit and the event's marker number, stored on OK.
#include <string>

#include "editor/events/event_windows.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "frame/system/logs.h"
#include "interface/interface_system.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "scenario/events/event_table.h"

namespace ew = event_windows;

namespace {

constexpr int32_t ConditionDepth = 2200;
constexpr int32_t FirstTitleGroup = 110;
constexpr int32_t PlayerGroup = 109;
constexpr int32_t FlagGroup = 204;

// Group and item are narrowed to 16 bits, so both must fit in that range.
std::string ConditionText(InterfaceSystem& ui, int32_t group, int32_t item) {
    return EventCaptionText(ui, Caption{static_cast<int16_t>(group), static_cast<int16_t>(item)});
}

void CaptionPlayer(InterfaceSystem& ui, const ScenarioEvent& e) {
    ui.SetButtonText(ew::Condition, ew::Subject, 0,
                     ConditionText(ui, PlayerGroup, e.I16(event_field::Player)).c_str());
}

// Sets the controls that depend on the kind and the flag cursor. It runs when the window opens and
// after each click on the kind, cursor or flag button, and takes its values from the event record,
// not from the controls.
void ShowEventCondition(InterfaceSystem& ui, const ScenarioEvent& e) {
    const int kind = e.U16(event_field::ConditionKind);
    // A kind without a look skips this block, but the flag buttons below are still brought up to
    // date.
    if (const ConditionLook* look = FindConditionLook(kind)) {
        ui.SetButtonText(ew::Condition, ew::KindButton, 0,
                         EventCaptionText(ui, look->kindCaption).c_str());
        ShowEventCaption(ui, ew::Condition, ew::EntryLabel, 0, look->amountLabel);
        switch (look->entry) {
            case ConditionEntry::TimesToFire:
            case ConditionEntry::Amount: {
                // One entry serves two fields: the fire limit for kinds that count firings, the
                // amount for the others.
                const int value = look->entry == ConditionEntry::TimesToFire
                                      ? e.I16(event_field::FireLimit)
                                      : e.I16(event_field::Amount);
                ui.SetEditState(ew::Condition, ew::AmountEntry, 0, state::Normal);
                ui.SetEditText(ew::Condition, ew::AmountEntry, 0, std::to_string(value).c_str());
                break;
            }
            case ConditionEntry::Disabled:
                ui.SetEditState(ew::Condition, ew::AmountEntry, 0, state::Disabled);
                break;
        }
        ShowEventCaption(ui, ew::Condition, ew::ListLabel, 0, look->listLabel);
        // Emptied explicitly, so that a kind without a list caption does not keep the one of the
        // kind before it.
        if (look->listLabel.Empty()) ui.SetControlText(ew::Condition, ew::ListLabel, 0, "");
        // These kinds get one blank row. It stays when their look leaves the list unchanged or
        // names none, because FillChoiceList then returns before clearing; any other list replaces
        // it.
        if (kind >= 31) {
            ui.ClearList(ew::Condition, ew::ChoiceList, 0);
            ui.AddListItem(ew::Condition, ew::ChoiceList, 0, "");
        }
        // The text of the last action slot is passed as the hero name, which only the hero list
        // reads.
        FillChoiceList(ui, ew::Condition, look->list, e.I32(event_field::Code), e.ActionText(3));
    }
    const int cursor = GetEditorState().flagCursor;
    ui.SetButtonText(ew::Condition, ew::FlagCursor, 0, std::to_string(cursor).c_str());
    // The shift binds tighter than the mask: with flags 5 (binary 101), cursor 2 gives 1 and
    // cursor 1 gives 0.
    const bool set = (e.U16(event_field::FlagMask) >> cursor & 1) != 0;
    ui.SetButtonText(ew::Condition, ew::FlagToggle, 0,
                     ConditionText(ui, FlagGroup, set ? 0 : 1).c_str());
    ui.MarkWindowDirty(ew::Condition);
}

// Takes the event's marker off the map and places it again. An event that has no marker does not
// get one here.
void ReplaceEventMarker(int n) {
    EditorState& s = GetEditorState();
    MapSprite*& marker = s.eventMarkers[static_cast<size_t>(n)];
    if (marker == nullptr) return;
    RemoveMapMarker(marker);
    PlaceEventMarker(n);
}

// Reads the marker number, the amount and the list row while the window is still open. The player,
// the kind and the flags are already in the record, because their buttons write to it at each
// click.
void ConditionStoreAndClose(InterfaceSystem& ui, ScenarioEvent& e) {
    ConditionInput input;
    input.marker = EventEntryNumber(ui, ew::Condition, ew::MarkerEntry);
    input.amount = EventEntryNumber(ui, ew::Condition, ew::AmountEntry);
    input.row = SelectedRowOrZero(ui, ew::Condition, ew::ChoiceList);
    // The marker is replaced only when StoreCondition returns true; the log line, the closing and
    // the page refresh follow in either case.
    if (StoreCondition(e, input, CurrentChoiceRows()))
        ReplaceEventMarker(GetEditorState().currentEvent);
    LogPrintf(StartupLog(), "Editor: event %d has condition kind %d for player %d.\n",
              GetEditorState().currentEvent, e.U16(event_field::ConditionKind),
              e.I16(event_field::Player));
    ui.CloseWindow(ew::Condition);
    RefreshEventsPageSelection();
}

}  // namespace

// Opens the window for the current event, or does nothing when it is already open. The window
// starts at its hidden position and slides into view while its controls are filled.
void OpenEventConditionWindow() {
    InterfaceSystem* ui = GetInterfaceSystem();
    ScenarioEvent* e = CurrentEditorEvent();
    if (ui == nullptr || e == nullptr || ui->IsWindowOpen(ew::Condition)) return;
    ui->OpenWindow(ew::Condition, ew::X, ew::HiddenY, ConditionDepth, HandleEventConditionWindow);
    ui->SlideWindow(ew::Condition, ew::X, ew::ShownY, ew::SlideMs, false);
    PlayEventSlideSound();
    ui->SetControlText(ew::Condition, ew::TitleLabel, 0,
                       ConditionText(*ui, FirstTitleGroup, 0).c_str());
    ui->SetControlText(ew::Condition, ew::TitleLabel, 1,
                       ConditionText(*ui, FirstTitleGroup, 1).c_str());
    ui->SetEditState(ew::Condition, ew::MarkerEntry, 0, state::Normal);
    // The marker number is kept in the event's AreaSize field.
    ui->SetEditText(ew::Condition, ew::MarkerEntry, 0,
                    std::to_string(e->I16(event_field::AreaSize)).c_str());
    ui->SetControlState(ew::Condition, ew::Subject, 0, state::Normal);
    ui->SetControlState(ew::Condition, ew::Close, 0, state::Normal);
    CaptionPlayer(*ui, *e);
    ui->SetControlState(ew::Condition, ew::KindButton, 0, state::Normal);
    ui->SetControlText(ew::Condition, ew::FlagLabel, 12, ConditionText(*ui, FlagGroup, 2).c_str());
    ui->SetControlState(ew::Condition, ew::FlagCursor, 0, state::Normal);
    ui->SetControlState(ew::Condition, ew::FlagToggle, 0, state::Normal);
    // Must come before the call below, which reads the cursor to show the flag's number and state.
    GetEditorState().flagCursor = 0;
    ShowEventCondition(*ui, *e);
}

// A modal window blocks the handler with the result 1. Apart from that only clicks are handled,
// and each click on a cycling button changes the event at once, without waiting for the close
// button.
int32_t HandleEventConditionWindow(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    ScenarioEvent* e = CurrentEditorEvent();
    if (event == nullptr || ui == nullptr || e == nullptr || event->code != ev::Click) return 0;
    switch (event->controlId) {
        case ew::Subject:
            e->SetI16(event_field::Player,
                      static_cast<int16_t>(NextConditionPlayer(e->I16(event_field::Player))));
            CaptionPlayer(*ui, *e);
            break;
        case ew::KindButton: {
            const int kind = NextConditionKind(e->U16(event_field::ConditionKind));
            e->SetU16(event_field::ConditionKind, static_cast<uint16_t>(kind));
            // Keeps the waiting mark in step with the kind: 0 for kind 0, and 1 for each other
            // kind.
            e->bytes[event_field::WaitsForCondition] = kind == 0 ? 0 : 1;
            ShowEventCondition(*ui, *e);
            break;
        }
        case ew::FlagCursor:
            // Returns to flag 0 after the last one, which also keeps the shift for the mask in
            // range.
            s.flagCursor = static_cast<uint16_t>((s.flagCursor + 1) % EventFlagCount);
            ShowEventCondition(*ui, *e);
            break;
        case ew::FlagToggle:
            // Flips only the bit under the cursor: with cursor 2, flags 5 become 1, and a second
            // click restores 5.
            e->SetU16(event_field::FlagMask,
                      static_cast<uint16_t>(e->U16(event_field::FlagMask) ^ (1u << s.flagCursor)));
            ShowEventCondition(*ui, *e);
            break;
        case ew::Close:
            ConditionStoreAndClose(*ui, *e);
            break;
        default:
            break;
    }
    return 0;
}
