// A small battle world for the keyboard's tests: a 64-cell map whose view shows 10 by 10 cells,
// the local side 0, the default key tables, the battle logic on and the game running.
#pragma once

#include "battlescreen/battle_screen_state.h"
#include "battlescreen/keys/key_map.h"
#include "battlescreen/screen/battle_screen.h"
#include "frame/clock/game_clock.h"
#include "frontend/menu/main_menu.h"
#include "interface/campaign_map_links.h"
#include "map/view/map_view.h"
#include "tests/world/world_builder.h"
#include "world/units/unit.h"

namespace keys_test {

struct KeysWorld {
    world_test::WorldBuilder world{64};

    KeysWorld() {
        ResetBattleScreenState();
        SetDefaultKeyTables(GetBattleScreenState().keyboard);
        SetBattleLogicActive(1);
        SetGameRunState(2);
        SetGameMode(0);
        SetGameSpeed(3);
        MapView* view = GetMapView();
        view->viewCellsWide = 10;
        view->viewCellsHigh = 10;
    }
    ~KeysWorld() {
        SetBattleLogicActive(0);
        ResetBattleScreenState();
    }
    Unit* Caster(const char* code, int side, int x, int y, int mana) {
        Unit* u = world.AddUnit(code, side, x, y);
        u->maxMana = 200;
        u->mana = static_cast<int16_t>(mana);
        return u;
    }
    BattleKeyboardState& Keyboard() { return GetBattleScreenState().keyboard; }
};

}  // namespace keys_test
