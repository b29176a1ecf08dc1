/*
 * Drives three battle popups: a menu of rows, a grid of settings and a table of network links. The
 * handlers of the first two turn a pointer position into a row or cell index, and drawing uses the
 * same index, so hit tests and text positions must change together. Presses only mark; the action
 * runs on release. Menu and settings replace each other by closing the active dialog and
 * installing a new one. A chosen setting takes effect at once in the shared program options and is
 * written out when the grid closes. The cell labels must be loaded before the grid is drawn.
 */
#include "dialogs/battle/battle_menus.h"

#include <cstdio>
#include <cstring>

#include "audio/music/music.h"
#include "audio/sound/positional_sound.h"
#include "dialogs/battle/dialog_battle_calls.h"
#include "dialogs/battle/dialog_panel_calls.h"
#include "dialogs/battle/load_game_dialog.h"
#include "dialogs/battle/message_dialogs.h"
#include "dialogs/battle/objectives_message.h"
#include "dialogs/front_end_links.h"
#include "dialogs/help/object_help.h"
#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "graphics/display/display.h"
#include "graphics/sprites/animation_set.h"
#include "interface/campaign_map_links.h"
#include "interface/interface_system.h"
#include "interface/windows/window_calls.h"
#include "map/map_operations.h"
#include "map/view/map_view.h"
#include "map/view/view_geometry.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "records/game_mode.h"
#include "records/options_record.h"
#include "records/player_sides.h"
#include "records/tooltip_level.h"
#include "scenario/outcome/battle_outcome.h"
#include "scenario/saved_games/saved_games.h"
#include "soundevents/ambience/ambience.h"
#include "world/sides/side_records.h"

namespace {

constexpr int32_t RowLabels[GameMenuDialog::RowCount] = {306, 307, 317, 319, 320, 312, 321};

// Guards the menu rows that load, save, pause, leave or quit: once the battle outcome is shown, a
// release on them does nothing but redraw.
bool Undecided() {
    return IsBattleOutcomeShown() == 0;
}

// Ownership moves to the map view here, so the caller keeps no pointer to the dialog.
void Install(std::unique_ptr<PopupDialog> dialog) {
    SetMapCursorObject(GetMapView(), std::move(dialog));
}

}  // namespace

// --- the menu ----------------------------------------------------------------------------------

GameMenuDialog::GameMenuDialog() : PopupDialog(400, 431, -1, -1) {
    // Each pair is a left and top position. With the dialog 400 wide, the right edges come to
    // 1424, 1224, 1024 and 780.
    static constexpr DialogPlace Places[4] = {{1024, 350}, {824, 195}, {624, 95}, {380, 12}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    kind = dialogkind::GameMenu;
    frameAnim = DialogAnimation("EMDG");
    closeAnim = DialogAnimation("EMDC");
    // Asked once per menu; RowGreyed reads this copy on each move and redraw instead of looking
    // for the file again.
    savedGameExists = SavedGameExists() ? 1 : 0;
}

// Row bands are 30 pixels high at a pitch of 37: row 0 takes dy 85 to 114, row 1 takes 122 to 151,
// and the 7 pixels between them belong to no row. Across, dx runs from 63 to 324.
int16_t GameMenuDialog::RowAt(int32_t px, int32_t py) const {
    const int32_t dx = px - x, dy = py - y;
    if (dx <= 62 || dx >= 325) return -1;
    for (int16_t i = 0; i < RowCount; ++i)
        if (dy > 84 + 37 * i && dy < 115 + 37 * i) return i;
    return -1;
}

// Rows 3, 5 and 6 fall to the default and are never greyed. Callers must ask this themselves, as
// RowAt also returns greyed rows.
bool GameMenuDialog::RowGreyed(int row) const {
    const uint16_t mode = GetGameMode();
    const bool fixedLevel = GetProgramOptions().advanced.fixedHeroLevelOn != 0;
    switch (row) {
        case 0:
            return mode == 1 || mode == 3 || fixedLevel || !savedGameExists;
        case 1:
            return mode == 1 || mode == 3 || fixedLevel;
        case 2:
            return mode == 1;
        case 4:
            return mode == 3;
        default:
            return false;
    }
}

bool GameMenuDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    close.Move(*this, *event);
    // The close button is tested first, so a point on it never lights a row as well.
    int16_t row = close.Over(*this, event->x, event->y) ? -1 : RowAt(event->x, event->y);
    if (row >= 0 && RowGreyed(row)) row = -1;
    // A redraw is asked for only when the row changes, not on each pixel of movement.
    if (row != hoverRow) {
        hoverRow = row;
        Invalidate();
    }
    return false;
}

bool GameMenuDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Press(*this, *event)) return true;
    if (!Contains(event->x, event->y)) return false;
    // Set for a press anywhere in the dialog, on a row or not; the row's own action waits for
    // OnButtonUp.
    close.pointerDown = 1;
    const int16_t row = RowAt(event->x, event->y);
    if (row >= 0 && !RowGreyed(row)) {
        changed = 1;
        panelcalls::RefreshCommandPanel(1);
    }
    return true;
}

bool GameMenuDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Release(*this, *event)) return true;
    // The row is taken from where the button is released, not from where it was pressed. A greyed
    // row becomes -1 and ends in the default case.
    int16_t row = RowAt(event->x, event->y);
    if (row >= 0 && RowGreyed(row)) row = -1;
    const bool inside = Contains(event->x, event->y);
    switch (row) {
        case 0:
            if (!Undecided()) break;
            CloseActiveDialog();
            OpenLoadGameDialog(true);
            return true;
        case 1: {
            if (!Undecided()) break;
            CloseActiveDialog();
            // The view is drawn once with the menu already closed, before the save begins.
            RenderMapView(GetMapView(), 0, -1, -1, -1, -1);
            // Must be read before SaveGame, which would make the answer true for a first save too.
            // The message is 305 on failure, 853 when a save was already there and 304 for a new
            // one.
            const bool existed = SavedGameExists();
            const bool saved = SaveGame();
            SetScreenMessageText(DialogString(!saved ? 305 : existed ? 853 : 304).c_str(), -1);
            ShowScreenMessage(2, 3, -1, -1);
            return true;
        }
        case 2:
            if (!Undecided()) break;
            CloseActiveDialog();
            battlecalls::TogglePause(1);
            return true;
        // Options and objectives do not ask Undecided, so they still open once the outcome is
        // shown.
        case 3:
            CloseActiveDialog();
            Install(std::make_unique<GameOptionsDialog>());
            return true;
        case 4:
            ShowBattleMessageDialog();
            return true;
        case 5:
        case 6:
            if (!Undecided()) break;
            // From here on only the local `row` is used and no member, because closing may end
            // this object.
            CloseActiveDialog();
            OpenConfirmDialog(row == 5 ? ConfirmDialog::LeaveBattle : ConfirmDialog::QuitProgram);
            return true;
        default:
            break;
    }
    // Reached when no row acted, including a guarded row after the outcome. The release counts as
    // handled only if it fell inside the dialog.
    Invalidate();
    return inside;
}

bool GameMenuDialog::OnTick(InterfaceEvent* event) {
    return event ? SharedDialogTick(*this, *event, nextRefresh) : false;
}

bool GameMenuDialog::OnKey(InterfaceEvent* event) {
    return CloseOnEscape(event);
}

bool GameMenuDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    const int16_t row = RowAt(event->x, event->y);
    // A greyed row keeps the plain inside cursor, matching OnPointerMove, which does not light it
    // either.
    const bool live = close.Over(*this, event->x, event->y) || (row >= 0 && !RowGreyed(row));
    if (Display* d = GetDisplay()) d->SetMouseCursor(live ? DialogCursorLive : DialogCursorInside);
    return true;
}

void GameMenuDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, close.look, x + close.dx, y + close.dy, cx, cy, cw, ch);
    Display* d = GetDisplay();
    if (!d) return;
    d->SetClipRect(cx, cy, cw, ch);
    d->DrawTextCentered(19, x + 193, y + 64, DialogString(316).c_str());
    // Row 2 has two texts: 318 while the game speed is 0, otherwise 317 from the table.
    auto label = [](int row) {
        return DialogString(row == 2 && GetGameSpeed() == 0 ? 318 : RowLabels[row]);
    };
    // The text tops follow the same pitch of 37 as RowAt: row 0 is written at 93, inside its band
    // of 85 to 114.
    for (int row = 0; row < RowCount; ++row)
        d->DrawTextCentered(RowGreyed(row) ? 7 : 5, x + 193, y + 93 + 37 * row, label(row).c_str());
    // The hovered row is written a second time over its normal text in font 6. OnPointerMove never
    // stores a greyed row here.
    if (hoverRow >= 0 && hoverRow < RowCount)
        d->DrawTextCentered(6, x + 193, y + 93 + 37 * hoverRow, label(hoverRow).c_str());
    d->SetClipRect(0, 0, 0, 0);
}

// --- the options -------------------------------------------------------------------------------

namespace {

// One table shared by all options dialogs. Its strings are empty until LoadOptionsDialogTexts
// fills them.
std::array<std::string, GameOptionsDialog::CellCount>& Labels() {
    static std::array<std::string, GameOptionsDialog::CellCount> labels;
    return labels;
}

// False without a display as well, which is why the labels must be built after the display exists:
// built earlier, the brightness cells would keep "-".
bool DisplayHasGamma() {
    const Display* d = GetDisplay();
    return d && d->HasGammaControl();
}

}  // namespace

const std::array<std::string, GameOptionsDialog::CellCount>& OptionLabels() {
    return Labels();
}

// The cell labels: built once at start-up, after the display exists.
void LoadOptionsDialogTexts() {
    // Three rows of five string numbers for cells 0 to 14. The second and third rows, sound and
    // music, use the same five strings.
    static constexpr int32_t Strings[] = {328, 329, 330, 331, 332, 333, 334, 330,
                                          335, 336, 333, 334, 330, 335, 336};
    auto& labels = Labels();
    // Labels are cut to nine bytes to suit the narrow cells; a shorter or empty string passes
    // unchanged.
    for (int i = 0; i < 15; ++i) labels[i] = DialogString(Strings[i]).substr(0, 9);
    const bool gamma = DisplayHasGamma();
    // Cells 15 to 19 read 1 to 5, while the stored brightness runs from 0 to 4.
    for (int i = 0; i < 5; ++i) labels[15 + i] = gamma ? std::to_string(i + 1) : "-";
    labels[20] = DialogString(294).substr(0, 9);
    labels[21] = DialogString(337).substr(0, 9);
    labels[22] = DialogString(338).substr(0, 9);
}

uint16_t GammaRampValue(int32_t level) {
    return BrightnessGammaLevel(level);
}

// Cells 0 to 19 fill four rows of five; 20 to 22 sit in the three middle columns of the last row.
// Cell 13 gives column 3, row 2, so (225, 212); cell 21 gives (164, 335). There is no range check:
// callers pass 0 to 22.
void GameOptionsDialog::CellCorner(int cell, int32_t& cx, int32_t& cy) {
    static constexpr int32_t Columns[5] = {42, 103, 164, 225, 286};
    static constexpr int32_t Rows[5] = {92, 154, 212, 273, 335};
    if (cell >= 20) {
        cx = Columns[cell - 20 + 1];
        cy = Rows[4];
    } else {
        cx = Columns[cell % 5];
        cy = Rows[cell / 5];
    }
}

GameOptionsDialog::GameOptionsDialog() : PopupDialog(400, 431, -1, -1) {
    static constexpr DialogPlace Places[4] = {{1024, 350}, {824, 195}, {624, 95}, {380, 12}};
    const DialogPlace p = PlaceByScreenWidth(DialogScreenWidth(), Places);
    x = p.x;
    y = p.y;
    kind = dialogkind::GameOptions;
    frameAnim = DialogAnimation("EMDO");
    closeAnim = DialogAnimation("EMDC");
    // With language index 0 the hovered cell changes font; with another language both fonts are 2,
    // so hovering does not alter the text.
    const bool firstLanguage = GetFrameState().commandLine.languageIndex == 0;
    hoverFont = firstLanguage ? 6 : 2;
    normalFont = firstLanguage ? 5 : 2;
}

// Runs however the dialog ends, so the info box is also refreshed when something other than
// CloseOptions removes it.
GameOptionsDialog::~GameOptionsDialog() {
    InvalidateInfoBox();
}

// Cell 0 takes dx 43 to 101 and dy 93 to 108. Columns are at least 61 apart and rows at least 58,
// so cells cannot overlap and the first match is the only one.
int16_t GameOptionsDialog::CellAt(int32_t px, int32_t py) const {
    const int32_t dx = px - x, dy = py - y;
    for (int16_t c = 0; c < CellCount; ++c) {
        int32_t cx = 0, cy = 0;
        CellCorner(c, cx, cy);
        if (cx < dx && dx < cx + 60 && cy < dy && dy < cy + 17) return c;
    }
    return -1;
}

std::array<int16_t, 5> GameOptionsDialog::CurrentCells() {
    const OptionsRecord& o = GetProgramOptions().options;
    // A value outside its row's cells (a changed "Options.dat") frames no cell.
    auto inRange = [](int32_t v, int32_t lo, int32_t hi, int32_t cell) -> int16_t {
        return v >= lo && v <= hi ? static_cast<int16_t>(cell) : -1;
    };
    // Volume is matched by bands rather than exact values: 0 is cell 5, 1 to 30 cell 6, 31 to 60
    // cell 7, 61 to 90 cell 8, and more is cell 9. A stored 45 thus frames cell 7. The values
    // written by Choose fall back into their own cells.
    const int32_t volume = o.soundVolume;
    int16_t volumeCell = -1;
    if (volume >= 0)
        volumeCell = volume == 0 ? 5 : volume < 31 ? 6 : volume < 61 ? 7 : volume < 91 ? 8 : 9;
    return {inRange(o.scrollSpeed, 1, 5, o.scrollSpeed - 1), volumeCell,
            inRange(o.musicVolume, 0, 4, 10 + o.musicVolume),
            inRange(o.brightness, 0, 4, 15 + o.brightness),
            inRange(o.tooltipLevel, 0, 2, 20 + o.tooltipLevel)};
}

bool GameOptionsDialog::OnPointerMove(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    DialogTooltipCheck(*this, *event);
    close.Move(*this, *event);
    const int16_t cell = close.Over(*this, event->x, event->y) ? -1 : CellAt(event->x, event->y);
    if (cell != hoverCell) {
        hoverCell = cell;
        Invalidate();
    }
    return false;
}

bool GameOptionsDialog::OnButtonDown(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    if (close.Press(*this, *event)) return true;
    if (!Contains(event->x, event->y)) return false;
    close.pointerDown = 1;
    // No setting changes on the press; Choose runs on release, with the cell under the pointer
    // then.
    if (CellAt(event->x, event->y) >= 0) {
        changed = 1;
        panelcalls::RefreshCommandPanel(1);
    }
    return true;
}

// The way out for both the close button and Escape, so each brings the menu back and writes the
// options.
void GameOptionsDialog::CloseOptions() {
    // The button state is cleared first, while this dialog is still the active one.
    close.armed = close.pointerDown = 0;
    CloseActiveDialog();
    Install(std::make_unique<GameMenuDialog>());
    // The writer is an optional link. Without it the settings stay in force in memory but are not
    // written here.
    if (GetDialogsFrontEndLinks().writeOptionsFile) GetDialogsFrontEndLinks().writeOptionsFile(0);
    InvalidateInfoBox();
}

// Maps a cell of 0 to 22 to its setting by blocks of five and applies it at once. The caller must
// have ruled out -1, which would fall into the first branch.
void GameOptionsDialog::Choose(int cell) {
    OptionsRecord& o = GetProgramOptions().options;
    if (cell < 5) {
        o.scrollSpeed = static_cast<uint16_t>(cell + 1);
    } else if (cell < 10) {
        // Steps of 30: cell 5 gives 0, cell 6 gives 30, cell 7 gives 60, cell 8 gives 90 and cell
        // 9 gives 120.
        o.soundVolume = static_cast<int16_t>((3 * cell - 15) * 10);
        // The new volume is stored before the table is rebuilt and the ambience played.
        BuildDistanceVolumeTable();
        PlayTerrainAmbience(1);
    } else if (cell < 15) {
        o.musicVolume = static_cast<int16_t>(cell - 10);
        SetMusicVolume(o.musicVolume);
    } else if (cell < 20) {
        o.brightness = static_cast<int16_t>(cell - 15);
        // The same value goes to all three colour channels, so brightness changes without a tint.
        const uint16_t v = GammaRampValue(o.brightness);
        if (Display* d = GetDisplay()) d->SetGammaLevels(v, v, v, 0);
    } else {
        // Set in two places: the level in force now, and the option record that CurrentCells reads
        // to frame the cell.
        SetTooltipLevel(static_cast<uint16_t>(cell - 20));
        o.tooltipLevel = static_cast<uint16_t>(cell - 20);
    }
}

bool GameOptionsDialog::OnButtonUp(InterfaceEvent* event) {
    if (!event || battlecalls::IsDragSelecting()) return false;
    // Tested here instead of through close.Release, because this button has to leave through
    // CloseOptions. The press must have begun on the button and ended over it.
    if (close.Over(*this, event->x, event->y) && close.armed) {
        CloseOptions();
        return true;
    }
    close.armed = close.pointerDown = 0;
    const int16_t cell = CellAt(event->x, event->y);
    // A choice leaves the dialog open, and the redraw moves the frame to the new cell.
    if (cell >= 0) {
        Choose(cell);
        Invalidate();
        return true;
    }
    if (Contains(event->x, event->y)) return true;
    Invalidate();
    return false;
}

bool GameOptionsDialog::OnTick(InterfaceEvent* event) {
    return event ? SharedDialogTick(*this, *event, nextRefresh) : false;
}

bool GameOptionsDialog::OnKey(InterfaceEvent* event) {
    if (!event || event->controlId != key::Escape) return false;
    CloseOptions();
    return true;
}

bool GameOptionsDialog::UpdateCursor(InterfaceEvent* event) {
    if (!event || !Contains(event->x, event->y)) return false;
    const bool live = close.Over(*this, event->x, event->y) || CellAt(event->x, event->y) >= 0;
    if (Display* d = GetDisplay()) d->SetMouseCursor(live ? DialogCursorLive : DialogCursorInside);
    return true;
}

void GameOptionsDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    DrawFrame(frameAnim, 0, x, y, cx, cy, cw, ch);
    DrawFrame(closeAnim, close.look, x + close.dx, y + close.dy, cx, cy, cw, ch);
    Display* d = GetDisplay();
    if (!d) return;
    d->SetClipRect(cx, cy, cw, ch);
    // Pairs of string number and height in the dialog. The brightness title changes with gamma
    // control, as its cell labels do.
    const int32_t titles[5][2] = {
        {340, 70}, {341, 132}, {342, 190}, {DisplayHasGamma() ? 343 : 344, 251}, {345, 313}};
    for (const auto& t : titles)
        d->DrawTextCentered(19, x + 192, y + t[1], DialogString(t[0]).c_str());
    const auto& labels = OptionLabels();
    for (int c = 0; c < CellCount; ++c) {
        int32_t lx = 0, ly = 0;
        CellCorner(c, lx, ly);
        // The offset of 29 centres the text on the 59 pixel frame drawn below.
        d->DrawTextCentered(c == hoverCell ? hoverFont : normalFont, x + lx + 29, y + ly + 2,
                            labels[c].c_str());
    }
    // Each row's current cell gets two nested outlines, the second one pixel further out, making a
    // border two pixels thick. A row whose value fits no cell is skipped.
    for (const int16_t cell : CurrentCells()) {
        if (cell < 0) continue;
        int32_t lx = 0, ly = 0;
        CellCorner(cell, lx, ly);
        d->DrawRectOutlineRGB(0, x + lx, y + ly, 59, 15, 0, 255, 255);
        d->DrawRectOutlineRGB(0, x + lx - 1, y + ly - 1, 61, 17, 0, 255, 255);
    }
    d->SetClipRect(0, 0, 0, 0);
}

// --- the network status ------------------------------------------------------------------------

int32_t NetworkBarLength(double quality, uint32_t delayMs) {
    // The fraction is dropped before the steps are compared, so 98.9 counts as 98 and gives 55.
    const int32_t q = static_cast<int32_t>(quality);
    int32_t length = q < 91    ? 35
                     : q < 93  ? 40
                     : q < 95  ? 45
                     : q < 97  ? 50
                     : q < 99  ? 55
                     : q == 99 ? 60
                               : 65;
    // The longest delay is tested first and one branch applies, 5 pixels for each 200 ms up to 30.
    // Quality 98.9 at 450 ms gives 55 - 10 = 45. The result stays between 5 and 65.
    if (delayMs >= 1200)
        length -= 30;
    else if (delayMs >= 1000)
        length -= 25;
    else if (delayMs >= 800)
        length -= 20;
    else if (delayMs >= 600)
        length -= 15;
    else if (delayMs >= 400)
        length -= 10;
    else if (delayMs >= 200)
        length -= 5;
    return length;
}

// The rows must stay in falling order, since the first one not above the length wins: 45 gives
// yellow. Of the lengths NetworkBarLength returns, only 5 reaches the dark red at the end.
Colour NetworkBarColour(int32_t length) {
    static constexpr struct {
        int32_t from;
        Colour colour;
    } Table[] = {{65, {0, 255, 0}},   {60, {100, 255, 0}}, {55, {150, 255, 0}}, {50, {200, 255, 0}},
                 {45, {255, 255, 0}}, {40, {255, 200, 0}}, {35, {255, 150, 0}}, {30, {255, 100, 0}},
                 {25, {255, 50, 0}},  {20, {255, 0, 0}},   {15, {200, 0, 0}},   {10, {150, 0, 0}}};
    for (const auto& row : Table)
        if (length >= row.from) return row.colour;
    return {100, 0, 0};
}

double NetworkQuality(uint32_t lost, int32_t lastSequence) {
    // This also keeps a zero divisor out of the line below.
    if (lastSequence <= 0) return 100.0;
    return 100.0 - static_cast<double>(lost) / lastSequence;
}

namespace {
// Limited to 0 through NetMaxPlayers, and 0 without a session, because Draw uses the count as the
// bound for its player index.
int16_t CurrentPlayerCount() {
    const NetSession* s = GetNetSession();
    return s ? static_cast<int16_t>(
                   std::max(0, std::min<int32_t>(s->GetNetPlayerCount(), NetMaxPlayers)))
             : 0;
}
// Falls back from the map view to the display and then to 800 by 600, so the dialog can be placed
// even when neither exists.
int32_t ViewPixels(bool width) {
    const MapView* v = GetMapView();
    if (v) return width ? GetViewPixelWidth(v) : GetViewPixelHeight(v);
    const Display* d = GetDisplay();
    return d ? (width ? d->GetScreenWidth() : d->GetScreenHeight()) : (width ? 800 : 600);
}
}  // namespace

NetworkStatusDialog::NetworkStatusDialog() : PopupDialog(400, 195, -1, -1) {
    x = (ViewPixels(true) - 400) / 2;
    // Centred as if 170 high, which is exact for five players (5 * 25 + 45). With more, the box
    // reaches further down.
    y = (ViewPixels(false) - 170) / 2;
    kind = dialogkind::NetworkStatus;
    playerCount = CurrentPlayerCount();
    height = playerCount * 25 + 45;
}

bool NetworkStatusDialog::OnPointerMove(InterfaceEvent*) {
    if (GetTooltipLevel() == 2) ShowObjectHelp(nullptr);
    return false;
}

// Repeats the pointer-move work on each tick. The event is not read there, so null is fine.
bool NetworkStatusDialog::OnTick(InterfaceEvent* event) {
    return OnPointerMove(event);
}

bool NetworkStatusDialog::OnButtonDown(InterfaceEvent*) {
    if (battlecalls::IsDragSelecting()) return false;
    // A press counts anywhere on the screen, with no test against the box.
    pressed = 1;
    return true;
}

bool NetworkStatusDialog::OnButtonUp(InterfaceEvent*) {
    // Only a release whose press this dialog saw closes it; the release of a press made before it
    // opened leaves it up.
    if (pressed) {
        CloseActiveDialog();
        return true;
    }
    return !battlecalls::IsDragSelecting();
}

bool NetworkStatusDialog::OnKey(InterfaceEvent* event) {
    if (event && event->controlId == key::Escape) CloseActiveDialog();
    // Every key is taken while this dialog is up, though only Escape does something.
    return true;
}

bool NetworkStatusDialog::UpdateCursor(InterfaceEvent* event) {
    return CaptureCursor(event);
}

void NetworkStatusDialog::Draw(int32_t cx, int32_t cy, int32_t cw, int32_t ch) {
    const int16_t count = CurrentPlayerCount();
    // Players can join or leave while the box is open. The height is set before ClipToDialog so
    // that clipping uses the new size; the top edge stays where it was.
    if (count != playerCount) {
        playerCount = count;
        height = playerCount * 25 + 45;
    }
    if (!ClipToDialog(cx, cy, cw, ch)) return;
    Display* d = GetDisplay();
    if (!d) return;
    d->SetClipRect(cx, cy, cw, ch);
    d->FillRectTranslucent(0, cx, cy, cw, ch, 0, 0, 0, 16);
    d->DrawRectOutlineRGB(0, x, y, width, height, 0, 0, 0);
    d->DrawRectOutlineRGB(0, x + 1, y + 1, width - 2, height - 2, 128, 0, 0);
    d->DrawTextCentered(5, x + 200, y + 5, DialogString(505).c_str());
    d->DrawTextCentered(5, x + 280, y + 5, DialogString(506).c_str());
    const NetSession* session = GetNetSession();
    const ReliableQueue& queue = GetMessagesState().reliable;
    const uint16_t shield = DialogAnimation("ESHD");
    for (int i = 0; i < playerCount && session; ++i) {
        const int32_t r = y + 35 + 25 * i;
        const PlayerTableEntry& player = session->GetPlayerEntry(i);
        // strnlen bounds the read, as a name that fills its field may have no terminating zero.
        const std::string name(player.name, strnlen(player.name, sizeof player.name));
        d->DrawTextAligned(2, 0, x + 120, r + 2, name.c_str(), 2, 0);
        DrawAnimationFrame(shield, 0, 0, GetSideColour(GetSideOfPlayerIndex(i)), x + 126, r - 2);
        // Set again after the shield, so the texts and bar that follow are held to the redraw area
        // whatever the frame drawing did to the clip.
        d->SetClipRect(cx, cy, cw, ch);
        const uint32_t delay = queue.GetPlayerAverageDelay(i);
        const double quality =
            NetworkQuality(queue.GetLinkStatFromSlot(i), queue.GetLastSequenceFromSlot(i));
        char text[32];
        std::snprintf(text, sizeof text, "%3.2f %%", quality);
        d->DrawTextCentered(5, x + 200, r, text);
        d->DrawTextCentered(5, x + 280, r, (std::to_string(delay) + " ms").c_str());
        const int32_t length = NetworkBarLength(quality, delay);
        const Colour c = NetworkBarColour(length);
        if (length > 0) d->FillRectRGB(0, x + 320, r + 3, length, 14, c.r, c.g, c.b);
    }
    d->SetClipRect(0, 0, 0, 0);
}
