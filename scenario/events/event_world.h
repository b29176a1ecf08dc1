// What the scenario events ask of the rest of the game and what they change in it. The game's own
// answers (event_world.cpp) read the sides, the object registry, the map and the archives; a test
// replaces them with a world of its own through SetEventWorld.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

// A unit or building the actions act on; `object` is only handed back to the world.
struct EventObjectRef {
    void* object = nullptr;
    int owner = -1;
    bool unit = false;
    bool hero = false;
    int hitPoints = 0;
};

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
    // A text file's start, at most `limit` bytes; false when it does not open.
    virtual bool ReadTextFile(const std::string& path, size_t limit, std::string& out);
    // A key's text in the language folder's keyed file ("%sTutorial.cfg" and the like).
    virtual bool KeyedText(const std::string& file, const std::string& key, std::string& out);

    // --- what the actions change
    virtual void PostToHost(int16_t code, const uint8_t* payload, size_t size);
    // The units and buildings standing in the cells of the rectangle (bounds included), each
    // once however many cells it covers.
    virtual std::vector<EventObjectRef> ObjectsInCells(int x0, int y0, int x1, int y1);
    virtual void DamageObject(const EventObjectRef& target, int damage, int damageType);
    // A unit of the type for the side on the free cell nearest (x, y), with its own name when
    // one is given; false when there is no free cell or the type is unknown.
    virtual bool CreateUnit(int side, uint32_t code, int x, int y, const std::string& ownName);
    virtual void InvalidateMapView();
    virtual int FeatureTypeIndex(uint32_t code);
    // The feature of the type nearest the cell (closer than 10000 cells) is removed.
    virtual bool RemoveNearestFeature(uint32_t code, int x, int y);
    virtual bool MapEffectsExist();
    virtual bool MapViewExists();
    virtual void StartMapTimer(uint32_t seconds, int16_t flag);
    virtual void EndScenario();
    // The local player's victory or defeat with its panel steps.
    virtual void PlayLocalOutcome(bool victory);
    virtual void PlaceItem(const std::string& name, int x, int y);
    // Units and buildings with this name of their own, sides 0 to 6 in order.
    virtual std::vector<EventObjectRef> NamedObjects(const std::string& name);
    virtual void HighlightObject(const EventObjectRef& target);
    virtual void TakeOffMap(const EventObjectRef& target);
    // An interface sound at the options' effect volume.
    virtual void PlayEffectSound(const std::string& file);
    // One of the announcements of the battle (an ally or an enemy beaten and the like).
    virtual void PlayAnnouncement(int event);
    // A speech sound from its source (0 effects, 1 game speech, 2 campaign speech, 3 a loose
    // file); placed at the cell, or from the view centre; at full volume when `fullVolume`.
    virtual void PlaySpeech(const std::string& name, int source, bool placed, int cellX, int cellY,
                            bool fullVolume);
    virtual void StartCutScene(const std::string& name);
    virtual bool HintPanelInstalled();
    virtual void ShowHint(const std::string& text);
};
