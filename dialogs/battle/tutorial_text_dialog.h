// A tutorial page in front of the battle: a 128 by 160 picture and a text, both found by a name
// that a scenario event names (through a game message, so possibly from another machine).
#pragma once

#include <array>
#include <string>

#include "dialogs/battle/popup_dialog.h"

inline constexpr int16_t TutorialPageClosedMessage = 460;
inline constexpr int32_t TutorialPicture = 463;
inline constexpr size_t TutorialTextCapacity = 399;
inline constexpr int32_t TutorialPageWidth = 376, TutorialPageHeight = 417;

// The top-left corner of a page on a screen of that width.
DialogPlace TutorialPagePlace(int32_t screenWidth);

class TutorialTextDialog : public PopupDialog {
public:
    // A name that is not a plain page name (see IsTutorialPageName) gives an empty page.
    TutorialTextDialog(const std::string& name, uint8_t notifyOnClose, int32_t eventIndex,
                       int32_t actionIndex);
    ~TutorialTextDialog() override;

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;

    // The page's lines as drawn: (x, y) relative to the dialog and the text.
    struct PageLine {
        int32_t x, y;
        std::string text;
    };
    std::vector<PageLine> LayOutText() const;

    CloseButton close{94, 356};
    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint32_t nextRefresh = 0;
    std::string text;
    uint8_t notifyOnClose = 0;
    int32_t eventIndex = 0;
    int32_t actionIndex = 0;
};

// Letters, digits, blanks, '_' and '-', 1 to 29 characters: a name that may become a file name.
bool IsTutorialPageName(const std::string& name);
// The page's text: "Data\<name>.txt" (its first 399 bytes), else the language folder's
// "Tutorial.cfg" key "[<name>_TEXT]"; trailing blanks and control characters removed.
std::string ReadTutorialPageText(const std::string& name);
// The payload of game message 460.
std::array<uint8_t, 8> EncodeTutorialPageClosed(int32_t eventIndex, int32_t actionIndex);
