// The other sides of the battle and a gift of resources to one of them: the player picks an
// amount, a resource and a recipient, then clicks the summary line; the gift goes as message 291
// to every machine, and each one moves it from the local side's stock to the recipient's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dialogs/battle/popup_dialog.h"

inline constexpr uint8_t PlayersDialogKind = 8;
inline constexpr int16_t ResourceGiftMessage = 291;
inline constexpr size_t ResourceGiftSize = 6;

// Rows 0 gold, 1 metal, 2 stone, 3 crystal.
std::array<uint8_t, ResourceGiftSize> EncodeResourceGift(int16_t resourceRow, int16_t amount,
                                                         int16_t recipient);

class PlayersDialog : public PopupDialog {
public:
    PlayersDialog();

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;

    // 0-5 an amount row, 6-9 a resource row, 10-15 a side, 16 the summary line, -1 nothing.
    int ItemAtPoint(int32_t px, int32_t py) const;
    // Sends the chosen gift; false when a choice is missing, the stock is short or the gift was
    // not taken from the stock.
    bool SendGift();
    std::string SummaryLine() const;

    CloseButton close{179, 369};
    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint8_t closeOnRelease = 0;
    uint8_t changed = 0;
    int16_t hoverItem = -1;
    uint32_t nextRefresh = 0;
    uint16_t shieldAnim = 0;
    int16_t amountRow = -1;
    int16_t resourceRow = -1;
    int16_t recipient = -1;
    int16_t sentNote = -1;
};

// A side that is listed: present and not out of the game.
bool IsListedSide(int side);
bool OpenPlayersDialog();
