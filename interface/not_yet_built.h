// Operations of the interface framework and dialogs that are not built yet, with minimal bodies
// in not_yet_built.cpp until they are.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window/window.h"

class Display;
class InterfaceSystem;
using BackgroundCallback = void (*)();
using InterfacePaintCallback = void (*)();
using ScreenHandler = void (*)();

bool CreateInterfaceSystem();
InterfaceSystem* GetInterfaceSystem();
void DeleteInterfaceSystem();
void SetInterfaceLanguageFolder(InterfaceSystem* interface, const std::string& folder);
// Loads the interface file and starts the interface's 50 ms window timer (id 1).
bool InitInterfaceSystem(InterfaceSystem* interface, const char* interfaceFile, Display* display,
                         InterfacePaintCallback paintHook);
void SetBackgroundCallback(InterfaceSystem* interface, BackgroundCallback callback);
// The interface's handling of window messages; what it does not use goes to the default window
// procedure.
tess::window::LResult InterfaceInput(tess::window::WindowHandle window, uint32_t message,
                                     tess::window::WParam wParam, tess::window::LParam lParam,
                                     InterfaceSystem* interface);
void DefineFontFallback(InterfaceSystem* interface, int16_t font, int16_t smallerFont);
void ShutdownInterfaceSystem(InterfaceSystem* interface);
void OpenScreen(int16_t screen, ScreenHandler handler);
void FrontEndScreenHandler();
void InterfacePaintHook();
void LoadSpellTexts();
void LoadOptionsDialogTexts();
// TooltipLevel: 0, 1 or 2.
void SetTooltipLevel(uint16_t level);

// Dialog windows of the interface file: the waiting window and the message window of the
// network game use them.
using WindowEventFunction = int (*)(int event, int control);
void OpenWindow(int window, int x, int y, int textId, WindowEventFunction eventFunction);
void CloseWindow(int window);
void SetControlText(int window, int control, int index, const char* text);
// An offset of 4000, 4000 hides the picture.
void SetControlPictureOffset(int window, int control, int index, int x, int y);
void SetControlState(int window, int control, int state);
