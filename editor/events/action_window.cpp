// The action window (205): one action slot of the event being edited, its subject, the controls
// its kind uses and, for the kinds that act at a cell, the cell marker that map presses move.
#include <string>

#include "editor/events/event_windows.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "frame/system/logs.h"
#include "frame/texts/string_table.h"
#include "interface/interface_system.h"
#include "map/view/map_view.h"
#include "scenario/events/event_table.h"
#include "terrain/grid/view_frame.h"

namespace ew = event_windows;

namespace {

constexpr int32_t Depth = 2200;
constexpr int32_t CellText = 205;  // string-table text of the cell's label

// Byte offset of an action field in the event's record; the accessors below take it for one of the
// slots 0 to 3.
size_t At(int slot, size_t field) {
    return ScenarioEvent::Slot(slot, field);
}

Subject SlotSubject(const ScenarioEvent& e, int slot) {
    return {e.I16(At(slot, action_field::Mode)), e.I16(At(slot, action_field::Side))};
}

// A caption marked as unchanged keeps the text that the button already shows.
void CaptionSubject(InterfaceSystem& ui, const ScenarioEvent& e, int slot) {
    const Caption caption = SubjectCaption(SlotSubject(e, slot));
    if (caption.Unchanged()) return;
    ui.SetButtonText(ew::Action, ew::Subject, 0, EventCaptionText(ui, caption).c_str());
}

// A null text changes only the state and leaves the entry's content, while an empty string clears
// it.
void SetEntry(InterfaceSystem& ui, int32_t control, bool enabled, const char* text) {
    ui.SetEditState(ew::Action, control, 0, enabled ? state::Normal : state::Disabled);
    if (text != nullptr) ui.SetEditText(ew::Action, control, 0, text);
}

// Fills the window's controls from the event record, following the look of the action's kind. It
// writes nothing to the record, so it can be called again whenever the controls must match the
// stored values.
void ShowControls(InterfaceSystem& ui, const ScenarioEvent& e, int slot, const ActionLook& look,
                  int kind) {
    ShowEventCaption(ui, ew::Action, ew::NameLabel, 0, look.name);
    ShowEventCaption(ui, ew::Action, ew::EntryLabel, 0, look.amountLabel);
    ShowEventCaption(ui, ew::Action, ew::EntryLabel, 1, look.textLabel);
    const int amount = e.I16(At(slot, action_field::ParamA));
    const int second = e.I16(At(slot, action_field::ParamB));
    switch (look.amount) {
        case ActionEntry::Amount:
            // A negative amount appears as 0, so -1 reads "0" here while the record keeps its -1.
            SetEntry(ui, ew::AmountEntry, true, std::to_string(amount < 0 ? 0 : amount).c_str());
            break;
        case ActionEntry::SecondAmount:
            SetEntry(ui, ew::AmountEntry, true, std::to_string(second).c_str());
            break;
        case ActionEntry::SecondPlusOne:
            // The entry counts from one where the record counts from zero: a stored 0 is shown as
            // 1.
            SetEntry(ui, ew::AmountEntry, true, std::to_string(second + 1).c_str());
            break;
        case ActionEntry::DisabledEmpty:
            SetEntry(ui, ew::AmountEntry, false, "");
            break;
    }
    // Decides only whether the text can be edited; the slot's text is shown in either case.
    const bool textOwn = MayWriteActionText(e, slot);
    switch (look.text) {
        case TextEntry::Text:
            SetEntry(ui, ew::TextEntry, textOwn, e.ActionText(slot).c_str());
            break;
        case TextEntry::SecondAmount:
            SetEntry(ui, ew::TextEntry, true, std::to_string(second).c_str());
            break;
        case TextEntry::EnabledEmpty:
            SetEntry(ui, ew::TextEntry, true, nullptr);
            break;
        case TextEntry::Disabled:
            SetEntry(ui, ew::TextEntry, false, nullptr);
            break;
        case TextEntry::Untouched:
            break;
    }
    ShowEventCaption(ui, ew::Action, ew::ListLabel, 0, look.listLabel);
    const bool amountList = look.list == ChoiceList::Flags || look.list == ChoiceList::Skills ||
                            look.list == ChoiceList::Numbers;
    // These three lists keep their value in the 16-bit ParamA, read unsigned, so a stored 0xFFFF
    // arrives as 65535 and not as -1. FillChoiceList compares such values by their low 16 bits.
    // The other lists use the 32-bit ParamC.
    const int32_t value = amountList ? static_cast<int32_t>(e.U16(At(slot, action_field::ParamA)))
                                     : e.I32(At(slot, action_field::ParamC));
    FillChoiceList(ui, ew::Action, look.list, value);
    // Kind 28 gets the alignment but returns before the cell texts, so neither of these two labels
    // has its text written here.
    if (kind == 28) {
        ui.SetLabelAlignment(ew::Action, ew::ListLabel, 1, 1);
        ui.SetLabelAlignment(ew::Action, ew::CellLabel, 0, 1);
        return;
    }
    ui.SetLabelAlignment(ew::Action, ew::ListLabel, 1, 1);
    ui.SetLabelAlignment(ew::Action, ew::CellLabel, 0, 1);
    if (look.cellShown) {
        ui.SetControlText(ew::Action, ew::ListLabel, 1, GetString(CellText, nullptr, 0));
        const std::string cell = std::to_string(e.I32(At(slot, action_field::CellX))) + ", " +
                                 std::to_string(e.I32(At(slot, action_field::CellY)));
        ui.SetControlText(ew::Action, ew::CellLabel, 0, cell.c_str());
    } else {
        ui.SetControlText(ew::Action, ew::ListLabel, 1, "");
        ui.SetControlText(ew::Action, ew::CellLabel, 0, "");
    }
}

// Does nothing without a marker. The display lock is held until the end of the function, so it
// covers the removal and the request for a full redraw.
void RemoveActionMarker() {
    EditorState& s = GetEditorState();
    if (s.actionMarker == nullptr) return;
    const EditorDisplayLock lock;
    RemoveMapMarker(s.actionMarker);
    if (MapView* view = GetMapView()) view->fullRedraw = 1;
}

// Every control must be read before the window closes at the end. The subject is not collected
// here, because each click on its button has already written it to the event.
void StoreAndClose(InterfaceSystem& ui, ScenarioEvent& e) {
    EditorState& s = GetEditorState();
    s.actionWindowOpen = 0;
    ActionInput input;
    input.amount = EventEntryNumber(ui, ew::Action, ew::AmountEntry);
    const char* text = ui.GetControlText(ew::Action, ew::TextEntry, 0);
    input.text = text != nullptr ? text : "";
    // The text entry is passed on both as text and as a number, since for some kinds ShowControls
    // puts the second amount into it.
    input.textNumber = ReadEntryNumber(input.text);
    input.row = SelectedRowOrZero(ui, ew::Action, ew::ChoiceList);
    const int slot = s.currentActionSlot;
    // The rows are gathered again by the function that FillChoiceList uses, so a row number means
    // the same entry as long as the type tables and heroes have not changed since the list was
    // filled.
    if (StoreAction(e, slot, input, CurrentChoiceRows())) {
        LogPrintf(StartupLog(), "Editor: action %d of event %d (kind %d) is stored.\n", slot,
                  s.currentEvent, e.U16(At(slot, action_field::Kind)));
    }
    // The marker and the window go away even when nothing was stored.
    RemoveActionMarker();
    ui.CloseWindow(ew::Action);
}

}  // namespace

// Opens the window for the current slot. It returns without a change when there is no event, the
// slot is outside 0 to 3 or unused, or the window is already open.
void ShowEventAction() {
    InterfaceSystem* ui = GetInterfaceSystem();
    ScenarioEvent* e = CurrentEditorEvent();
    EditorState& s = GetEditorState();
    const int slot = s.currentActionSlot;
    if (ui == nullptr || e == nullptr || slot < 0 || slot > 3 || !e->SlotUsed(slot) ||
        ui->IsWindowOpen(ew::Action))
        return;
    const int kind = e->U16(At(slot, action_field::Kind));
    const ActionLook* look = FindActionLook(kind);
    // An action of a kind the window does not know (a scenario may hold one) is not opened.
    if (look == nullptr) return;
    // Set only once the kind is known to have a look, so a refused action does not leave the flag
    // on. StoreAndClose clears it.
    s.actionWindowOpen = 1;
    ui->OpenWindow(ew::Action, ew::X, ew::HiddenY, Depth, HandleEventActionWindow);
    ui->SlideWindow(ew::Action, ew::X, ew::ShownY, ew::SlideMs, false);
    PlayEventSlideSound();
    ui->SetControlText(ew::Action, ew::TitleLabel, 0, EventCaptionText(*ui, {114, 0}).c_str());
    ui->SetControlState(ew::Action, ew::Subject, 0, state::Normal);
    ui->SetControlState(ew::Action, ew::Close, 0, state::Normal);
    CaptionSubject(*ui, *e, slot);
    if (look->cellShown) {
        // A coordinate of -1 counts as not set, and each one is replaced by itself: (-1, 30)
        // becomes (4, 30). The new value goes into the event at once, before the marker, the view
        // and the cell label use it.
        for (const size_t field : {action_field::CellX, action_field::CellY}) {
            if (e->I32(At(slot, field)) == -1) e->SetI32(At(slot, field), 4);
        }
        const int x = e->I32(At(slot, action_field::CellX));
        const int y = e->I32(At(slot, action_field::CellY));
        PlaceActionMarker(x, y);
        if (MapView* view = GetMapView()) {
            // The lock lives only in this block, so it is released before the controls are filled.
            const EditorDisplayLock lock;
            view->fullRedraw = 1;
            CenterViewOn(view, x, y);
        }
    }
    ShowControls(*ui, *e, slot, *look, kind);
    ui->MarkWindowDirty(ew::Action);
}

// While a modal window is open, each event is answered with 1 and goes no further. Otherwise the
// result is 0, whether or not the click was used.
int32_t HandleEventActionWindow(InterfaceEvent* event) {
    EditorState& s = GetEditorState();
    if (s.modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    ScenarioEvent* e = CurrentEditorEvent();
    if (event == nullptr || ui == nullptr || e == nullptr || event->code != ev::Click) return 0;
    const int slot = s.currentActionSlot;
    if (event->controlId == ew::Subject) {
        // The event's player also takes part in choosing the next subject. The result is stored
        // straight away, unlike the entries and the list, which wait for the close button.
        const Subject next = NextSubject(SlotSubject(*e, slot), e->I16(event_field::Player));
        e->SetI16(At(slot, action_field::Mode), next.kind);
        e->SetI16(At(slot, action_field::Side), next.index);
        CaptionSubject(*ui, *e, slot);
    } else if (event->controlId == ew::Close) {
        StoreAndClose(*ui, *e);
    }
    return 0;
}
