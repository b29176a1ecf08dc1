// After an income period of a multiplayer game the resource buildings' yield stocks go to the
// other machines; the world's message handlers send them, installed at start-up
// (InstallYieldStockSender). While it is empty nothing is sent.
#pragma once

struct YieldStockSender {
    void (*send)() = nullptr;
};

YieldStockSender& GetYieldStockSender();

void SendBuildingYieldStocks();
