// The building messages' answer to the income's yield stocks (world/sides/yield_stock_sender.h).
#pragma once

void InstallYieldStockSender();
