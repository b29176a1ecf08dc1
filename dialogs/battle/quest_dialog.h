// The quest of a quest-giving building over the battle view: its picture, title and the text of
// the situation (offer, in progress, fulfilled, review), the progress, and the buttons to take
// the quest or close. A riddle asks for a typed answer instead.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dialogs/battle/popup_dialog.h"
#include "world/objects/world_object.h"

class Building;

inline constexpr uint8_t QuestDialogKind = 5;
inline constexpr int32_t QuestPicture = 388;
inline constexpr int16_t QuestModeOffer = 0;
inline constexpr int16_t QuestModeProgress = 1;
inline constexpr int16_t QuestModeFulfilled = 2;
inline constexpr int16_t QuestModeReached = 3;
inline constexpr int16_t QuestModeReview = 5;
inline constexpr int WrongAnswerText = 327;

class QuestDialog : public PopupDialog {
public:
    // The giver null: the local side's running quest names it.
    QuestDialog(int16_t mode, const uint8_t* record, const Building* giver);
    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void OnSelectionChanged() override;
    // Compares the typed answer with the riddle's: a wrong one closes the dialog.
    void CheckQuestAnswer();

    bool OverAccept(int32_t px, int32_t py) const;
    bool AcceptShown() const;
    std::string ModeText() const;

    CloseButton close{94, 356};
    uint8_t buttonLook = 0;
    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint8_t acceptArmed = 0;
    uint32_t nextTick = 0;
    int16_t mode = 0;
    std::array<uint8_t, QuestRecordSize> quest{};
    uint32_t giverId = 0;
    int16_t giverSide = 0;
    uint8_t answerEntry = 0;
    uint8_t caretShown = 0;
    uint32_t nextBlink = 0;
    std::string answer;

private:
    // Takes the quest, closes, and in the fulfilling modes completes it.
    void TakeAndClose(bool announce);
    bool GiverGone() const;
};

// The review of a side's running quest (battle keys, control panel): false when none runs.
bool OpenQuestDialog(int mode, int side);

// Whether a key code is one a riddle's answer takes: 32 to 127 and the accented letters.
bool IsAnswerCharacter(int32_t code);
