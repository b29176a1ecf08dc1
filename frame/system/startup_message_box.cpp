/*
 * Shows the text through the current program instance's window system, or prints it as "caption:
 * body" when there is none.
 */
#include "frame/system/startup_message_box.h"

#include <cstdio>

#include "frame/system/program_instance.h"
#include "platform/window/window.h"

void ShowStartupMessageBox(const std::string& body, const std::string& caption) {
    tess::window::WindowSystem* windows = GetProgramWindows();
    if (windows) {
        windows->MessageBox(0, body, caption, tess::window::MB_OK);
    } else {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), body.c_str());
    }
}
