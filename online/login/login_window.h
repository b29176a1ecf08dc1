#pragma once
// The first online windows: the mode choice (window 18: the secure or the open mode) and the
// login window (window 3: name, masked password, remember box, login, back, new account), and
// the first half of the login that the login button starts.

#include <cstdint>

struct InterfaceEvent;

namespace online {

inline constexpr int32_t ModeChoiceWindow = 18;
inline constexpr int32_t LoginWindow = 3;

void OpenModeChoice();
int32_t ModeChoiceHandler(InterfaceEvent* event);

void OpenLoginWindow();
int32_t LoginWindowHandler(InterfaceEvent* event);
void RefreshLoginButtons();
void ShowLoginFields(bool init);

// Reads the service settings, starts the service, finds a router and sends LOGIN; the answer
// continues the login. False, with the message shown and the status window closed, when a step
// fails.
bool BeginLogin();

}  // namespace online
