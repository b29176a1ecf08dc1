/*
 * Calls the installers for order execution, combat, side resources and technology, in that order,
 * from one place.
 */
#include "world/handlers/world_handlers.h"

#include "world/combat/combat_install.h"
#include "world/orders/order_execution.h"
#include "world/sides/resource_messages.h"
#include "world/upgrades/upgrade_effects.h"

void InstallWorldHandlers() {
    InstallOrderExecution();
    InstallCombat();
    InstallSideResourceHandlers();
    InstallTechnologyHandlers();
}
