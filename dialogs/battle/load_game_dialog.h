// The load dialog of a battle: the current hero's saved game as its picture and two summary
// lines, a load text and a close button. The game is paused while it is open.
#pragma once

#include <cstdint>

#include "dialogs/battle/popup_dialog.h"
#include "scenario/saved_games/saved_game_header.h"

namespace dialogkind {
inline constexpr uint8_t LoadGame = 9;
}

// The picture the dialog shows the saved game's preview through.
inline constexpr int32_t SavedGamePreviewPicture = 126;

class LoadGameDialog : public PopupDialog {
public:
    static constexpr int16_t LoadItem = 12;
    explicit LoadGameDialog(bool allowLoad);
    ~LoadGameDialog() override;

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;

    bool OverLoadText(int32_t px, int32_t py) const {
        return InsideRect(px, py, x + 129, y + 318, 129, 34);
    }

    CloseButton close{179, 369};
    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint8_t changed = 0;
    uint8_t allowLoad = 0;
    int16_t hoverItem = -1;
    // The dialog paused the game, so closing it resumes the game; a game paused before stays so.
    uint8_t pausedGame = 0;
    bool headerRead = false;
    SavedGameHeader header;
};

// Opens the dialog in the battle view's slot; false when another dialog holds it.
bool OpenLoadGameDialog(bool allowLoading);
// The load text's action: the battle stops behind a black screen, the saved game is loaded and
// the battle goes on, the loaded one or, when the file is refused, the one before with the
// reason on screen.
void LoadSavedGameFromDialog();
