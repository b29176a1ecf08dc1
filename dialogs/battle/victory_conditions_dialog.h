// The box at the start of a battle that tells how the scenario is won: a page with the
// scenario's description (or its victory condition's text) and a page of the special conditions
// its settings switch on. A single-player game waits while it is shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/battle/popup_dialog.h"

inline constexpr uint8_t VictoryConditionsKind = 16;
inline constexpr int VictoryDescriptionLines = 20;
inline constexpr int VictoryConditionLines = 10;

// What the box shows, gathered from the running scenario.
struct VictoryFacts {
    std::vector<std::string> description;  // the scenario's own description lines
    std::string mapName;
    int condition = 0;
    // Special conditions 1 to 7 that are switched on, and the level (0-4; -1 none).
    std::vector<int> options;
    int level = -1;
};
// The running battle's facts.
VictoryFacts GatherVictoryFacts();

// The victory texts of a condition from the language folder's "Victory.cfg": lines
// "[VictoryNN_TextMM]" from MM 00 on, up to the first one missing (at most 10).
std::vector<std::string> LoadVictoryTexts(int condition);

class VictoryConditionsDialog : public PopupDialog {
public:
    explicit VictoryConditionsDialog(const VictoryFacts& facts);
    VictoryConditionsDialog() : VictoryConditionsDialog(GatherVictoryFacts()) {}
    ~VictoryConditionsDialog() override;
    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void OnSelectionChanged() override {}

    // Whether the opener at battle start keeps it: it has something to show and the game is
    // not a tutorial.
    bool WorthShowing() const;

    uint8_t closeOnRelease = 0;
    uint8_t pausedByDialog = 0;
    int16_t page = 0;
    uint8_t hasText = 0;
    uint8_t hasConditions = 0;
    std::vector<std::string> conditionLines;
    std::string caption;
    std::vector<std::string> descriptionLines;

private:
    // Turns to the conditions page, or closes on the last page.
    void NextOrClose();
};

// The opener at battle start: the box is installed when it is worth showing, else dropped.
// True when installed.
bool OpenVictoryConditionsAtStart();

// On request (the battle keys): the box whatever it has to show, unless another dialog or a
// placement holds the map's slot. True when installed.
bool OpenVictoryConditionsDialog();

// The scenario's victory condition: the set-up's game type.
int32_t GetVictoryConditionNumber();
