#pragma once
// The online message box (interface window 4), in which every failure of the online front end
// ends: a title, up to three lines of the online text that the message number or the last
// service error chooses, and OK.

#include <cstdint>
#include <string_view>

struct InterfaceEvent;

namespace online {

inline constexpr int32_t MessageBoxWindow = 4;
// The online text shown when a message has no text of its own.
inline constexpr int GeneralProblemText = 12;

// The online text number for a message number; with message 0 the service's error code chooses.
int OnlineMessageTextNumber(uint16_t messageNumber, uint32_t serviceErrorCode);

// Opens the box (or, when it is open, replaces its text and its return flag). With
// `returnToSetup` its OK closes every window and goes back to the multiplayer set-up. A `detail`
// (why it failed, in a few words) follows the message's text.
void ShowOnlineMessageBox(bool returnToSetup, uint16_t messageNumber, std::string_view detail);
void ShowOnlineMessageBox(bool returnToSetup, uint16_t messageNumber);
int32_t OnlineMessageBoxHandler(InterfaceEvent* event);
// The text the box shows (for the log and the tests).
const char* GetOnlineMessageBoxText();
bool IsOnlineMessageBoxOpen();

}  // namespace online
