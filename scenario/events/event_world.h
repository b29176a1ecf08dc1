// What the scenario events ask of the rest of the game and what they change in it. The game's own
// answers (event_world.cpp) read the sides, the object registry, the map and the archives; a test
// replaces them with a world of its own through SetEventWorld.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MapSprite;

// What an entering sprite is.
struct EventSpriteFacts {
    bool unitFigure = false;  // sprite class 1 with a unit behind it
    bool critter = false;
    uint32_t code = 0;
    std::string ownName;  // empty when the unit has no name of its own
};

// The first selected object.
struct EventSelectionFacts {
    int kind = -1;  // -1 nothing, 0 unit, 1 building
    uint32_t code = 0;
    int count = 0;             // objects selected
    bool timedAction = false;  // a unit with a timed action in progress
};

// The objects the victory kinds look for on a side.
enum class EventHolding {
    AnyBuilding,
    NonFightingBuilding,
    LivingUnit,  // a unit with more than 0 hit points
    AnyUnit,
    KeepBuilding,  // a building whose code has "K" as second letter
};

// The first object of a side that carries a name of its own.
enum class NamedObject { None, LivingUnit, DeadUnit, Building };

class EventWorld {
public:
    virtual ~EventWorld() = default;

    // --- the machine and the game
    virtual bool IsHost();
    virtual int LocalPlayer();
    virtual int GameMode();
    virtual uint32_t ClockMs();
    // To every machine, run here too.
    virtual void Post(int16_t code, const uint8_t* payload, size_t size);
    virtual bool DefaultVictory();
    virtual bool CutSceneRunning();

    // --- sides
    virtual bool IsPresent(int side);
    virtual bool IsEliminated(int side);
    virtual bool IsAllied(int side, int other);
    virtual int16_t Resource(int side, int resource);
    virtual int OwnedCodeCount(int side);
    // The side's map counter: false while it is not shown.
    virtual bool SideCounter(int side, int16_t& value);
    // Hit points of the side's hero, -1 when it has none.
    virtual int HeroHitPoints(int side);
    virtual bool SideHas(int side, EventHolding what);
    virtual bool CountsForSide(int side);
    virtual bool HasKeepAtLevel(int side, int level);
    virtual NamedObject FindNamedObject(int side, const std::string& name);
    virtual bool HasBuildingNamed(int side, const std::string& name);
    // The special buildings the game's victory setting asks for (kind 30).
    virtual int SpecialBuildingCount();
    virtual std::string Text(int id);

    // --- types: index in the 144 army / 200 building types, -1 when not found
    virtual int ArmyTypeIndex(uint32_t code);
    virtual int BuildingTypeIndex(uint32_t code);

    // --- sprites and selection
    virtual bool DescribeSprite(MapSprite* sprite, EventSpriteFacts& out);
    virtual EventSelectionFacts Selection();
    virtual bool UnitTypeInGroupEffect(uint32_t code);

    // --- map
    virtual int MapWidth();
    virtual int MapHeight();
    virtual void MarkEventCell(int x, int y, uint16_t index);
    virtual bool MapTimerRunning();

    // --- files
    virtual bool ArchiveHasEntry(const std::string& archive, const std::string& member);
    virtual bool FileOpens(const std::string& path);
};
