// A saved game loaded from the hero screens, where no battle runs: the per-battle objects are
// made for the saved map and rules first, the battle screen is entered, the battle is rebuilt
// from the content, and the control panel and the running state follow, so the player lands in
// the saved battle as after any other start.

#include <algorithm>

#include "audio/sound/sound_sets.h"
#include "graphics/display/display.h"
#include "heroes/archive/hero_archive.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/game_mode.h"
#include "records/hero_record.h"
#include "records/program_status.h"
#include "scenario/battle/battle_screen_steps.h"
#include "scenario/battle/battle_world.h"
#include "scenario/saved_games/saved_game_walk.h"
#include "scenario/saved_games/saved_games.h"
#include "world/heroes/hero_block.h"
#include "world/sides/local_side.h"
#include "world/sides/side_records.h"

namespace {

constexpr int32_t BlackoutPicture = 486;
// The bottom strip of the battle view: its picture and height.
constexpr int32_t BottomStripPicture = 85;
constexpr int32_t BottomStripHeight = 45;

void Blackout(uint8_t on) {
    if (Display* d = GetDisplay()) {
        d->SetBlackout(on);
        if (on != 0) d->SetBlackoutPicture(BlackoutPicture);
    }
}

// A loaded game always runs on a local session.
void OpenLocalSession() {
    NetSession* session = GetNetSession();
    if (session == nullptr) return;
    session->InitNetConnection(nullptr, 1);
    session->OpenNetSession("SinglePlayer", 1, DispatchNetMessage);
}

// The hero's items as the saved battle has them: the battle's first frame hands the current
// hero's items to its hero again, and the record from the hero archive may be older than the
// saved battle.
void TakeSavedHeroItems() {
    const PlayerHeroBlock* block = GetPlayerHeroBlock(LocalSide());
    if (block == nullptr) return;
    tess::bytes::ByteWriter out;
    for (const ItemRecord& item : block->items) WriteItemRecord(out, item);
    HeroRecordBytes& hero = GetCurrentHeroRecord();
    if (out.Size() != HeroItemSlotCount * ItemRecordSize) return;
    std::copy(out.Buffer().begin(), out.Buffer().end(), hero.begin() + hero_offset::Items);
}

// The screen width the battle was saved at, as far as the display shows it: as in any battle the
// display keeps its mode, and a view laid out wider than the screen would be drawn off its edges.
// A code that names no width leaves the setting as it is.
void TakeSavedResolution(uint16_t code) {
    int width = ResolutionWidth(code);
    if (width == 0) return;
    const Display* d = GetDisplay();
    const int screen = d != nullptr ? d->GetScreenWidth() : 0;
    if (screen > 0 && width > screen) {
        width = ResolutionWidth(0);
        for (uint16_t c = 1; c < 4; ++c) {
            if (ResolutionWidth(c) <= screen) width = ResolutionWidth(c);
        }
    }
    SetResolutionWidth(static_cast<uint16_t>(width));
}

bool Refuse(std::string& error, const std::string& why) {
    if (error.empty()) error = why;
    screensteps::LeaveBattleScreen();
    FreeBattleWorld(true);
    GetBattleState().gameInProgress = 0;
    Blackout(0);
    return false;
}

}  // namespace

bool EnterSavedBattle(const std::vector<uint8_t>& plain, const std::string& fileName,
                      std::string& error) {
    // The map's size and the rules that shape the world come from the file, which is checked
    // whole before anything is made.
    SavedGameWalk walk;
    if (!WalkSavedGame(plain.data(), plain.size(), fileName, walk, error)) return false;
    // The menus' kept channels make way for the battle's sounds, as at any battle start: left
    // loaded they would hold most of the channels for the whole battle.
    FreeSliderSound();
    FreeInterfaceSounds();
    BattleState& battle = GetBattleState();
    battle.gameInProgress = 0;
    battle.lastError.clear();
    SetGameState(0);
    screensteps::SetBattleLogicActive(0);
    Blackout(1);
    OpenLocalSession();

    // The world is made for the saved sides and rules; the content's load puts them back again
    // with the rest of the saved set-up, as it does for a load inside a running battle.
    ApplyGameState(walk.state);
    TakeSavedResolution(walk.header.resolution);
    if (!CreateBattleWorld(walk.state.mapWidth, walk.state.mapHeight, 1)) {
        return Refuse(error, fileName + ": the battle world could not be made" +
                                 (battle.lastError.empty() ? "" : ": " + battle.lastError));
    }
    screensteps::EnterBattleScreen();
    screensteps::SetGameRunState(0);
    if (!LoadSavedGameContent(plain, fileName, error)) return Refuse(error, fileName);

    MapView* view = GetMapView();
    if (view == nullptr) return Refuse(error, fileName + ": no map view");
    SetBattleAnimationScreenMode(0);
    view->bottomStrip = {BottomStripPicture, view->screenWidth, BottomStripHeight};
    if (!screensteps::CreateControlPanel()) return Refuse(error, fileName + ": no control panel");
    // The panel's page and commands for the selection the battle brought back.
    screensteps::RefreshCommandPanel(1);
    screensteps::BindHeroFunctionKeys();
    screensteps::SetBattleStartTimer(0, 0);
    TakeSavedHeroItems();
    battle.worldPrepared = 1;
    battle.gameInProgress = 1;
    SetGameState(1);
    screensteps::SetBattleLogicActive(1);
    screensteps::SetGameRunState(2);
    view->fullRedraw = 1;
    return true;
}
