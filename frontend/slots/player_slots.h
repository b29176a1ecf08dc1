// The six player slots of the pre-game set-up: who plays each (open, a person, the computer,
// closed), the start condition, and the slot messages 3000, 3036, 3041 and 3011 that keep every
// machine's slot table the same. Every change goes to all machines with local execution, so the
// sender's own table changes through the same handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/setup/setup_records.h"
#include "interface/interface_types.h"

struct NetMessageHeader;

inline constexpr int32_t SlotPanelWindowFirst = 162;
inline constexpr int32_t ExpelledNoticeWindow = 169;
inline constexpr int32_t ExpelConfirmWindow = 170;
inline constexpr int32_t ConnectionLostWindow = 172;
inline constexpr int32_t SetupWindowId = 253;
inline constexpr int32_t TextPopupWindowId = 304;

// Controls of a slot panel, and the set-up page's controls the panels use.
namespace slotctl {
inline constexpr int32_t Race = 123;
inline constexpr int32_t Option = 124;
inline constexpr int32_t Ready = 125;
inline constexpr int32_t Team4 = 126;
inline constexpr int32_t Team5 = 127;
inline constexpr int32_t Player = 128;
inline constexpr int32_t Banner = 21029;
inline constexpr int32_t Start = 220;
inline constexpr int32_t Leave = 221;
inline constexpr int32_t Help = 12033;
inline constexpr int32_t ChatEntry = 3010;
}  // namespace slotctl

// String table texts.
inline constexpr int32_t StringPlayerLeft = 237;
inline constexpr int32_t StringOwnSlotChanged = 845;
inline constexpr int32_t StringOtherSlotChanged = 846;

// IsComputerSlot: records/game_setup_record.h (included through setup_records.h).
bool IsSlotTaken(int slot);
void SetSlotKind(int slot, int kind);
int32_t GetSlotComputerLevel(int slot);
// Whether the slots allow a start. With `ownMarkSet`, the host's own ready mark counts as set:
// the host marks itself ready only once everything else allows the start.
bool CanStartSetupGame(bool ownMarkSet = false);
// What keeps the slots from a start, in the order the start condition looks at it; None when
// they allow it.
enum class SetupStartRefusal { None, MapMissing, NoOwnSlot, NotReady, NoOpponent, OneTeam };
SetupStartRefusal WhyNoSetupStart(bool ownMarkSet = false);
// The help line of a slot panel's control under the pointer (the setup page's three-line label).
void ShowSlotHelp(int32_t control, int slot);
void ResetSlotKinds();
// Tells the players of a host change (a chat line of string `stringId`, none when -1) and
// releases every person's ready mark. Nothing in single-player.
void AnnounceSetupChange(int32_t stringId, uint8_t flag);

void SendSlotChange(const SlotChangeMessage& m);
// The hero level this machine's player sends for its own slot.
int32_t OwnHeroLevel();

void HandleSlotChange(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleSlotRequest(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandleSlotRequestRefused(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void HandlePlayerExpelled(const NetMessageHeader& header, const uint8_t* payload, size_t size);
void InstallSlotMessageHandlers();

// Sends a request for an open slot on behalf of this machine's player.
void RequestSlot(int slot);
// Sends the chat entry's line and empties the entry.
void SendSetupChatFromEntry();
// Sends a chat line of text `text`.
void SendSetupChatLine(const std::string& text, uint16_t flags);
// Leaves the set-up after being expelled or losing the host: closes the session and the screen
// and shows a notice window.
void LeaveSetupWithNotice(int32_t window);

// The slot panels (windows 162-167).
void BuildSlotPanels(int count);
// Shows a slot as its record and kind say, updating the record's owner, name and the local slot.
void RefreshSlotPanel(int slot, const std::string& name);
void RefreshAllSlotPanels();
void CloseSlotPanels();
// Shows a slot's banner and the captions of its race and option buttons and ready mark.
void ShowSlotLook(int slot);
// The local person's own panel while its slot is ready (locked) or not.
void ShowOwnReadyControls(bool ready);
// Enables Start as the slots allow; on a network host a failing start condition also releases
// the local ready mark.
void UpdateStartButton();
int32_t SlotPanelEvent(int slot, InterfaceEvent* event);
void HandleSlotPanelClick(int32_t control, int slot, int32_t x, int32_t y);
// Pop-up menus of the panels, and what each line means.
std::vector<std::string> RaceMenuLines();
std::vector<std::string> PlayerMenuLines(int slot);
void OnRaceChosen(int32_t line, int slot);
// The player menu's line that makes `slot` a computer player of `level`; -1 when the menu does
// not offer that level.
int32_t PlayerMenuLineOfLevel(int slot, int32_t level);
void OnSlotOptionChosen(int32_t line, int slot);
void OnSlotKindChosen(int32_t line, int slot);
// The expel confirmation (window 170): `expel` false cancels.
void ExpelPlayerChoice(bool expel);
