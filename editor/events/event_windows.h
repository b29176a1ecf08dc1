// The events page (window 144) and the windows it opens: the event-file window (143), the event
// editor's hub (203), the condition window (204) and the action window (205). Their ids, the
// operations the page switch and the map press call, and what the windows share.
#pragma once

#include <cstdint>
#include <string>

#include "editor/events/event_rules.h"

struct InterfaceEvent;
class InterfaceSystem;
struct ScenarioEvent;
class MapSprite;

namespace event_windows {
inline constexpr int32_t Page = 144;
inline constexpr int32_t Files = 143;
inline constexpr int32_t Hub = 203;
inline constexpr int32_t Condition = 204;
inline constexpr int32_t Action = 205;
inline constexpr int32_t Backdrop = 112;
// Controls.
inline constexpr int32_t FileList = 9009;
inline constexpr int32_t EventList = 9010;
inline constexpr int32_t ChoiceList = 9014;
inline constexpr int32_t FileScroll = 6001;
inline constexpr int32_t EventScroll = 6003;
inline constexpr int32_t OpenFiles = 106;
inline constexpr int32_t EditEvent = 184;
inline constexpr int32_t TimeEntry = 3012;
inline constexpr int32_t AmountEntry = 3013;
inline constexpr int32_t MarkerEntry = 3014;
inline constexpr int32_t TextEntry = 3015;
inline constexpr int32_t DeleteButton = 99;
inline constexpr int32_t AddButton = 100;
inline constexpr int32_t CloseFiles = 82;
inline constexpr int32_t ConditionButton = 185;
inline constexpr int32_t FirstSlotButton = 186;  // 186-189: action slots 0-3
inline constexpr int32_t Close = 190;
inline constexpr int32_t Subject = 191;  // the condition's player in window 204
inline constexpr int32_t KindButton = 240;
inline constexpr int32_t FlagCursor = 241;
inline constexpr int32_t FlagToggle = 242;
inline constexpr int32_t TitleLabel = 12002;
inline constexpr int32_t CellLabel = 12004;
inline constexpr int32_t EntryLabel = 12007;
inline constexpr int32_t ListLabel = 12009;
inline constexpr int32_t NameLabel = 12013;
inline constexpr int32_t FlagLabel = 12027;
// The hub's captions: buttons 186-190 are the pile dialog's too, so their definitions carry the
// pile's captions and the hub writes its own over them when it opens.
inline constexpr int32_t SlotCaptionGroup = 231;
inline constexpr int32_t ButtonCaptionGroup = 249;
inline constexpr int32_t HubCloseCaption = 6;
// Layout.
// Every window slides in at x 150, over the bar's backdrop: further left the screen beside the
// minimap is not redrawn when a window closes.
inline constexpr int32_t X = 150;
inline constexpr int32_t HiddenY = 601;
inline constexpr int32_t ShownY = 452;
inline constexpr int32_t HubX = 150;
inline constexpr int32_t SlideMs = 400;
}  // namespace event_windows

// The text of a caption (interface text or string-table text); empty when there is none.
std::string EventCaptionText(InterfaceSystem& ui, Caption caption);
// Sets a label's text from a caption, leaving it as it is for an unchanged caption.
void ShowEventCaption(InterfaceSystem& ui, int32_t window, int32_t control, int32_t instance,
                      Caption caption);
void PlayEventSlideSound();
// The text of an entry read as a number (0 when not a number).
int32_t EventEntryNumber(InterfaceSystem& ui, int32_t window, int32_t control);
// The selected row of a list, 0 when none.
int32_t SelectedRowOrZero(InterfaceSystem& ui, int32_t window, int32_t control);

// The event being edited (1 .. count - 1), 0 when none.
ScenarioEvent* CurrentEditorEvent();

// The events page as the page switch opens it: its list filled, the first event shown.
void OpenEventsPage();
// Rebuilds list 9010 of window 144 or 143 with the events' texts.
void FillEventList(int32_t window);
// Shows event `row + 1` on the events page (its time or its cell); `fixedTexts` as after the
// event-file window.
void ShowEventsPageEvent(int32_t row);
// Enables button 184 when there is an event and shows the selected one.
void RefreshEventsPageSelection();

// The choice lists of windows 204 and 205, and what their rows stand for.
void FillChoiceList(InterfaceSystem& ui, int32_t window, ChoiceList list, int32_t value,
                    const std::string& heroName = {});
ChoiceRows CurrentChoiceRows();

void OpenEventConditionWindow();
int32_t HandleEventConditionWindow(InterfaceEvent* event);
void ShowEventAction();
int32_t HandleEventActionWindow(InterfaceEvent* event);

// Map markers of the events: the event's condition marker placed (or moved) at its cell, and
// removed; the action window's cell marker.
void PlaceEventMarker(int event);
void RemoveMapMarker(MapSprite*& marker);
void PlaceActionMarker(int cellX, int cellY);
