// The grid of up to nine things a selected building can produce or research (production mode), or
// that a selected builder can put up (placement mode). Each cell shows the product's picture, its
// costs and its state; the hovered product's texts stand below the grid; every product can also
// be chosen by its hot-key letter. A production-mode dialog stays open while the player orders
// and follows its building; a placement-mode dialog closes once a building was chosen, leaving
// the placement cursor.
#pragma once

#include <array>
#include <string>

#include "dialogs/battle/popup_dialog.h"
#include "world/buildings/product_lists.h"

class WorldObject;

// Cell states.
inline constexpr uint8_t ProductStateNone = 0;
inline constexpr uint8_t ProductStateOwned = 2;
inline constexpr uint8_t ProductStateTooExpensive = 3;
inline constexpr uint8_t ProductStateMissingRequirement = 4;
inline constexpr uint8_t ProductStateInProduction = 5;

class BuildingDialog : public PopupDialog {
public:
    BuildingDialog(const ProductListRecord& list, bool placementMode);

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void OnSelectionChanged() override;

    // The cell under a point: without anyPresent only an available cell in state 0, with it any
    // present cell; -1 for none.
    int ProductSlotAtPoint(int32_t px, int32_t py, bool anyPresent) const;
    uint8_t IsProductAvailable(int cell) const;
    uint8_t GetProductState(int cell) const;
    // Why a present cell cannot be chosen now, as a text of the string table: a price the side
    // cannot pay (the first short resource), a requirement, a product owned or in hand; 0 when
    // it can be chosen.
    int RefusalText(int cell) const;
    void SetHoveredProduct(uint32_t code);
    // The building (production mode) or builder (placement mode) the list belongs to, looked up
    // by its id: null once it is gone.
    WorldObject* ListOwner() const;

    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint16_t stateOverlay = 0;
    CloseButton close{242, 370};
    uint8_t closeOnRelease = 0;
    std::array<uint8_t, ProductListEntries> available{};
    std::array<uint8_t, ProductListEntries> state{};
    uint8_t leaveCloses = 0;
    uint16_t costIcons = 0;
    uint16_t digits = 0;
    ProductListRecord list;
    std::array<uint16_t, ProductListEntries> productAnim{};
    std::array<int32_t, ProductListEntries> drawFrame{}, drawCategory{}, drawSequence{};
    uint32_t nextRefresh = 0;
    uint8_t placementMode = 0;
    uint32_t hoveredCode = 0;
    // Name, abbreviation, heading and description of the hovered code.
    std::array<std::string, 4> texts;
    std::array<uint8_t, ProductListEntries> hotKey{};
    uint32_t ownerType = 0;

private:
    // The choice of a cell by click (shift: the unit five times) or hot key.
    void OrderCell(int cell, int times);
    // Recomputes availability and state; true when any changed.
    bool RefreshCells();
    void DrawCell(int cell, int32_t cx, int32_t cy, int32_t cw, int32_t ch);
};

// The dialog over a product list in place of any installed dialog: placement mode when the list
// names a builder and no building. False when there is no map view.
bool OpenBuildingDialog(const ProductListRecord& record);
