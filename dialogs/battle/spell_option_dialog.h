// The choice of one of up to four options before a spell is cast (the weather to bring, the
// element to call, the champion to raise, the item to make): four cells in a two-by-two grid,
// each with an icon, the title above the close button and the text of the option under the
// pointer. The callback hears the chosen index, or -1 when the choice is given up; it runs after
// the dialog is gone, so it may open another one. Esc closes it without calling the callback.
#pragma once

#include <array>
#include <string>

#include "dialogs/battle/popup_dialog.h"

inline constexpr uint8_t SpellOptionDialogKind = 6;

// What the caller offers: per option an icon code, the three drawing selectors of its icon
// (sequence, row, frame), a text and whether it may be chosen.
struct SpellOptionChoices {
    std::array<uint32_t, 4> icons{};
    std::array<int16_t, 4> sequence{}, row{}, frame{};
    std::array<std::string, 4> texts;
    std::array<uint8_t, 4> enabled{};
};

class SpellOptionDialog : public PopupDialog {
public:
    SpellOptionDialog(const std::string& title, const SpellOptionChoices& options,
                      void (*callback)(int), int16_t iconOffsetX, int16_t iconOffsetY);

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;

    // The enabled cell under a point, -1 for none.
    int CellAt(int32_t px, int32_t py) const;

    CloseButton close{138, 369};
    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint8_t pointerDown = 0;
    uint8_t closeOnRelease = 0;
    uint8_t changed = 0;
    uint32_t nextRefresh = 0;
    std::array<uint16_t, 4> iconAnims{};
    std::string title;  // at most 79 characters
    SpellOptionChoices options;
    void (*callback)(int) = nullptr;
    int16_t option = -1;
    int16_t iconOffsetX = 0, iconOffsetY = 0;

private:
    // Closes the dialog, then tells the callback.
    void Finish(int index);
};

// The spells' four option blocks (0 weather, 1 elementals, 2 champions, 3 the items offered for
// the pending cast) built from the spell texts, installed in place of any installed dialog. False
// when there is no map view or the block is unknown.
bool OpenSpellOptionDialog(int block, void (*callback)(int));
