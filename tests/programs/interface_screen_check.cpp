// A small program for the whole-program interface test (see check_program.h): the game's own
// start-up (window, display, archives, interface file, fonts, the 50 ms interface timer), then the
// test page of the interface file (window 1) in the middle of the screen. Each time the page's
// button reports a click (mouse or hot key) it prints "clicked 503"; its help button (266) opens
// the screen help of screen 0 and prints "help open", and "help closed" follows when the overlay
// went away; the key "f" fades the page out over 800 ms ("fading"). With "--blank" it leaves the
// test page closed (the same screen without the page).
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "tests/programs/check_program.h"

namespace {

// The sample interface's test page (SampleTestPageWindow of the sample).
constexpr int32_t TestPage = 60;
constexpr int32_t TestButton = 503;
// Where the page (400 x 200) opens on the 800 x 600 screen, and the depth of its layers.
constexpr int32_t PageX = 200;
constexpr int32_t PageY = 150;
constexpr int32_t PageDepth = 100;

bool g_helpShown = false;

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int32_t OnTestPageEvent(InterfaceEvent* event) {
    InterfaceSystem* ui = GetInterfaceSystem();
    if (event->code == ev::Click && event->controlId == TestButton) {
        std::printf("clicked %d\n", TestButton);
        std::fflush(stdout);
    } else if (event->code == ev::Click && event->controlId == ScreenHelpButton) {
        ShowScreenHelp(0, 1);
        g_helpShown = ui && ui->IsWindowOpen(ScreenHelpWindow);
        if (g_helpShown) Say("help open");
    } else if (event->code == ev::Tick && g_helpShown && ui &&
               !ui->IsWindowOpen(ScreenHelpWindow)) {
        g_helpShown = false;
        Say("help closed");
    } else if (event->code == ev::Key && event->controlId == 'f' && ui) {
        ui->HideWindow(TestPage, 1, 800, false);
        Say("fading");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const bool openPage = !(argc > 1 && std::strcmp(argv[1], "--blank") == 0);
    // No network game is started here: the transport opens no socket.
    platform::session::UdpTransportFactory udp;
    // The page stands alone: the main menu, its first help and the front end's screen it opened
    // go, so that no screen handler chooses the cursor under the page.
    return tess_check::RunCheckProgram(
        {.name = "interface_screen_check", .transports = &udp, .closeScreen = true, .open = [&] {
             if (!openPage) return true;
             // Buttons open unreachable; the page's owner makes its button answer.
             InterfaceSystem* ui = GetInterfaceSystem();
             if (!ui || !ui->OpenWindow(TestPage, PageX, PageY, PageDepth, OnTestPageEvent) ||
                 !ui->SetControlState(TestPage, TestButton, 0, state::Normal) ||
                 !ui->SetControlState(TestPage, ScreenHelpButton, 0, state::Normal)) {
                 std::fprintf(stderr, "interface_screen_check: window %d did not open\n", TestPage);
                 return false;
             }
             return true;
         }});
}
