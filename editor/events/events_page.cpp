// The events page (window 144), the event-file window (143) with its two lists, and the event
// editor's hub (203) from which the condition and action windows open.
#include <algorithm>
#include <cstdio>

#include "audio/sound/sound_sets.h"
#include "audio/sound/sound_system.h"
#include "editor/events/event_files.h"
#include "editor/events/event_windows.h"
#include "editor/mode/display_lock.h"
#include "editor/mode/editor_state.h"
#include "editor/pages/page_handlers.h"
#include "frame/system/logs.h"
#include "frame/texts/string_table.h"
#include "interface/interface_system.h"
#include "map/minimap/minimap.h"
#include "map/view/map_view.h"
#include "terrain/grid/view_frame.h"

namespace ew = event_windows;

namespace {

// String-table texts of the page's label: a timed event, a positioned event.
constexpr int32_t TimedText = 195;
constexpr int32_t PositionedText = 196;
constexpr int32_t FilesHiddenY = 600;
constexpr int32_t FilesDepth = 400;
constexpr int32_t HubDepth = 2010;
constexpr int32_t BackdropDepth = 1000;

// Both handlers are declared ahead because the functions that open their windows pass their
// addresses before the definitions appear.
int32_t HandleEventFileWindow(InterfaceEvent* event);
int32_t HandleEventEditorWindow(InterfaceEvent* event);

// The highest usable event index, which is also the number of editable events, because entry 0 of
// the table is left out. A stored count of 5 gives 4, so events 1 to 4 can be edited. A count
// below 1 gives 0, and one above EventCapacity is cut to it first, so the result stays below
// EventCapacity.
int EventCount() {
    const int count = GetEventTable().count;
    return count < 1 ? 0 : std::min(count, EventCapacity) - 1;
}

// Rows are added in the order of ListEventFiles with nothing before or between them, because
// AddSelectedEventFile passes the bare row number on to name the file.
void FillEventFileList(InterfaceSystem& ui) {
    ui.ClearList(ew::Files, ew::FileList, 0);
    for (const std::string& name : ListEventFiles())
        ui.AddListItem(ew::Files, ew::FileList, 0, EventFileRowText(name).c_str());
}

// A second call while the window is open does nothing. The window starts at y 600 and slides up to
// 452. The lists are filled after OpenWindow because FillEventList returns at once for a window
// that is not open.
void OpenEventFileWindow() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr || ui->IsWindowOpen(ew::Files)) return;
    ui->OpenWindow(ew::Files, ew::X, FilesHiddenY, FilesDepth, HandleEventFileWindow);
    ui->SlideWindow(ew::Files, ew::X, ew::ShownY, ew::SlideMs, false);
    PlayEventSlideSound();
    for (const int32_t button : {ew::DeleteButton, ew::AddButton, ew::CloseFiles})
        ui->SetControlState(ew::Files, button, 0, state::Normal);
    ui->SetListState(ew::Files, ew::FileList, 0, state::Normal);
    ui->SetListState(ew::Files, ew::EventList, 0, state::Normal);
    ui->SetScrollBarState(ew::Files, ew::FileScroll, 0, state::Normal);
    ui->SetScrollBarState(ew::Files, ew::EventScroll, 0, state::Normal);
    FillEventFileList(*ui);
    FillEventList(ew::Files);
}

void AddSelectedEventFile(InterfaceSystem& ui) {
    const int32_t row = ui.GetControlValue(ew::Files, ew::FileList, 0);
    if (row < 0) return;
    std::string reason;
    const int n = AddEventFromFile(GetEventTable(), row, LookupEventName, reason);
    // A negative result means that nothing was added, and the reason goes to the log. Any other
    // result is the new event's index in the table, used directly to fetch its text. The event
    // list is rebuilt in both cases.
    if (n < 0) {
        LogPrintf(StartupLog(), "Editor: no event added: %s\n", reason.c_str());
    } else {
        LogPrintf(StartupLog(), "Editor: event %d added (%s).\n", n,
                  EventRowText(GetEventTable().events[static_cast<size_t>(n)]).c_str());
    }
    FillEventList(ew::Files);
}

// Takes an event index, not a list row. The record, its map marker and its minimap mark go in one
// locked step, because the render thread draws the map view, the minimap and the sprites and must
// not meet them half removed.
void DeleteEvent(int n) {
    EditorState& s = GetEditorState();
    {
        const EditorDisplayLock lock;
        // The marker array goes in together with the table, and the deleted event's marker comes
        // back, so its sprite still has to be taken off the map here.
        MapSprite* removed = DeleteEventRecord(GetEventTable(), s.eventMarkers, n);
        RemoveMapMarker(removed);
        if (MapView* view = GetMapView()) view->fullRedraw = 1;
        DrawMinimapEventMarkers(s.eventMarkers.data(), static_cast<int>(s.eventMarkers.size()));
        InvalidateMinimap();
    }
    // An index at or above the deleted one may no longer mean the same event. After deleting event
    // 3, a current event of 3 or 5 becomes 0, which makes CurrentEditorEvent return null, while a
    // current event of 2 is kept.
    if (s.currentEvent >= n) s.currentEvent = 0;
    LogPrintf(StartupLog(), "Editor: event %d deleted.\n", n);
}

void DeleteSelectedEvent(InterfaceSystem& ui) {
    const int32_t row = ui.GetControlValue(ew::Files, ew::EventList, 0);
    // Row 0 stands for event 1. No selection (a negative row) and a row past the last event are
    // turned away before the table is touched.
    if (row < 0 || row + 1 > EventCount()) return;
    DeleteEvent(row + 1);
    FillEventList(ew::Files);
}

// Adding and deleting refresh only this window's own list, so the page's list is rebuilt here. The
// first event is then selected and shown. When none is left, the edit button stays disabled.
void CloseEventFileWindow(InterfaceSystem& ui) {
    FillEventList(ew::Page);
    ui.CloseWindow(ew::Files);
    ui.SetControlState(ew::Page, ew::EditEvent, 0, state::Disabled);
    if (EventCount() > 0) {
        ui.SetControlValue(ew::Page, ew::EventList, 0, 0);
        ui.SetControlState(ew::Page, ew::EditEvent, 0, state::Normal);
        ShowEventsPageEvent(0);
    }
}

int32_t HandleEventFileWindow(InterfaceEvent* event) {
    if (GetEditorState().modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event == nullptr || ui == nullptr) return 0;
    if (event->code == ev::Click) {
        if (event->controlId == ew::CloseFiles) {
            CloseEventFileWindow(*ui);
        } else if (event->controlId == ew::AddButton) {
            AddSelectedEventFile(*ui);
        } else if (event->controlId == ew::DeleteButton) {
            DeleteSelectedEvent(*ui);
        }
    } else if (event->code == ev::ListActivate) {
        // Activating a row does the same as selecting it and pressing the button: a file is added,
        // an event is deleted without a question.
        if (event->controlId == ew::FileList) AddSelectedEventFile(*ui);
        if (event->controlId == ew::EventList) DeleteSelectedEvent(*ui);
    }
    return 0;
}

// Takes an event index from 1 to EventCount, and does nothing while the hub is already open. The
// current event and slot 0 are stored first, since the windows opened from the hub find their
// event through the editor state. The hub slides up from y 601, while the backdrop stands at its
// final place from the start.
void OpenEventEditor(int n) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr || n < 1 || n > EventCount() || ui->IsWindowOpen(ew::Hub)) return;
    EditorState& s = GetEditorState();
    s.currentEvent = n;
    s.currentActionSlot = 0;
    ui->OpenWindow(ew::Hub, ew::HubX, ew::HiddenY, HubDepth, HandleEventEditorWindow);
    ui->OpenWindow(ew::Backdrop, ew::HubX, ew::ShownY, BackdropDepth, nullptr);
    ui->SlideWindow(ew::Hub, ew::HubX, ew::ShownY, ew::SlideMs, false);
    // The map counts as closed while the hub is up. CloseEventEditor sets the flag again, so
    // another way of closing the hub would have to do so too.
    s.mapOpen = 0;
    PlayEventSlideSound();
    ui->SetControlState(ew::Hub, ew::ConditionButton, 0, state::Normal);
    ui->SetControlState(ew::Hub, ew::Close, 0, state::Normal);
    const ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(n)];
    // Buttons 186 to 189 stand for action slots 0 to 3. A slot the event does not use gets its
    // caption but stays disabled.
    for (int slot = 0; slot < 4; ++slot) {
        ui->SetButtonText(ew::Hub, ew::FirstSlotButton + slot, 0,
                          ui->GetInterfaceText(ew::SlotCaptionGroup, slot));
        ui->SetControlState(ew::Hub, ew::FirstSlotButton + slot, 0,
                            e.SlotUsed(slot) ? state::Normal : state::Disabled);
    }
    ui->SetButtonText(ew::Hub, ew::Close, 0,
                      ui->GetInterfaceText(ew::ButtonCaptionGroup, ew::HubCloseCaption));
}

// Undoes what OpenEventEditor set up, then refreshes the page, because the event's time or cell
// may have been changed in the condition window.
void CloseEventEditor(InterfaceSystem& ui) {
    ui.CloseWindow(ew::Backdrop);
    ui.CloseWindow(ew::Hub);
    GetEditorState().mapOpen = 1;
    RefreshEventsPageSelection();
}

int32_t HandleEventEditorWindow(InterfaceEvent* event) {
    if (GetEditorState().modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event == nullptr || ui == nullptr || event->code != ev::Click) return 0;
    // The condition and action windows lie over the hub while they are open.
    if (ui->IsWindowOpen(ew::Condition) || ui->IsWindowOpen(ew::Action)) return 0;
    const int32_t id = event->controlId;
    if (id == ew::ConditionButton) {
        OpenEventConditionWindow();
    } else if (id >= ew::FirstSlotButton && id < ew::FirstSlotButton + 4) {
        const ScenarioEvent* e = CurrentEditorEvent();
        const int slot = id - ew::FirstSlotButton;
        if (e == nullptr || !e->SlotUsed(slot)) return 0;
        // ShowEventAction takes no argument, so the chosen slot has to be in the editor state
        // before the call. Button 188, for example, stores slot 2.
        GetEditorState().currentActionSlot = static_cast<int16_t>(slot);
        ShowEventAction();
    } else if (id == ew::Close) {
        CloseEventEditor(*ui);
    }
    return 0;
}

}  // namespace

std::string EventCaptionText(InterfaceSystem& ui, Caption c) {
    // Both an unchanged and an empty caption come back as an empty string. A caller that must tell
    // them apart has to ask Unchanged() itself, as ShowEventCaption does.
    if (c.Unchanged() || c.Empty()) return {};
    if (c.StringTable()) return GetString(c.item, nullptr, 0);
    const char* text = ui.GetInterfaceText(c.group, c.item);
    return text != nullptr ? text : "";
}

void ShowEventCaption(InterfaceSystem& ui, int32_t window, int32_t control, int32_t instance,
                      Caption caption) {
    // Without this return the label would be cleared, since the text of an unchanged caption is
    // empty.
    if (caption.Unchanged()) return;
    ui.SetControlText(window, control, instance, EventCaptionText(ui, caption).c_str());
}

void PlayEventSlideSound() {
    if (SoundSystem* sound = GetSoundSystem())
        sound->StartSoundChannel(GetInterfaceSoundChannel(SlotSlider), 0, 0);
}

int32_t EventEntryNumber(InterfaceSystem& ui, int32_t window, int32_t control) {
    // A control without text is read as an empty entry, so ReadEntryNumber is not handed a null
    // pointer.
    const char* text = ui.GetControlText(window, control, 0);
    return ReadEntryNumber(text != nullptr ? text : "");
}

int32_t SelectedRowOrZero(InterfaceSystem& ui, int32_t window, int32_t control) {
    const int32_t row = ui.GetControlValue(window, control, 0);
    return row < 0 ? 0 : row;
}

// The pointer leads into the event table itself, so a change made through it edits the event
// directly. Fetch it again after an event is added or deleted, because the index may then stand
// for something else.
ScenarioEvent* CurrentEditorEvent() {
    const int n = GetEditorState().currentEvent;
    if (n < 1 || n > EventCount()) return nullptr;
    return &GetEventTable().events[static_cast<size_t>(n)];
}

// Row r shows event r + 1. The page, the file window and the hub all rely on this offset, so no
// heading or filtered row may be added to the list. A window that is not open is left alone.
void FillEventList(int32_t window) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr || !ui->IsWindowOpen(window)) return;
    ui->ClearList(window, ew::EventList, 0);
    const EventTable& table = GetEventTable();
    for (int n = 1; n <= EventCount(); ++n) {
        ui->AddListItem(window, ew::EventList, 0,
                        EventRowText(table.events[static_cast<size_t>(n)]).c_str());
    }
}

// An event that does not wait for its condition shows its time in an entry that can be edited. One
// that waits shows its cell, has the entry emptied and disabled, and moves the map view there. A
// row without an event, including -1, changes nothing.
void ShowEventsPageEvent(int32_t row) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr || row < 0 || row + 1 > EventCount()) return;
    const ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(row + 1)];
    ui->SetLabelAlignment(ew::Page, ew::ListLabel, 0, 1);
    ui->SetLabelAlignment(ew::Page, ew::CellLabel, 1, 1);
    if (e.bytes[event_field::WaitsForCondition] == 0) {
        ui->SetEditState(ew::Page, ew::TimeEntry, 0, state::Normal);
        ui->SetEditText(ew::Page, ew::TimeEntry, 0,
                        std::to_string(e.I16(event_field::Time)).c_str());
        ui->SetControlText(ew::Page, ew::ListLabel, 0, GetString(TimedText, nullptr, 0));
        ui->SetControlText(ew::Page, ew::CellLabel, 1, "");
    } else {
        const int x = e.I32(event_field::AreaX), y = e.I32(event_field::AreaY);
        ui->SetControlText(ew::Page, ew::ListLabel, 0, GetString(PositionedText, nullptr, 0));
        ui->SetEditText(ew::Page, ew::TimeEntry, 0, "");
        ui->SetEditState(ew::Page, ew::TimeEntry, 0, state::Disabled);
        const std::string cell = std::to_string(x) + ", " + std::to_string(y);
        ui->SetControlText(ew::Page, ew::CellLabel, 1, cell.c_str());
        if (MapView* view = GetMapView()) {
            // Centring the view changes what the render thread draws, so it happens under the
            // display lock.
            const EditorDisplayLock lock;
            CenterViewOn(view, x, y);
        }
    }
    ui->MarkWindowDirty(ew::Page);
}

// Keeps the row already selected in the list, where OpenEventsPage goes back to the first one. The
// button is disabled first, so it ends up enabled only when there is an event to edit.
void RefreshEventsPageSelection() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr || !ui->IsWindowOpen(ew::Page)) return;
    ui->SetControlState(ew::Page, ew::EditEvent, 0, state::Disabled);
    if (EventCount() < 1) return;
    ui->SetControlState(ew::Page, ew::EditEvent, 0, state::Normal);
    ShowEventsPageEvent(ui->GetControlValue(ew::Page, ew::EventList, 0));
}

void OpenEventsPage() {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (ui == nullptr) return;
    FillEventList(ew::Page);
    ui->SetControlState(ew::Page, ew::EditEvent, 0, state::Disabled);
    // The time entry starts disabled, and ShowEventsPageEvent enables it for a timed event. With
    // an empty table it therefore stays closed to typing.
    ui->SetEditState(ew::Page, ew::TimeEntry, 0, state::Disabled);
    if (EventCount() > 0) {
        ui->SetControlValue(ew::Page, ew::EventList, 0, 0);
        ui->SetControlState(ew::Page, ew::EditEvent, 0, state::Normal);
        ShowEventsPageEvent(0);
    }
}

int32_t HandleEventsPageWindow(InterfaceEvent* event) {
    if (GetEditorState().modalOpen != 0) return 1;
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event == nullptr || ui == nullptr) return 0;
    const int32_t row = ui->GetControlValue(ew::Page, ew::EventList, 0);
    if (event->code == ev::ListSelect && event->controlId == ew::EventList) {
        ShowEventsPageEvent(row);
    } else if (event->code == ev::EntryKey) {
        if (row < 0 || row + 1 > EventCount()) return 0;
        ScenarioEvent& e = GetEventTable().events[static_cast<size_t>(row + 1)];
        // The time is written into the table at each key event, with no separate confirmation. The
        // entry belongs to timed events only, so a positioned event's time is not overwritten by
        // the emptied field.
        if (e.bytes[event_field::WaitsForCondition] == 0)
            e.SetI16(event_field::Time,
                     static_cast<int16_t>(EventEntryNumber(*ui, ew::Page, ew::TimeEntry)));
    } else if (event->code == ev::Click && event->controlId == ew::OpenFiles) {
        OpenEventFileWindow();
    } else if (event->code == ev::Click && event->controlId == ew::EditEvent) {
        // The editor takes an event index, so row 0 opens event 1.
        if (row >= 0) OpenEventEditor(row + 1);
    }
    return 0;
}
