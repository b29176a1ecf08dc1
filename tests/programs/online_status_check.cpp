// A small program for the whole-program test of the online status window (see check_program.h):
// the game's own start-up, then the status window with the online text of the settings step. The
// settings file is then fetched from the loopback port given as the argument, where nothing
// listens, and the status line shows why the fetch failed; the program prints "fetch failed"
// then.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/frame_state.h"
#include "frame/settings/ini_file.h"
#include "online/settings/service_settings.h"
#include "online/texts/online_texts.h"
#include "online/texts/status_window.h"
#include "tests/programs/check_program.h"

namespace {

std::string g_port;
int g_ticks = 0;

void Say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    g_port = argc > 1 ? argv[1] : "1";
    platform::session::UdpTransportFactory udp;
    return tess_check::RunCheckProgram(
        {.name = "online_status_check", .transports = &udp, .closeScreen = true, .open = [] {
             OpenStatusWindow();
             SetStatusText(GetOnlineText(0));
             if (!IsStatusWindowOpen()) {
                 std::fprintf(stderr, "online_status_check: window 17 did not open\n");
                 return false;
             }
             Say("status open");
             // The fetch runs from the window's tick, once the first line has been on screen.
             if (InterfaceSystem* ui = GetInterfaceSystem()) {
                 ui->OpenWindow(60, 2000, 2000, 1, [](InterfaceEvent* event) {
                     if (event->code != ev::Tick || ++g_ticks != 40) return 0;
                     GetGameIni()->SetString("Ravelnet", "OrvIniFile",
                                             "http://127.0.0.1:" + g_port + "/svc/%s/%s.ini");
                     const online::ServiceSettingsOutcome outcome =
                         online::ReadOnlineServiceSettings("Ann Lee", "VTQ2");
                     SetStatusText(outcome.ok ? "fetched" : outcome.reason.c_str());
                     Say(outcome.ok ? "fetched" : "fetch failed");
                     return 0;
                 });
             }
             return true;
         }});
}
