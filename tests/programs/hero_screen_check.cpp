// A small program for the whole-program test of the hero and army screen (see check_program.h):
// the screen opened over the front end in place of the main menu (the hero roster that leads to a
// battle is not part of the program yet) on a stored hero with retinue units, a hall of the
// fallen and candidates from a battle. "--army" opens the army page with 30 points, otherwise the
// retinue page opens. When the screen is left for the main menu, the program says so.
#include <cstdio>
#include <cstring>
#include <memory>

#include "heroes/archive/hero_archive.h"
#include "heroes/hero_screen/hero_screen.h"
#include "heroes/retinue/retinue_collect.h"
#include "platform/bytes/bytes.h"
#include "records/front_end_returns.h"
#include "scenario/game_data.h"
#include "tests/programs/check_program.h"
#include "world/units/unit.h"

namespace {

namespace ur = unit_record;

UnitRecord Record(const char* name, int level) {
    UnitRecord r;
    r.SetI16(ur::ArmyTypeIndex, 0);
    r.SetI16(ur::Rank, static_cast<int16_t>(level));
    r.SetI16(ur::CombatValue, static_cast<int16_t>(10 + level));
    r.SetName(name);
    return r;
}

// A hero with two retinue units, three fallen ones and a candidate waiting below.
void PrepareHero() {
    HeroRecord h;
    h.name = "Ann";
    h.race = 0;
    h.raceGroup = 0;
    h.level = 6;
    h.skills[5] = {20, 20, 20};
    const char* names[] = {"Bran", "Cael"};
    for (int i = 0; i < 2; ++i) {
        RetinueEntry& e = h.retinue[static_cast<size_t>(i)];
        e.inUse = 1;
        e.battlesSurvived = 2;
        e.unitCode = tess::bytes::FourCC("AHBX");
        const UnitRecord r = Record(names[i], 2 + i);
        std::copy(r.bytes.begin(), r.bytes.end(), e.unit.begin());
    }
    for (FallenRetinueEntry& f : h.fallen) f = EmptyFallenEntry();
    const char* fallen[] = {"Dara", "Eamon", "Fial"};
    for (int i = 0; i < 3; ++i) {
        FallenRetinueEntry& f = h.fallen[static_cast<size_t>(i)];
        f.used = 1;
        f.battlefield = "Greenfield";
        f.unitCode = tess::bytes::FourCC("AHBX");
        const UnitRecord r = Record(fallen[i], 3 * i);
        std::copy(r.bytes.begin(), r.bytes.end(), f.unit.begin());
    }
    const std::vector<uint8_t> bytes = HeroRecordToBytes(h);
    std::copy(bytes.begin(), bytes.end(), GetCurrentHeroRecord().begin());
    StoreNewHero(GetCurrentHeroRecord());
    ClearCollectedUnits(GetCollectedUnits());
    GetCollectedUnits()[0] = Record("Recruit", 1);
}

// The front end's way back to the main menu, reported on standard error once the screen has
// closed on its way there.
void (*enterMainMenu)() = nullptr;
void ReportDoneThenEnterMainMenu() {
    if (!IsHeroScreenOpen()) std::fprintf(stderr, "hero screen done\n");
    if (enterMainMenu) enterMainMenu();
}

}  // namespace

int main(int argc, char** argv) {
    const bool army = argc > 1 && std::strcmp(argv[1], "--army") == 0;
    // The screen prepares an offline session only: the transport opens no socket.
    platform::session::UdpTransportFactory udp;
    return tess_check::RunCheckProgram(
        {.name = "hero_screen_check", .transports = &udp, .open = [&] {
             // The army types behind the offers and prices, as the set-up's battle start has
             // them.
             if (LoadGameData() != 1) std::fprintf(stderr, "hero_screen_check: no game data\n");
             PrepareHero();
             if (!OpenHeroScreen(army ? 1 : 0, army ? 30 : 0)) {
                 std::fprintf(stderr, "hero_screen_check: the screen did not open\n");
                 return false;
             }
             // The screen's first help stays closed, so that the test's clicks reach it.
             CloseScreenHelp();
             FrontEndReturns& returns = GetFrontEndReturns();
             enterMainMenu = returns.enterMainMenu;
             returns.enterMainMenu = ReportDoneThenEnterMainMenu;
             std::fprintf(stderr, "hero screen open\n");
             return true;
         }});
}
