// A small battle for the saved-game tests: a map with terrain tiles on its grid, units of two
// sides (one selected, one with an order), a building with a queued purchase, a feature, side
// stocks and a clock; the user folders in a temporary home and a current hero. Digest() lists what
// a load must bring back.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "frame/clock/game_clock.h"
#include "frame/system/user_folders.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/campaign_link/campaign_queries.h"
#include "heroes/campaign_links.h"
#include "map/map_state.h"
#include "map/view/view_geometry.h"
#include "records/hero_record.h"
#include "terrain/paths/pass_grid.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/heroes/hero_block.h"
#include "world/heroes/hero_values.h"
#include "world/orders/order_list.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

namespace saved_games_test {

// The battle lives in global state reached through getters such as GetMapView() and
// GetSideRecord(), so only one such world can stand at a time. A test can take Digest(), call
// Scramble(), load, and compare a second Digest() with the first.
class SavedGameWorld : public ::testing::Test {
protected:
    // Null until Rebuild() makes it and again after TearDown(); tests add further objects through
    // it.
    std::unique_ptr<world_test::WorldBuilder> world;

    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "saves-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and each
        // test gets a folder of its own.
        root_ = ::mkdtemp(pattern.data());
        std::filesystem::create_directories(root_ / "Docs");
        ::setenv("HOME", root_.c_str(), 1);
        ::setenv("XDG_DOCUMENTS_DIR", (root_ / "Docs").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
        // Has to follow the environment settings above, or the folders would be made under the
        // real home.
        CreateUserFolders(1);
        SetHeroName("Aldric");
        Rebuild(48, 48);
    }
    // The world goes before the folder does. The error_code form of remove_all keeps a failed
    // deletion from throwing out of the teardown.
    void TearDown() override {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path Root() const { return root_; }
    std::filesystem::path SavedGamesFolder() const {
        return root_ / "Docs" / UserFolderName / "Saved Games";
    }
    // Clears the whole 20-byte field first, so a shorter name leaves no tail of a longer one. The
    // copy is not cut to the field: a name may have at most 19 bytes if a closing zero is to
    // remain.
    static void SetHeroName(const std::string& name) {
        HeroRecordBytes& hero = GetCurrentHeroRecord();
        std::fill(hero.begin() + HeroNameOffset, hero.begin() + HeroNameOffset + 20, 0);
        std::copy(name.begin(), name.end(), hero.begin() + HeroNameOffset);
    }

    // A fresh world of width x height cells with the standard contents.
    void Rebuild(int width, int height) {
        // Without this the old builder would be destroyed only after the new one had been
        // constructed, and its destructor would run on top of the new world.
        world.reset();
        // The builder takes a single size, so it gets the longer side; the real width and height
        // are set on the view below.
        world = std::make_unique<world_test::WorldBuilder>(std::max(width, height));
        MapView& v = *GetMapView();
        v.mapWidth = width;
        v.mapHeight = height;
        v.viewCellsWide = 20;
        v.viewCellsHigh = 15;
        // Pixels from cells of 32 x 24: 20 cells give 640 across, 15 give 360 down.
        v.viewWidth = 20 * 32;
        v.viewHeight = 15 * 24;
        CreatePassGrid(&v, width, height);
        v.tileCount = 3;
        for (int x = 0; x < GridSquares; ++x) {
            for (int y = 0; y < GridSquares; ++y) {
                // Stays within the three tiles, 0 to 2. Weighting y by 2 makes the pattern differ
                // when x and y are swapped: (1,0) holds 1 and (0,1) holds 2, so a transposed grid
                // changes the digest.
                v.grid[0][x * GridSquares + y].slot = static_cast<int16_t>((x + 2 * y) % 3);
                v.grid[1][x * GridSquares + y].slot = (x == y) ? 1 : -1;
            }
        }
        world->AddArmyType("AHSW", 0);
        world->AddBuildingType("BKEP", 3, 3);
        Unit* a = world->AddUnit("AHSW", 0, 5, 5, 30);
        Unit* b = world->AddUnit("AHSW", 1, 20, 9, 12);
        Building* keep = world->AddBuilding("BKEP", 1, 30, 15);
        world->AddFeatureType(1, 1);
        Feature* tree = world->AddFeature("FTRE", 8, 14);
        // A failed assertion returns from this function only; the caller goes on unless it checks
        // for the failure.
        ASSERT_TRUE(a && b && keep && tree);
        OrderNode move;
        move.type = OrderMove;
        move.x = 10;
        move.y = 12;
        ASSERT_TRUE(OrderList_Append(a->orders, move));
        OrderNode buy;
        buy.type = OrderPurchase;
        buy.targetId = 0x57534841;
        ASSERT_TRUE(OrderList_Append(keep->orders, buy));
        // Selection is kept twice, as a flag on the unit and as a link in the registry's list.
        // Both are set because Digest() prints both.
        a->selected = 1;
        LinkIntoSelection(a);
        // Different sides, slots and amounts, so stocks restored to the wrong place show up.
        GetSideRecord(0)->stocks[0] = 500;
        GetSideRecord(1)->stocks[2] = 77;
        SetGameClock(123456);
        CenterViewOn(&v, 12, 10);
    }

    // Changes the battle the way play would.
    void Scramble() {
        // Row 5 holds side 0's unit from Rebuild(); side 1's unit on row 9 keeps its hit points.
        for (MapSprite* s = world->Sprites().GetRowSprites(5); s; s = s->rowNext) {
            if (s->owner && s->spriteClass == SpriteClassUnit) {
                static_cast<Unit*>(s->owner)->record.SetI16(unit_record::HitPoints, 3);
            }
        }
        // Side 2 has no unit after Rebuild(), so a load must also remove what was added, not just
        // restore values.
        world->AddUnit("AHSW", 2, 40, 20, 9);
        GetSideRecord(0)->stocks[0] = 1;
        SetGameClock(900000);
        CenterViewOn(GetMapView(), 30, 30);
    }

    // Writes from head to tail, so a changed sequence changes the text; an empty list leaves the
    // bare word.
    static void Orders(std::ostringstream& o, const OrderList& list) {
        o << " orders";
        for (const OrderNode* n = list.head; n; n = n->next) {
            o << " [" << n->type << ' ' << n->x << ',' << n->y << ' ' << n->targetId << ']';
        }
    }

    int CountUnits() {
        int n = 0;
        ForEachFigure([&](MapSprite* s) { n += s->spriteClass == SpriteClassUnit; });
        return n;
    }
    // Counts the orders of units only: after Rebuild() that is 1, as the building's queued
    // purchase is left out.
    int OrderCount() {
        int n = 0;
        ForEachFigure([&](MapSprite* s) {
            if (s->owner == nullptr || s->spriteClass != SpriteClassUnit) return;
            for (const OrderNode* o = static_cast<Unit*>(s->owner)->orders.head; o; o = o->next) {
                ++n;
            }
        });
        return n;
    }
    // Goes through the rows in ascending order and visits nothing when there is no sprite manager.
    // The next link is read after f returns, so f must not free a figure or move it to another
    // row.
    template <typename F>
    void ForEachFigure(F&& f) {
        SpriteManager* m = GetSpriteManager();
        for (int r = 0; m && r < m->rowCount; ++r) {
            for (MapSprite* s = m->rowHeads[r]; s; s = s->rowNext) f(s);
        }
    }

    // Every object's id, owner, type, cell, hit points, selection and orders; the registry; the
    // side records; the map and its grid; the clock and the view.
    std::string Digest() {
        std::ostringstream o;
        ForEachFigure([&](MapSprite* s) {
            o << int(s->spriteClass) << ' ' << s->code << ' ' << s->serial << " @" << s->pixelX
              << ',' << s->pixelY << " cell " << s->cellX << ',' << s->cellY;
            if (WorldObject* w = s->owner) {
                // Features and items take running numbers, which a saved game does not keep.
                const bool registered =
                    s->spriteClass == SpriteClassUnit || s->spriteClass == SpriteClassBuilding;
                o << " id " << (registered ? w->id : 0) << " side " << w->owner << " hp "
                  << w->GetHitPoints() << " sel " << int(w->selected);
                if (s->spriteClass == SpriteClassUnit) Orders(o, static_cast<Unit*>(w)->orders);
                if (s->spriteClass == SpriteClassBuilding) {
                    Orders(o, static_cast<Building*>(w)->orders);
                }
            }
            o << '\n';
        });
        // Entries are printed with their index, so an object that returns under another id shows.
        // An entry in use without an object prints 65535.
        if (ObjectRegistry* r = GetObjectRegistry()) {
            for (int i = 0; i < ObjectIdCount; ++i) {
                const RegistryEntry& e = r->entries[i];
                if (!e.inUse) continue;
                o << "reg " << i << ' ' << e.registeredOwner << ' ' << e.currentOwner << ' '
                  << e.registrationTime << ' ' << (e.object ? e.object->id : 0xFFFF) << '\n';
            }
            // Counted along the list, independently of the flags printed above, so a flag restored
            // without its link is noticed.
            int selected = 0;
            for (WorldObject* s = r->selectionHead; s; s = s->selectionNext) ++selected;
            o << "selected " << selected << '\n';
        }
        for (int side = 0; side < SideRecordCount; ++side) {
            const SideRecord* rec = GetSideRecord(side);
            o << "side " << side;
            for (int16_t v : rec->stocks) o << ' ' << v;
            o << '\n';
        }
        // Unlike the registry and the sprite manager, the map view must exist here.
        const MapView* v = GetMapView();
        uint32_t grid = 0;
        for (int layer = 0; layer < 2; ++layer) {
            // Folds both layers into one order-dependent number: slots 1, 2 give 1 * 31 + 2 = 33,
            // while 2, 1 give 63. The cast turns an empty -1 into 65535, and unsigned overflow
            // simply wraps.
            for (const GridEntry& e : v->grid[layer])
                grid = grid * 31 + static_cast<uint16_t>(e.slot);
        }
        o << "map " << v->mapWidth << 'x' << v->mapHeight << " grid " << grid;
        o << "\nclock " << GetGameClock() << " view " << GetViewCenterX(v) << ','
          << GetViewCenterY(v) << '\n';
        return o.str();
    }

private:
    // Set by SetUp() and deleted with all its contents by TearDown().
    std::filesystem::path root_;
};

}  // namespace saved_games_test
