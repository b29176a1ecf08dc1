// A small program for the whole-program test of the multiplayer screens and the pre-game set-up
// (see check_program.h): in place of the hero roster that leads there (not part of the program
// yet), a hero named "Host" made current and the connection screen opened. Everything after that
// is the game's own, driven by real mouse and keyboard input. The session's sockets are bound to
// the loopback address.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "frontend/multiplayer/multiplayer_screens.h"
#include "heroes/archive/hero_archive.h"
#include "records/hero_record.h"
#include "tests/programs/check_program.h"

namespace {

// A hero named "Host" made current, and the connection screen opened.
bool OpenConnectionScreen() {
    HeroRecord hero;
    hero.name = "Host";
    hero.level = 3;
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    if (bytes.size() == HeroRecordSize) {
        std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    }
    if (!EnterMultiplayerSetup(0, 0)) {
        std::fprintf(stderr, "setup_screen_check: the connection screen did not open\n");
        return false;
    }
    // The first help stays closed, so that the test's clicks reach the screen.
    CloseScreenHelp();
    std::printf("connection screen\n");
    std::fflush(stdout);
    return true;
}

}  // namespace

int main() {
    platform::session::UdpTransportFactory udp(platform::session::LoopbackAddress());
    return tess_check::RunCheckProgram(
        {.name = "setup_screen_check", .transports = &udp, .open = OpenConnectionScreen});
}
