// What a building asks of the conversion abilities above it: its running conversion completed
// when its time is up, or stopped when the building takes damage. The conversion abilities
// install both once at start-up (InstallConversionCalls); a null entry does nothing.
#pragma once

class Building;

struct BuildingConversion {
    void (*complete)(Building* building) = nullptr;
    void (*stop)(Building* building) = nullptr;
};

BuildingConversion& GetBuildingConversion();
