/*
 * Holds the one shared table, created with null entries on first use.
 */
#include "world/orders/hold_actions.h"

HoldActions& GetHoldActions() {
    static HoldActions actions;
    return actions;
}
