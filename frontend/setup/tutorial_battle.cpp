/*
 * Turns a checked scenario into a running battle. StartTutorialBattle opens a private session,
 * copies the settings into the set-up and battle rules, then makes the hero and fills the side
 * table before it loads the scenario. The order matters: the session yields the slot that links
 * the player to side 0, and the load yields the creation records that FindLocalKeep searches.
 * ShowKeepBesidePages then moves the first view with the arithmetic of TutorialViewOriginX, and
 * the starting resources and the blackout come last.
 */
#include "frontend/setup/tutorial_battle.h"

#include <algorithm>
#include <vector>

#include "audio/sound/sound_sets.h"
#include "dialogs/battle/tutorial_text_dialog.h"
#include "frontend/loading/loading_screen.h"
#include "frontend/menu/main_menu.h"
#include "frontend/setup/setup_state.h"
#include "frontend/slots/player_slots.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/creation/new_hero.h"
#include "map/view/map_view.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "records/game_rules.h"
#include "records/hero_record.h"
#include "records/loading_progress.h"
#include "records/options_record.h"
#include "records/saved_game_stream.h"
#include "scenario/battle/battle_world.h"
#include "scenario/campaign/campaign_flow.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/objects/alliance_table.h"
#include "world/objects/object_registry.h"
#include "world/sides/local_side.h"
#include "world/sides/side_records.h"
#include "world/sides/sides_state.h"
#include "world/sprites/map_sprite.h"
#include "worldmessages/object_creation.h"

namespace {

constexpr const char* TutorialHeroName = "Sirian";
constexpr const char* TutorialPlayerName = "Human Player";
constexpr int32_t TutorialBlackoutPicture = 486;
constexpr int32_t WaitCursor = 5;

// The races whose tutorial hero starts with trained skills, schools and every spell.
bool GetsTrainedHero(int race) {
    return race == 0 || race == 6 || race == 7 || race == 8;
}

// Builds the hero in the shared new-hero state, turns it into record bytes and copies these over
// the current hero record. The race is clamped only for the creation; GetsTrainedHero tests the
// value as given.
void MakeTutorialHero(int race) {
    InitNewHero();
    SetNewHeroRace(static_cast<int16_t>(std::clamp(race, 0, RaceCount - 1)));
    HeroRecord hero;
    GetNewHero(hero);
    hero.name = TutorialHeroName;
    const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
    // Bytes of another size leave the current hero record as it was, and the battle start carries
    // on.
    if (bytes.size() != HeroRecordSize) return;
    HeroRecordBytes& current = GetCurrentHeroRecord();
    std::copy(bytes.begin(), bytes.end(), current.begin());
    if (!GetsTrainedHero(race)) return;
    auto word = [&](size_t offset, uint16_t value) {
        tess::bytes::StoreU16(current.data() + offset, value);
    };
    // The offsets are byte positions in the record, and each value takes two bytes. The second
    // loop includes 180, so it writes 24 words, bytes 134 to 181.
    for (size_t offset : {98, 100, 102}) word(offset, 30);
    for (size_t offset = 134; offset <= 180; offset += 2) word(offset, 30);
    for (size_t offset : {194, 196, 198}) word(offset, 200);
    // Sets bytes 5020 to 5099, so the record has to be at least 5100 bytes long.
    std::fill_n(current.begin() + 5020, 80, uint8_t{1});
}

// The scenario's sides: each active one takes part, side 0 for the player on `localSlot`, the
// others for the computer.
void SetTutorialSides(const uint8_t* sideRecords, int localSlot) {
    GameSetupState& s = GetGameSetupState();
    SideResourcesState& sides = GetSidesState().resources;
    // Both tables start empty, so in the end only the local player and side 0 are linked; the
    // computer's sides keep -1 in playerOfSide.
    s.sideOfPlayer.fill(-1);
    s.playerOfSide.fill(-1);
    for (int side = 0; side < SideRecordCount; ++side) {
        SideRecord* r = GetSideRecord(side);
        if (r == nullptr) continue;
        // Each side is first reset to absent, so one that the scenario leaves out, or whose record
        // cannot be read, keeps none of these values from an earlier game.
        r->present = 0;
        r->race = 0;
        r->colour = 0;
        r->team = 0;
        r->startingLevel = 0;
        r->aiLevel = 2;
        if (side < SetupSlotCount) SetSlotKind(side, 0);
        SetSideComputerControlled(side, false);

        SideRecord scenario;
        // The block must hold SideRecordCount records back to back; with 44-byte records, side 2
        // starts at byte 88.
        tess::bytes::ByteReader reader(sideRecords + side * SideRecordSize, SideRecordSize);
        if (!scenario.Read(reader) || scenario.present == 0) continue;
        r->present = 1;
        // A race beyond the range becomes the last one, while a colour wraps round: 9 becomes 1.
        r->race = static_cast<uint16_t>(std::min<int>(scenario.race, RaceCount - 1));
        r->colour = static_cast<uint16_t>(scenario.colour % 8);
        r->team = scenario.team;
        r->startingLevel = scenario.startingLevel;
        r->aiLevel = 0;
        sides.names[static_cast<size_t>(side)] = TutorialPlayerName;
        const bool human = side == 0;
        // Kind 1 is a person and 2 the computer. A side beyond the set-up slots gets no kind but
        // still takes part.
        if (side < SetupSlotCount) SetSlotKind(side, human ? 1 : 2);
        SetSideComputerControlled(side, !human);
    }
    s.localPlayerIndex = static_cast<int16_t>(localSlot);
    s.localSessionSlot = localSlot;
    s.localSetupSlot = 0;
    // The index is the session slot, which the caller clamps to 0-6. With slot 3, sideOfPlayer[3]
    // becomes 0 and playerOfSide[0] becomes 3.
    s.sideOfPlayer[static_cast<size_t>(localSlot)] = 0;
    s.playerOfSide[0] = static_cast<int16_t>(localSlot);
    BuildAllianceTable();
}

// Where the player's keep stands: its code and its middle in map pixels. The scenario's buildings
// are made on the battle's first steps from the creation records the load left; one made already
// counts too.
bool FindLocalKeep(uint32_t& code, int& pixelX) {
    // The second-lowest byte of a code marks a keep: 0x12344B56 shifted right by 8 ends in 0x4B,
    // which is 'K'.
    auto isKeep = [](uint32_t c) { return ((c >> 8) & 0xFF) == 'K'; };
    const int side = LocalSide();
    // Creation records are searched first, so a keep still waiting to be made wins over one in the
    // registry. `code` and `pixelX` are written only when a keep is found.
    for (const auto& bytes : GetMessagesState().pendingObjects) {
        ObjectCreateRecord r;
        if (ReadObjectCreateRecord(bytes.data(), bytes.size(), r) && r.owner == side &&
            isKeep(r.code)) {
            code = r.code;
            pixelX = r.x;
            return true;
        }
    }
    ObjectRegistry* registry = GetObjectRegistry();
    // The side indexes sideHeads below, so one out of range has to end the search here.
    if (registry == nullptr || side < 0 || side >= SideCount) return false;
    for (WorldObject* o = registry->sideHeads[side]; o != nullptr; o = o->sideNext) {
        const Building* b = AsBuilding(o);
        if (b != nullptr && b->sprite != nullptr && isKeep(b->sprite->code)) {
            code = b->sprite->code;
            pixelX = b->sprite->pixelX;
            return true;
        }
    }
    return false;
}

}  // namespace

// With 32-pixel cells, a keep from 500 to 596 and a page at 560 give 596 + 8 - 560 = 44 pixels to
// clear, which rounds up to 2 cells: origin 10 becomes 12. Were the keep's left edge at 40, the
// move would stop at 40 / 32 = 1 cell.
int32_t TutorialViewOriginX(int32_t originX, int32_t keepLeft, int32_t keepRight, int32_t pageLeft,
                            int32_t maxOriginX) {
    constexpr int32_t Gap = 8;
    const int32_t over = keepRight + Gap - pageLeft;
    if (over <= 0) return originX;
    // Whole cells east, but never so far that the keep's left edge leaves the view.
    int32_t cells = (over + CellWidth - 1) / CellWidth;
    cells = std::min(cells, std::max(0, keepLeft / CellWidth));
    // The inner max keeps the upper bound from falling below 0 on a map narrower than the view;
    // std::clamp needs its bounds in order.
    return std::clamp(originX + cells, 0, std::max(0, maxOriginX));
}

void ShowKeepBesidePages() {
    MapView* view = GetMapView();
    uint32_t code = 0;
    int pixelX = 0;
    if (view == nullptr || !FindLocalKeep(code, pixelX)) return;
    // The keep's standing picture about its middle; without one, three cells wide.
    int left = -48, top = 0, right = 48, bottom = 0;
    const uint16_t slot = FindAnimation(code);
    if (slot == NoAnimationSlotFound || !GetAnimationFrameRect(slot, 0, left, top, right, bottom) ||
        right <= left) {
        // A failed read or an empty picture may have changed the edges, so the default width is
        // put back.
        left = -48;
        right = 48;
    }
    // Map pixels become screen pixels: with 32-pixel cells, viewX 16, originX 10 and a keep at
    // 640, the middle lies at 16 + 640 - 320 = 336.
    const int32_t middle = view->viewX + pixelX - view->originX * CellWidth;
    const int32_t origin = TutorialViewOriginX(view->originX, middle + left, middle + right,
                                               TutorialPagePlace(view->screenWidth).x,
                                               view->mapWidth - view->viewCellsWide - 1);
    if (origin == view->originX) return;
    Display* d = GetDisplay();
    if (d != nullptr) d->LockDisplay(1);
    // Both origins get the same column, so no older pending one remains. The early returns come
    // before the lock, which keeps the lock and unlock calls paired.
    view->originX = view->pendingOriginX = origin;
    view->fullRedraw = 1;
    if (d != nullptr) d->LockDisplay(0);
}

// Resolution 3 asks for 1600 pixels; on a 1366-pixel screen the loop settles on 1280. The current
// width, kept for an index of 4 or more, is cut down in the same way.
uint16_t TutorialBattleWidth(uint16_t resolution, int32_t screenWidth) {
    static constexpr uint16_t Widths[4] = {800, 1024, 1280, 1600};
    uint16_t width = GetResolutionWidth();
    if (resolution < 4) width = Widths[resolution];
    // The display keeps its mode for the battle, as in a skirmish: a view and a panel laid out
    // for a wider screen than the one shown would be drawn off its edges and never redrawn.
    if (screenWidth > 0 && width > screenWidth) {
        // The smallest width is the starting point, so a screen below 800 still gets 800. The
        // table ascends, so the last width that fits is the widest.
        width = Widths[0];
        for (uint16_t w : Widths)
            if (w <= screenWidth) width = w;
    }
    return width;
}

bool StartTutorialBattle(const std::string& scenarioPath, const uint8_t* settings,
                         const std::string& scenarioText, const uint8_t* sideRecords) {
    if (settings == nullptr || sideRecords == nullptr) return false;
    // The battle finds the scenario by its name in the tutorial folder (game mode 3): the path
    // the caller read is that same file.
    (void)scenarioPath;
    BattleState& battle = GetBattleState();

    // A single-player session of its own: what is posted runs only here.
    int localSlot = 0;
    if (NetSession* session = GetNetSession()) {
        session->InitNetConnection(nullptr, 1);
        session->SetLocalPlayerName(TutorialHeroName);
        session->OpenNetSession("Single", 6, DispatchNetMessage);
        NetSleep(500);
        // A negative slot becomes 0, the same slot as when there is no session at all. The result
        // later indexes sideOfPlayer.
        localSlot = std::clamp<int>(session->GetLocalPlayerSlot(), 0, 6);
    }

    GameSetupState& s = GetGameSetupState();
    // The set-up keeps the whole settings block and the battle only its first GameRulesSize bytes,
    // so `settings` has to cover both sizes.
    std::copy_n(settings, GameRulesBlockSize, s.setupRules.bytes.begin());
    std::copy_n(settings, GameRulesSize, GetBattleGameRules().begin());
    std::copy_n(settings, GameRulesSize, battle.setupRules.begin());
    Display* d = GetDisplay();
    // Without a display the screen width is passed as 0, which leaves the chosen width uncut.
    SetResolutionWidth(TutorialBattleWidth(GetProgramOptions().options.resolution,
                                           d != nullptr ? d->GetScreenWidth() : 0));

    ResetHeroBlocks();
    // The word at byte 2 of side 0's record is its race, so the hero matches the player's side.
    MakeTutorialHero(static_cast<int>(tess::bytes::LoadU16(sideRecords + 2)));
    SetTutorialSides(sideRecords, localSlot);

    MessagesState& messages = GetMessagesState();
    std::fill(std::begin(messages.playerSyncFlags), std::end(messages.playerSyncFlags), 0);
    if (d != nullptr) d->SetMouseCursor(WaitCursor);
    ShowLoadingScreen(0);
    SetLoadingProgress(0);
    FreeSliderSound();
    FreeInterfaceSounds();

    // A failed load returns before the view, the resources and the blackout are touched; the
    // session, the sides and the loading screen have changed by then.
    if (!StartScenarioGame(scenarioText)) return false;
    ShowKeepBesidePages();
    for (int side = 0; side < SideRecordCount; ++side) {
        if (SideRecord* r = GetSideRecord(side)) SetStartingResources(*r, side);
    }
    if (d != nullptr) {
        // The picture is chosen before the blackout goes on, and three frames are presented with
        // it before the caller gets control back.
        d->SetBlackoutPicture(TutorialBlackoutPicture);
        d->SetBlackout(1);
        for (int i = 0; i < 3; ++i) {
            d->PresentFrame(1, 1, 1, 0);
            NetSleep(10);
        }
    }
    return true;
}
