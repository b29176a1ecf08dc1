// The repair of a damaged building of the local side: a normal offer and a fast one at twice the
// cost and half the time, with the building's hit points and, while a repair runs, the seconds
// left. Choosing an offer sends message 274, which starts the repair on every machine.
#pragma once

#include <array>
#include <cstdint>

#include "dialogs/battle/key_bound_dialogs.h"
#include "dialogs/battle/popup_dialog.h"

class Building;

// The dialog kind is RepairDialogKind (3), which the key map binds its two hot keys to.

inline constexpr int16_t RepairMessage = 274;
inline constexpr size_t RepairOrderSize = 20;

// Costs in the side record's order: gold, metal, crystal, stone.
using RepairCosts = std::array<int16_t, 4>;

struct RepairOrder {
    uint32_t buildingId = 0;
    int16_t side = 0;
    int16_t kind = 0;  // 0 normal, 1 fast
    int16_t hitPoints = 0;
    int16_t time = 0;
    RepairCosts costs{};
};
std::array<uint8_t, RepairOrderSize> EncodeRepairOrder(const RepairOrder& order);

// The two offers of a building: the type's list prices by the share of hit points missing (at
// least 5 of each price that is not 0), twice that for the fast one, halved when the owner owns
// "PMAS". False, with the defaults left, when the building has no sprite or its type no record.
bool ComputeRepairCosts(const Building* building, RepairCosts& normal, RepairCosts& fast,
                        int32_t& normalTime, int32_t& fastTime);

class RepairDialog : public PopupDialog {
public:
    explicit RepairDialog(Building* building);

    bool OnPointerMove(InterfaceEvent* event) override;
    bool OnButtonDown(InterfaceEvent* event) override;
    bool OnButtonUp(InterfaceEvent* event) override;
    bool OnTick(InterfaceEvent* event) override;
    bool OnKey(InterfaceEvent* event) override;
    bool UpdateCursor(InterfaceEvent* event) override;
    void Draw(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void OnSelectionChanged() override;

    // Whether anything shown changed.
    bool RefreshRepairOptions();
    // 0 normal, 1 fast (each only while it can be ordered), -1 none.
    int RepairOfferAtPoint(int32_t px, int32_t py) const;
    // The building, looked up by its id: null once it is gone.
    Building* RepairedBuilding() const;

    uint16_t frameAnim = 0;
    uint16_t closeAnim = 0;
    uint16_t offerBox = 0;
    CloseButton close{91, 369};
    uint8_t closeOnRelease = 0;
    uint8_t normalAvailable = 0;
    uint8_t fastAvailable = 0;
    uint8_t leaveCloses = 0;
    uint32_t nextRefresh = 0;
    RepairCosts fastCost{};
    RepairCosts normalCost{};
    int32_t fastTime = 0;
    int32_t normalTime = 0;
    uint32_t buildingId = 0;
    int16_t damage = 0;
    int16_t hitPointsShown = -1;
    uint8_t drawing = 0;

private:
    void SendOffer(int offer);
};

// The dialog for a building in place of any installed dialog; false without a map view or
// building.
bool OpenRepairDialog(Building* building);
