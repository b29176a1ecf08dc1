// What the order code asks of the conversion abilities above it: a queued hold ability that came
// up starts the unit's hold (mode 2; true when it started), and a finished timed action (order
// type 7) ends it. The conversion abilities install both once at start-up
// (InstallConversionCalls); a null entry starts nothing and ends nothing.
#pragma once

class Unit;
struct OrderNode;

struct HoldActions {
    bool (*holdEnemiesAround)(Unit* unit, int mode) = nullptr;
    void (*finishHoldAction)(Unit* unit, OrderNode* node) = nullptr;
};

HoldActions& GetHoldActions();
