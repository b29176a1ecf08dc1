// The orders a placed unit carries: an order kind (a row of the orders window's kind list) and
// an optional order name ("Defend Hero" or "Scout").
#pragma once

#include <cstdint>
#include <string>

#include "platform/bytes/bytes.h"
#include "world/units/unit.h"

std::string OrderNameOf(const UnitRecord& record);
// The row of the order name list that shows the unit's order name, -1 for none (an empty name).
int32_t OrderNameRow(const UnitRecord& record);
// The kind becomes the chosen row (none chosen: it stays); the name the chosen name (at most 29
// characters) or empty.
void StoreUnitOrders(UnitRecord& record, int32_t kindRow, const std::string& name);
