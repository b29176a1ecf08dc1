// The campaign's offers taken through their windows' buttons on the sample game data: what the
// hero gets, what it pays, that a refusal changes nothing, that an offer the hero cannot pay or
// has no room for is not made, and that the hero's file keeps what was bought.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "campaign/map/campaign_map_screen.h"
#include "campaign/offers/item_offer.h"
#include "campaign/offers/retinue_unit.h"
#include "campaign/offers/unit_offers.h"
#include "frame/archives/archive_manager.h"
#include "frame/system/random_numbers.h"
#include "frame/system/user_folders.h"
#include "heroes/archive/hero_archive.h"
#include "heroes/heroes_state.h"
#include "interface/interface_system.h"
#include "platform/bytes/bytes.h"
#include "platform/files/files.h"
#include "records/hero_record.h"
#include "sample/gamedata/sample_gamedata.h"
#include "sample/interface/sample_interface.h"
#include "scenario/campaign/campaign_data.h"
#include "tests/interface/interface_fixture.h"
#include "tests/world/types/type_tables_fixture.h"
#include "world/types/army_types.h"
#include "world/units/unit.h"

namespace {

// Accept and Decline are the same control ids in both windows: the offer's and the pack slot
// choice's. Press therefore needs the window as well as the button.
constexpr int32_t OfferWindow = 321;
constexpr int32_t SlotWindow = 13;
constexpr int32_t Accept = 299;
constexpr int32_t Decline = 300;

// The price per unit of each mercenary code, and the retinue prices by rank of each code (the
// same for every row of a code).
const std::map<std::string, int> MercenaryPrice = {
    {"AHJX", 2}, {"AOOX", 2}, {"AEEX", 3}, {"AUCX", 4}, {"AHDX", 6}, {"ADGX", 7}, {"AUAX", 7},
    {"ABGX", 7}, {"AMGX", 9}, {"AOGX", 7}, {"AEGX", 7}, {"AWMX", 3}, {"AKNX", 5}, {"AVGX", 8}};
// The index is the rank 0 to 7 that RetinueUnitRank gives, so an AMGX unit of rank 2 costs 9
// points. Some codes are also sold as mercenaries, where the price is one flat number per unit.
const std::map<std::string, std::array<int, 8>> RetinuePrices = {
    {"AHDX", {2, 4, 7, 10, 13, 16, 18, 20}}, {"ADGX", {4, 5, 8, 12, 15, 18, 20, 25}},
    {"AUAX", {4, 5, 8, 12, 15, 18, 20, 25}}, {"ABGX", {4, 5, 8, 12, 15, 18, 20, 25}},
    {"AMGX", {4, 6, 9, 14, 17, 20, 25, 30}}, {"AOGX", {4, 6, 9, 14, 17, 20, 25, 30}},
    {"AEGX", {4, 6, 9, 14, 17, 20, 25, 30}}, {"AWMX", {2, 4, 5, 8, 10, 12, 14, 16}},
    {"AKNX", {2, 4, 5, 10, 12, 15, 18, 20}}, {"AVGX", {4, 5, 6, 12, 15, 18, 20, 25}}};

// Takes the bytes from the lowest up, as the codes are packed with their first letter in the low
// byte: 0x58444841 gives 0x41, 0x48, 0x44, 0x58, which reads "AHDX". The result is the key into
// both price tables.
std::string CodeText(uint32_t code) {
    std::string text(4, ' ');
    for (int k = 0; k < 4; ++k) text[static_cast<size_t>(k)] = static_cast<char>(code >> (8 * k));
    return text;
}

// Fills a pack slot so that it counts as taken. The name tells the item apart later, when a
// cancelled choice must leave the pack as it was.
ItemRecord PackItem(const std::string& name) {
    ItemRecord item;
    item.slotInUse = 1;
    item.name = name;
    item.value = 100;
    return item;
}

// Gives each test a private root with the sample game data linked in, an empty hero archive and a
// working interface system. The helpers put a hero in place, press window buttons through their
// callbacks and read the hero back both from memory and from its file.
class CampaignOffers : public tablestest::TypeTablesTest {
protected:
    void SetUp() override {
        TypeTablesTest::SetUp();
        const std::filesystem::path install(TESS_SAMPLE_INSTALL_DIR);
        // The skip returns from SetUp at once, yet TearDown still runs, as it also does after a
        // failed ASSERT here. TearDown can therefore meet state that was never set up.
        if (!std::filesystem::exists(install / "GameData.rsq"))
            GTEST_SKIP() << "the sample install is not built";
        // Links the entries instead of copying them. A write to one of these linked names would
        // reach the sample install itself, which is why the archive's place is checked below
        // before anything is written. A name already present in Root() makes create_symlink throw.
        for (const auto& entry : std::filesystem::directory_iterator(install))
            std::filesystem::create_symlink(entry.path(), Root() / entry.path().filename());
        CreateUserFolders(1);
        ASSERT_GE(GetArchiveManager()->OpenArchive("GameData.rsq", false, false), 0);
        ASSERT_GT(LoadArmyCfg(), 0);
        // These states are global to the process, so whatever an earlier test left in them must go
        // before the archive and the windows are made.
        ResetHeroesState();
        ResetCampaignMapState();
        FreeCampaignProvinces();
        // The hero's own archive in the user's folder, never the linked install's.
        const std::filesystem::path archive = tess::files::ResolvePath(HeroArchivePath());
        // The links lie directly in Root(), so a hero archive there could be a link into the
        // install. Writing is allowed only once the path is known to lie in another folder.
        ASSERT_TRUE(std::filesystem::path(archive).parent_path() != Root()) << archive;
        WriteBytes(archive, samplegamedata::BuildArchive({}));
        ASSERT_TRUE(CreateInterfaceSystem());
        InterfaceTables tables;
        InterfaceLoadError error;
        ASSERT_TRUE(BuildTables(SampleInterface(), tables, error)) << error.detail;
        ASSERT_TRUE(GetInterfaceSystem()->InitWithTables(std::move(tables), nullptr));
    }
    // Undoes SetUp with the interface first, and leaves the base class's part for last because
    // this fixture was built on top of it.
    void TearDown() override {
        DeleteInterfaceSystem();
        ResetCampaignMapState();
        ResetHeroesState();
        FreeArmyCfg();
        TypeTablesTest::TearDown();
    }

    // A hero of the sample's humans who may use all eight retinue entries, stored in the
    // archive and current.
    static HeroRecord Hero(uint32_t points) {
        HeroRecord hero;
        hero.name = "Mara";
        hero.race = 0;
        hero.level = 3;
        hero.skills[5].current = 30;
        hero.campaignPoints = points;
        return hero;
    }
    // Makes the hero current and writes it to the archive. Saving over an existing record is tried
    // first and a new one is stored only when that fails, so the many rounds of a test keep a
    // single hero in the roster, as Stored expects. The ASSERT leaves only this helper, not the
    // calling test.
    static void Start(const HeroRecord& hero) {
        const std::vector<uint8_t> bytes = HeroRecordToBytes(hero);
        HeroRecordBytes record{};
        std::copy(bytes.begin(), bytes.end(), record.begin());
        GetCurrentHeroRecord() = record;
        if (!SaveHeroRecord(record))
            ASSERT_TRUE(StoreNewHero(record)) << GetHeroesState().lastArchiveError;
    }
    // Decodes the current record's bytes. It uses EXPECT because ASSERT needs a function returning
    // void, so after a failed decode the caller still gets a hero, though not a meaningful one.
    static HeroRecord Current() {
        HeroRecord hero;
        const HeroRecordBytes& bytes = GetCurrentHeroRecord();
        EXPECT_TRUE(HeroRecordFromBytes(bytes.data(), bytes.size(), hero, nullptr, {}, false));
        return hero;
    }
    // The hero as its file holds it.
    static HeroRecord Stored() {
        // The roster is loaded again on each call, so the result shows what was written to the
        // archive and not what is in memory. An empty roster yields a default hero, which lets the
        // comparison fail instead of reading past the end.
        LoadHeroRoster();
        EXPECT_EQ(GetHeroesState().roster.size(), 1u);
        return GetHeroesState().roster.empty() ? HeroRecord{} : GetHeroesState().roster[0].record;
    }
    // Hands a left click straight to the window's callback, without any pointer position and
    // without looking at the control's state. A caller that cares whether a button is disabled
    // must ask first. A window that is missing or closed fails here and the callback is not
    // called.
    static void Press(int32_t window, int32_t button) {
        InterfaceWindow* w = GetInterfaceSystem()->FindWindow(window);
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(GetInterfaceSystem()->IsWindowOpen(window)) << window;
        InterfaceEvent e;
        e.code = ev::Click;
        e.controlId = button;
        e.flags = EventLeft;
        w->callback(&e);
    }
    static bool Open(int32_t window) { return GetInterfaceSystem()->IsWindowOpen(window); }
};

// Runs every case with twelve seeds, because the unit offered, its number and its rank may differ
// with the random numbers. The expected price is worked out from what the hero received, so no
// seed is tied to a particular unit.
TEST_F(CampaignOffers, MercenariesAndRetinueUnits) {
    enum Kind { Mercenaries, Retinue };
    struct Case {
        const char* what;
        Kind kind;
        uint32_t points;
        bool hired;        // mercenaries hired already
        bool retinueFull;  // no free retinue entry
        bool offered;
        // Stays 0 where no offer is expected; the loop moves on before it would be pressed.
        int32_t button;
    };
    // The limits are tested from both sides: 10 and 9 points for mercenaries, 30 and 29 for a
    // retinue unit.
    const Case cases[] = {
        {"mercenaries at exactly 10 points, taken", Mercenaries, 10, false, false, true, Accept},
        {"mercenaries with many points, taken", Mercenaries, 400, false, false, true, Accept},
        {"mercenaries refused", Mercenaries, 400, false, false, true, Decline},
        {"mercenaries at 9 points", Mercenaries, 9, false, false, false, 0},
        {"mercenaries hired already", Mercenaries, 400, true, false, false, 0},
        {"a retinue unit at exactly 30 points, taken", Retinue, 30, false, false, true, Accept},
        {"a retinue unit with many points, taken", Retinue, 400, false, false, true, Accept},
        {"a retinue unit refused", Retinue, 400, false, false, true, Decline},
        {"a retinue unit at 29 points", Retinue, 29, false, false, false, 0},
        {"a retinue unit without a free entry", Retinue, 400, false, true, false, 0},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            HeroRecord hero = Hero(c.points);
            hero.rewardPending = c.hired ? 1 : 0;
            // Entries 0 and 1 are in use in every case, so a new unit has to land in entry 2. The
            // free entries carry a unit code too, which means only inUse tells whether an entry is
            // taken.
            for (int k = 0; k < 8; ++k) {
                RetinueEntry& e = hero.retinue[static_cast<size_t>(k)];
                e.inUse = c.retinueFull || k < 2 ? 1 : 0;
                e.unitCode = tess::bytes::FourCC("AHDX");
            }
            Start(hero);
            // A copy, not a reference: the offer works on the current record, and the comparisons
            // below need its bytes from before.
            const HeroRecordBytes before = GetCurrentHeroRecord();
            // Seeded right before the offer, so that each round repeats exactly whatever the
            // rounds before it drew.
            SeedGameRandom(seed);
            EXPECT_EQ(c.kind == Mercenaries ? OfferMercenaries() : OfferRetinueUnit(), c.offered);
            EXPECT_EQ(Open(OfferWindow), c.offered);
            if (!c.offered) {
                EXPECT_TRUE(GetCurrentHeroRecord() == before);
                continue;
            }
            EXPECT_EQ(GetCampaignMapState().input, 0) << "the map waits for the answer";
            Press(OfferWindow, c.button);
            EXPECT_FALSE(Open(OfferWindow));
            EXPECT_EQ(GetCampaignMapState().input, 1);
            if (c.button == Decline) {
                EXPECT_TRUE(GetCurrentHeroRecord() == before);
                continue;
            }
            const HeroRecord after = Current();
            int paid = 0;
            if (c.kind == Mercenaries) {
                EXPECT_EQ(after.rewardPending, 1);
                // The hired type is an army of the game data that the offers list, not a
                // stand-in for a code the data lacks.
                ASSERT_LT(after.rewardType, GetArmyCount());
                // The code must be in the table before at() is used, since at() throws on an
                // unknown key. One AHDX unit costs 6, so a hero with 10 points would keep 4.
                const std::string code = CodeText(GetArmyCode(after.rewardType));
                ASSERT_TRUE(MercenaryPrice.count(code)) << code;
                EXPECT_GE(after.rewardCount, 1);
                EXPECT_LE(after.rewardCount, 8);
                paid = after.rewardCount * MercenaryPrice.at(code);
            } else {
                // Keeps the last entry in use from 2 on. The value 2 thus proves two things: a
                // unit was added, and no later entry was filled. Units in 2 and 3 would give 3,
                // and none would give -1.
                int added = -1;
                for (int k = 0; k < 8; ++k)
                    if (after.retinue[static_cast<size_t>(k)].inUse && k >= 2) added = k;
                ASSERT_EQ(added, 2) << "the first free entry takes the unit";
                const RetinueEntry& unit = after.retinue[2];
                const std::string code = CodeText(unit.unitCode);
                ASSERT_NE(FindArmyType(unit.unitCode), nullptr) << code;
                ASSERT_TRUE(RetinuePrices.count(code)) << code;
                UnitRecord r;
                std::copy(unit.unit.begin(), unit.unit.end(), r.bytes.begin());
                EXPECT_GT(r.I16(unit_record::MaxHitPoints), 0) << "the type's values";
                // The rank becomes an unchecked array index, and -1 cast to size_t would be a huge
                // one, so both ends are asserted first.
                const int rank = RetinueUnitRank(unit);
                ASSERT_GE(rank, 0);
                ASSERT_LE(rank, 7);
                paid = RetinuePrices.at(code)[static_cast<size_t>(rank)];
            }
            // With a price of 0 the next check would pass even if nothing had been taken from the
            // points.
            EXPECT_GT(paid, 0);
            EXPECT_EQ(after.campaignPoints, c.points - static_cast<uint32_t>(paid))
                << "the price is taken once";
            EXPECT_TRUE(HeroRecordToBytes(Stored()) == HeroRecordToBytes(after))
                << "the hero's file keeps it";
        }
    }
}

// Follows an item from the offer to the pack, slots 7 to 10 of the hero's items. With a free slot
// the item goes straight in; with all four taken a second window asks which one to replace, and
// cancelling that gives the points back.
TEST_F(CampaignOffers, AnItem) {
    struct Case {
        const char* what;
        uint32_t points;
        int packTaken;  // pack slots taken from slot 7 on
        bool offered;
        int32_t button;
        int choice;  // the pack slot choice 0..3, or -1 to cancel it
    };
    const Case cases[] = {
        {"at exactly 50 points, into the first free pack slot", 50, 2, true, Accept, 0},
        {"with many points", 900, 0, true, Accept, 0},
        {"refused", 900, 0, true, Decline, 0},
        {"at 49 points", 49, 0, false, 0, 0},
        {"a full pack, the third slot replaced", 900, 4, true, Accept, 2},
        {"a full pack, the choice cancelled", 900, 4, true, Accept, -1},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 6; ++seed) {
            SCOPED_TRACE(std::string(c.what) + ", seed " + std::to_string(seed));
            HeroRecord hero = Hero(c.points);
            for (int k = 0; k < c.packTaken; ++k)
                hero.items[static_cast<size_t>(7 + k)] = PackItem("old " + std::to_string(k));
            Start(hero);
            const HeroRecordBytes before = GetCurrentHeroRecord();
            SeedGameRandom(seed);
            EXPECT_EQ(OfferItem(), c.offered);
            EXPECT_EQ(Open(OfferWindow), c.offered);
            if (!c.offered) {
                EXPECT_TRUE(GetCurrentHeroRecord() == before);
                continue;
            }
            // Press would reach the callback even with the button disabled, so the state is asked
            // here. Only the case with exactly 50 points may end this way.
            if (GetInterfaceSystem()->GetControlState(OfferWindow, Accept, 0) == state::Disabled) {
                // Nothing that the points pay for was found; the offer cannot be taken.
                EXPECT_EQ(c.points, 50u);
                Press(OfferWindow, Decline);
                EXPECT_TRUE(GetCurrentHeroRecord() == before);
                continue;
            }
            Press(OfferWindow, c.button);
            EXPECT_FALSE(Open(OfferWindow));
            if (c.button == Decline) {
                EXPECT_TRUE(GetCurrentHeroRecord() == before);
                continue;
            }
            // With two slots taken the item belongs in 7 + 2 = 9, the first free one. With a full
            // pack the choice decides, so choice 2 also means slot 9. A cancelled choice gives 6,
            // which is not used because that case ends before the slot is read.
            const int slot = c.packTaken < 4 ? 7 + c.packTaken : 7 + c.choice;
            if (c.packTaken == 4) {
                ASSERT_TRUE(Open(SlotWindow));
                // The map's input stays off between the two windows and comes back only when the
                // slot choice is closed.
                EXPECT_EQ(GetCampaignMapState().input, 0);
                if (c.choice >= 0) {
                    // The click carries only the button's id, so the radio button has to be
                    // selected before Accept is pressed.
                    GetInterfaceSystem()->SelectRadioButton(SlotWindow, 0, c.choice);
                    Press(SlotWindow, Accept);
                } else {
                    Press(SlotWindow, Decline);
                }
                EXPECT_FALSE(Open(SlotWindow));
                EXPECT_EQ(GetCampaignMapState().input, 1);
            }
            const HeroRecord after = Current();
            // Checked before the cases part, so it covers a cancelled choice as well as a
            // purchase.
            EXPECT_TRUE(HeroRecordToBytes(Stored()) == HeroRecordToBytes(after))
                << "the hero's file keeps it";
            if (c.choice < 0) {
                // The paid price comes back; the pack is as it was.
                EXPECT_EQ(after.campaignPoints, c.points);
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(after.items[static_cast<size_t>(7 + k)].name,
                              "old " + std::to_string(k));
                continue;
            }
            const ItemRecord& bought = after.items[static_cast<size_t>(slot)];
            ASSERT_FALSE(bought.IsEmpty());
            EXPECT_FALSE(bought.name.empty()) << "a named item";
            EXPECT_GT(bought.value, 0) << "an item with its value";
            // Derived from the value of the item that arrived, so it fits whichever item the seed
            // produced. The price must not exceed the points, or the unsigned subtraction below
            // would wrap around.
            const int32_t price = ItemOfferPrice(bought.value);
            EXPECT_LE(price, static_cast<int32_t>(c.points));
            EXPECT_EQ(after.campaignPoints, c.points - static_cast<uint32_t>(price))
                << "the price is taken once";
            // The other slots must be as full or empty as before. With two taken and the item in
            // slot 9, slots 7 and 8 stay filled and 10 stays empty.
            for (int k = 7; k <= 10; ++k) {
                if (k == slot) continue;
                const bool kept = k - 7 < c.packTaken;
                EXPECT_EQ(after.items[static_cast<size_t>(k)].IsEmpty(), !kept) << k;
            }
        }
    }
}

}  // namespace
