// The boxes that block the battle input: the waiting box of a network battle's start, the victory
// and defeat box, the confirmation of leaving or quitting and the battle's message.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "dialogs/battle/popup_dialog.h"

// Halts the simulation while it exists (run state 0); its destruction lets it run (2).
class MessageDialog : public PopupDialog {
public:
    // A null frame code is the waiting box "EZDW". The box is centred as a 330 by 160 box in the
    // battle view whatever its size.
    MessageDialog(const char* frameCode, uint8_t keepOpen, int32_t width, int32_t height);
    ~MessageDialog() override;

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;

    uint16_t frameAnim = 0;
    // The frame's code: what the box does is decided by it ("EZDV" victory, "EZDD" defeat), so
    // that boxes whose animations are not loaded still tell victory from defeat.
    uint32_t frameCode = 0;
    uint8_t pointerDown = 0;
    uint8_t keepOpen = 0;
};

// The victory ("EZDV", the default) or defeat ("EZDD") box: the battle runs on beneath it.
class BattleOutcomeBox : public MessageDialog {
public:
    BattleOutcomeBox(const char* frameCode, uint8_t keepOpen);
    ~BattleOutcomeBox() override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;
};

// Removes an installed message box from outside; a victory or defeat box ends the battle.
void DismissMessageDialog(PopupDialog* box);
// When the network game ends while the battle's outcome is shown: the installed outcome box is
// dismissed, which ends the battle as its click would. False when no outcome box is installed.
bool DismissShownOutcomeBox();

// Confirms leaving the battle (purpose 4) or quitting the program (5).
class ConfirmDialog : public PopupDialog {
public:
    static constexpr uint16_t LeaveBattle = 4;
    static constexpr uint16_t QuitProgram = 5;
    // Null texts are empty.
    ConfirmDialog(uint16_t purpose, const char* title, const char* line1, const char* line2,
                  const char* line3, const char* button0, const char* button1);

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;

    // The button under a point: 0, 1 or -1.
    int16_t ButtonAt(int32_t px, int32_t py) const;

    uint16_t bodyLineCount = 1;
    uint16_t buttonCount = 1;
    uint16_t frameAnim = 0;
    uint8_t pointerDown = 0;
    uint8_t changed = 0;
    std::string title;
    std::array<std::string, 3> bodyLines;
    std::array<std::string, 2> buttonLabels;
    int16_t pressedButton = -1;
    int16_t hoverButton = -1;
    uint16_t purpose = 0;
    // The window's close question (see AskQuitOnClose) keeps the tutorial page it stands in
    // front of, and any page that comes while it is asked; null for none.
    bool closeQuestion = false;
    std::unique_ptr<PopupDialog> heldPage;

private:
    // The question answered No (its first button, or Esc): it closes and a held page comes back.
    void AnswerNo();
};

// Opens the confirmation of leaving the battle or quitting with its string-table texts.
bool OpenConfirmDialog(uint16_t purpose);
// Whether the battle view shows that confirmation now.
bool IsConfirmDialogOpen(uint16_t purpose);

// The question a close of the window asks in a battle: the quit confirmation, put in front of a
// tutorial page without ending the page (a page ended would count as read and bring the next one
// over the question). A page that comes while it is asked waits behind it too; answered No, the
// question gives the page back. False when it could not be opened.
bool AskQuitOnClose();
// The window's close question while it is asked: a tutorial page that comes now is held behind
// it (the page is kept and true is returned); false, and nothing taken, when it is not asked.
bool HoldPageBehindCloseQuestion(std::unique_ptr<PopupDialog>& page);
// How many times the window's close question was answered No since the program started.
uint32_t CloseQuestionsAnsweredNo();

// The payload of game message 540: the side that leaves, 16-bit.
inline constexpr int16_t PlayerLeftMessage = 540;
std::array<uint8_t, 2> EncodePlayerLeft(int16_t side);

// A short message in the middle of the battle view; any click on it closes it.
class BattleMessageDialog : public PopupDialog {
public:
    BattleMessageDialog(const char* title, const char* line1, const char* line2, const char* line3);

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;

    // The top of body line `i` (0-2).
    int32_t LineTop(int i) const { return y + 195 - 15 * bodyLineCount + 30 * i; }

    CloseButton close{278, 273};
    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    std::string title;
    std::array<std::string, 3> bodyLines;
    uint16_t bodyLineCount = 0;
};
