/*
 * Runs the installed yield stock sender, or does nothing without one.
 */
#include "world/sides/yield_stock_sender.h"

YieldStockSender& GetYieldStockSender() {
    static YieldStockSender sender;
    return sender;
}

void SendBuildingYieldStocks() {
    if (auto* f = GetYieldStockSender().send) f();
}
