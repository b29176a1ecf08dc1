// A small program for the whole-program test of hero creation (see check_program.h): a creation
// opened over the front end's screen in place of the main menu. With "--setup" the creation is one
// made inside a game set-up (the set-up screen that opens it is not reached from here); its hero
// sheet's Accept then reports the hero on stderr instead of starting a game.
#include <cstdio>
#include <cstring>
#include <memory>

#include "heroes/creation/new_hero.h"
#include "heroes/sheet/hero_editor.h"
#include "tests/programs/check_program.h"

namespace {

bool ReportSheetAccepted() {
    const HeroRecord& hero = GetHeroEditorState().hero;
    std::fprintf(stderr, "sheet accepted: level %d, first skill %d, points %d\n", hero.level,
                 hero.skills[0].current, hero.improvementPoints);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool setupCreation = argc > 1 && std::strcmp(argv[1], "--setup") == 0;
    // The creation prepares an offline session only: the transport opens no socket.
    platform::session::UdpTransportFactory udp;
    return tess_check::RunCheckProgram(
        {.name = "hero_creation_check", .transports = &udp, .open = [&] {
             SetSheetGameStart(ReportSheetAccepted);
             OpenRaceChoice(0, setupCreation ? 1 : 0);
             // The creation's first help stays closed, so that the test's clicks reach the page.
             CloseScreenHelp();
             std::printf("race page\n");
             std::fflush(stdout);
             return true;
         }});
}
