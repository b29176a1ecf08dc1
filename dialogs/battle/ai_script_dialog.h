// The list of unit AI scripts that pops up at the pointer: pointing at a script shows its name and
// description beside the pointer, clicking one gives it to every selected unit of the local
// player, and the release of any press ends the list.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dialogs/battle/popup_dialog.h"

inline constexpr uint8_t AIScriptDialogKind = 15;
inline constexpr int AIScriptListLimit = 24;

struct AIScriptEntry {
    std::string name;  // at most 32 characters
    int16_t script = 0;
    int16_t icon = 0;
};

struct AIScriptInfoBox {
    int16_t script = -1;
    std::string title;
    std::array<std::string, 6> lines;
    int32_t width = 0, height = 0, left = 0, top = 0;
};

class AIScriptDialog : public PopupDialog {
public:
    // At the pointer (screen pixels), or placed by the view for negative values.
    AIScriptDialog(int32_t px, int32_t py);

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void Invalidate() override;

    // The list row under a point, -1 for none.
    int RowAtPoint(int32_t px, int32_t py) const;

    uint16_t frameAnim = 0;
    uint8_t pressed = 0;
    int16_t scriptCount = 0;
    int16_t stripCount = 0;
    int16_t currentRow = -1;
    int16_t hoverRow = -1;
    AIScriptInfoBox info;
    uint8_t infoShown = 0;
    std::array<AIScriptEntry, AIScriptListLimit> entries;

private:
    void DrawList(int32_t cx, int32_t cy, int32_t cw, int32_t ch);
    void PrepareInfoBox(int16_t script, bool alreadyShown, int32_t pointerX, int32_t pointerY);
};

// Ordering of the list: byte-wise on the names, equal names keep their order.
void SortAIScriptEntries(AIScriptEntry* entries, int count);
// Set when the info box is first shown in a list; the next tick redraws once more.
uint8_t& AIScriptInfoRedrawPending();

// The list at a point; false when another dialog is installed or there is no map view.
bool OpenUnitScriptDialog(int32_t x, int32_t y);
