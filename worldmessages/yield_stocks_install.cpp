/*
 * Points the yield stock sender's callback at the function posting stocks.
 */
#include "worldmessages/yield_stocks_install.h"

#include "world/sides/yield_stock_sender.h"
#include "worldmessages/world_handlers.h"

void InstallYieldStockSender() {
    GetYieldStockSender().send = &SendYieldStocks;
}
