// The exchange of an amount of one resource for another at a percentage: the resource to give,
// the one to receive and one of six amounts are picked, and the convert button (or Enter) takes
// the amount from the local side and gives back that amount times the percentage, as messages
// 510 (take) and 509 (give) to every machine. Resource kinds here and in those messages: 0 gold,
// 1 metal, 2 stone, 3 crystal.
#pragma once

#include <string>

#include "dialogs/battle/popup_dialog.h"

inline constexpr uint8_t TransmuteDialogKind = 11;
inline constexpr size_t TransmuteTitleLimit = 39;

// The last choice, which every new dialog starts from: giving and receiving kind, amount row and
// amount (-1, -1, row 2, 200 before the first conversion).
struct TransmuteChoice {
    int16_t fromKind = -1;
    int16_t toKind = -1;
    int16_t amountChoice = 2;
    int16_t amount = 200;
};
TransmuteChoice& GetTransmuteChoice();

class TransmuteDialog : public PopupDialog {
public:
    TransmuteDialog(const std::string& title, int16_t percent, bool closeAfterConvert);

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void OnSelectionChanged() override;

    // 0..3 a giving kind, 4..7 a receiving kind (+4), 8..13 an amount row (+8), -1 nothing.
    int TransmuteOptionAtPoint(int32_t px, int32_t py) const;
    void UpdateTransmuteState();
    // What a conversion takes now: the chosen amount, at most what the side holds, and no more
    // than fills the receiving resource to its cap (never below 0).
    int16_t ComputeTransmuteAmount() const;
    // The summary line: what is taken and what is given, or the title.
    std::string SummaryLine() const;

    uint8_t buttonLook = 0;  // 0 normal, 1 close lit, 2 close pressed, 3 convert lit, 4 pressed
    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint8_t pointerDown = 0;
    uint8_t closeArmed = 0;
    uint8_t convertArmed = 0;
    uint8_t leaveCloses = 0;
    uint32_t nextRefresh = 0;
    std::string title;
    int16_t percent = 0;
    uint8_t canConvert = 0;
    uint8_t closeAfterConvert = 0;
    int16_t fromKind = -1;
    int16_t toKind = -1;
    int16_t amountChoice = -1;
    int16_t amount = 0;

private:
    bool OverClose(int32_t px, int32_t py) const;
    bool OverConvert(int32_t px, int32_t py) const;
    // The exchange, the choice kept for the next dialog, and the close when asked for.
    void Convert();
};

// The side's holding of a resource kind and the kind's cap.
int16_t GetTransmuteHolding(int side, int kind);
int16_t GetTransmuteCap(int side, int kind);
// Posts the exchange (510, then 509); false, with nothing posted, when the side holds less than
// the amount.
bool TransmuteResources(int side, int fromKind, int toKind, int16_t amount, int16_t percent);

// The spells' transmute dialog ("Transmute", closed after one conversion) in place of any
// installed dialog; false when there is no map view.
bool OpenTransmuteDialog(int successPercent);
// The market's: titled with string 116, open until closed or left after a conversion by click.
bool OpenMarketTransmuteDialog(int successPercent);
