// What the battle's dialogs ask of the control panel under the battlefield: its command buttons
// made again, its page, its redraw and a unit's page told of a change. The battle screen's panel
// serves it (InstallDialogPanelCalls); an entry not installed does nothing and answers 0.
#pragma once

#include <cstdint>

struct DialogPanelCalls {
    // The command panel's buttons: rebuilt (1) or only redrawn (0).
    void (*refreshCommandPanel)(int32_t rebuild) = nullptr;
    // The panel's page (its state word 0), and the page of what is selected.
    void (*setPanelPage)(int32_t page) = nullptr;
    int32_t (*selectionPage)() = nullptr;
    // The panel drawn again, when there is one.
    void (*invalidatePanel)() = nullptr;
    // The panel's page of an object (a unit or a building of a kind) told that it changed, when
    // there is a panel.
    void (*panelUnitChanged)(int32_t kind, int32_t owner, uint32_t id) = nullptr;
};
DialogPanelCalls& GetDialogPanelCalls();

namespace panelcalls {
inline void RefreshCommandPanel(int32_t rebuild) {
    if (auto f = GetDialogPanelCalls().refreshCommandPanel) f(rebuild);
}
inline void SetPanelPage(int32_t page) {
    if (auto f = GetDialogPanelCalls().setPanelPage) f(page);
}
inline int32_t SelectionPage() {
    auto f = GetDialogPanelCalls().selectionPage;
    return f != nullptr ? f() : 0;
}
inline void InvalidatePanel() {
    if (auto f = GetDialogPanelCalls().invalidatePanel) f();
}
inline void PanelUnitChanged(int32_t kind, int32_t owner, uint32_t id) {
    if (auto f = GetDialogPanelCalls().panelUnitChanged) f(kind, owner, id);
}
}  // namespace panelcalls
