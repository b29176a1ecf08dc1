// The battle's menu, its options and the network status: dialogs opened by hot keys and by the
// control panel's small buttons.
#pragma once

#include <array>
#include <string>

#include "dialogs/battle/popup_dialog.h"

// Load, save, pause, options, objectives, leave and quit; rows the game does not allow are greyed.
class GameMenuDialog : public PopupDialog {
public:
    static constexpr int RowCount = 7;
    GameMenuDialog();

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;

    // The row under a point (greyed rows included), -1 none; rows are strict on every edge.
    int16_t RowAt(int32_t px, int32_t py) const;
    bool RowGreyed(int row) const;

    CloseButton close{179, 369};
    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint8_t changed = 0;
    int16_t hoverRow = -1;
    uint32_t nextRefresh = 0;
    uint8_t savedGameExists = 0;
};

// Five settings as rows of choice cells; closing writes "Options.dat" and brings the menu back.
class GameOptionsDialog : public PopupDialog {
public:
    static constexpr int CellCount = 23;
    GameOptionsDialog();
    ~GameOptionsDialog() override;

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;

    // The cell under a point (strict on every edge), -1 none.
    int16_t CellAt(int32_t px, int32_t py) const;
    // The cell of each row that the options hold now, -1 when a value fits no cell.
    static std::array<int16_t, 5> CurrentCells();
    // The corner of a cell, relative to the dialog.
    static void CellCorner(int cell, int32_t& cx, int32_t& cy);

    CloseButton close{178, 369};
    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint8_t changed = 0;
    int16_t hoverCell = -1;
    uint32_t nextRefresh = 0;
    int32_t hoverFont = 6;
    int32_t normalFont = 5;

private:
    void CloseOptions();
    void Choose(int cell);
};

// The 23 cell labels of the options dialog, built once at start-up by LoadOptionsDialogTexts.
void LoadOptionsDialogTexts();
const std::array<std::string, GameOptionsDialog::CellCount>& OptionLabels();
// The gamma ramp value of a level 0-4.
uint16_t GammaRampValue(int32_t level);

// Per player of the network game: quality, delay and a coloured bar. Any click closes it.
class NetworkStatusDialog : public PopupDialog {
public:
    NetworkStatusDialog();

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;

    uint8_t pressed = 0;
    int16_t playerCount = 0;
};

// The bar of a player: its length from the stream's quality (per cent) and the average delay
// (ms), and its colour.
int32_t NetworkBarLength(double quality, uint32_t delayMs);
Colour NetworkBarColour(int32_t length);
// The quality of a slot's stream: 100 when nothing arrived yet.
double NetworkQuality(uint32_t lost, int32_t lastSequence);
