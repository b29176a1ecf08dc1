// Sites: their areas on the grid, one trigger per entry and the recharge, one-use sites spent on
// every machine, what each kind sends, and the checks of messages 480 and 481.
#include <gtest/gtest.h>

#include <vector>

#include "frame/system/random_numbers.h"
#include "map/map_state.h"
#include "map/sites/map_sites.h"
#include "map/view/view_geometry.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/session/session.h"
#include "records/spell_effect_record.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_messages.h"
#include "terrain/paths/pass_grid.h"
#include "tests/audio/audio_test_support.h"
#include "tests/world/world_builder.h"
#include "world/sides/side_records.h"
#include "world/units/unit.h"

using tess::bytes::FourCC;
using tess::bytes::LoadU16;

namespace {

// The payload is a copy, so a test can read it after the send that produced it has returned.
struct Sent {
    int16_t code;
    std::vector<uint8_t> payload;
};
// Shared by Record, a free function that cannot reach the fixture, and the tests. Entries stay in
// arrival order, which EachKindSendsItsEffects compares. SetUp empties it, and a test with several
// steps clears it again between them.
std::vector<Sent> g_sent;

// Takes the place of the real handler of a code, so a site's message is noted but has no effect on
// the world.
void Record(const NetMessageHeader& header, const uint8_t* payload, size_t size) {
    g_sent.push_back({header.code, std::vector<uint8_t>(payload, payload + size)});
}

// There is no bounds check: the payload must hold at least at + 2 bytes. The cast restores the
// sign, so a stored 0xFFFF reads as -1; the tribute check depends on that.
int16_t I16(const std::vector<uint8_t>& p, size_t at) {
    return static_cast<int16_t>(LoadU16(p.data() + at));
}

// Delivers a message as if it came over the network from a session slot.
void Deliver(int senderSlot, int16_t code, const uint8_t* payload, size_t size) {
    std::vector<uint8_t> message(NetHeaderSize + size);
    NetMessageHeader header;
    header.code = code;
    WriteNetHeader(message.data(), header);
    std::copy(payload, payload + size, message.begin() + NetHeaderSize);
    NetDelivery delivery;
    delivery.fromNetwork = true;
    delivery.senderSlot = senderSlot;
    // Points at a local, so it must be cleared again before this function returns; otherwise the
    // next dispatch would look at a dead delivery.
    GetMessagesState().delivery = &delivery;
    DispatchNetMessage(message.data(), message.size());
    GetMessagesState().delivery = nullptr;
}

// Runs the sites in a real session over a loopback network, with this process as the host, because
// SiteEnter does nothing without one. The messages a site sends end in g_sent, while 481 keeps its
// real handler.
class Sites : public ::testing::Test {
protected:
    void SetUp() override {
        ResetBattleState();
        platform::session::SessionOptions options;
        options.transports = &loopback;
        options.broadcastAddress = platform::session::LoopbackAddress();
        platform::session::SessionGuid app;
        app.bytes[0] = 0x51;
        ASSERT_TRUE(CreateNetSession(app, options));
        GetNetSession()->InitNetConnection(nullptr, 1);
        GetNetSession()->OpenNetSession("Sites", 1, DispatchNetMessage);
        // Must come before the loop below: it installs the site handlers, and the loop then
        // replaces the one for 480 with Record. In the other order the sounds would not be
        // recorded.
        InstallSiteHandlers();
        // What the sites' effects carry is recorded rather than carried out.
        for (int16_t code :
             {int16_t{253}, int16_t{451}, int16_t{455}, int16_t{480}, NetCodeSpellEffect}) {
            SetNetCodeHandler(code, Record);
        }
        g_sent.clear();
        // Only side 0 is present at first. The hostile troops test relies on this and adds a
        // second side itself.
        for (int side = 0; side < SideRecordCount; ++side) SetSidePresent(side, side == 0);
        // A fixed seed gives every run the same random numbers, so a failure can be repeated.
        SeedGameRandom(29);
        world.AddArmyType("AHSX", 0);
        world.AddArmyType("ACSH", 0);
    }
    void TearDown() override {
        // The handlers outlive the fixture, so they are taken out here; otherwise Record would go
        // on collecting messages in later tests of the same program.
        for (int16_t code :
             {int16_t{253}, int16_t{451}, int16_t{455}, int16_t{480}, NetCodeSpellEffect}) {
            SetNetCodeHandler(code, nullptr);
        }
        FreeNetSession();
        ResetBattleState();
    }
    // A site of a kind at (x, y), charged through SetupSites with the others.
    void AddSite(int index, uint16_t kind, int x, int y, bool reusable = true) {
        // Writes the record alone. The charge and the marks on the grid come from SetupSites,
        // which has to run after the last AddSite.
        MapSite s;
        s.active = 1;
        s.kind = kind;
        // The position is the upper left cell of a seven by seven area: a site at (10, 10) covers
        // cells 10 to 16 both ways and has its centre at (13, 13).
        s.x = static_cast<int16_t>(x);
        s.y = static_cast<int16_t>(y);
        s.reusable = reusable ? 1 : 0;
        SetMapSite(index, s);
    }
    // Returns copies in sending order, taken at the time of the call; messages sent later do not
    // show up in an earlier result.
    std::vector<Sent> SentOf(int16_t code) const {
        std::vector<Sent> out;
        for (const Sent& s : g_sent) {
            if (s.code == code) out.push_back(s);
        }
        return out;
    }
    // Steps a unit's sprite from cell to cell as its walk does, testing each entry.
    void Walk(Unit* unit, const std::vector<std::pair<int, int>>& cells) {
        // Starts at 1 because the first cell is just where the walk comes from and is not tested.
        // The unit should already stand there, since its sprite is not moved to it.
        for (size_t i = 1; i < cells.size(); ++i) {
            // The check runs before the sprite moves and gets both the new cell and the one being
            // left, so it can tell an entry from a step within the same area.
            CheckCellSite(&world.Grid(), unit->owner, cells[i].first, cells[i].second, unit->sprite,
                          cells[i - 1].first, cells[i - 1].second, 0);
            unit->sprite->cellX = static_cast<int16_t>(cells[i].first);
            unit->sprite->cellY = static_cast<int16_t>(cells[i].second);
        }
    }

    platform::session::LoopbackNetwork loopback;
    world_test::WorldBuilder world;
};

TEST_F(Sites, SetupMarksWholeAreasUpToTheFirstInactiveRecord) {
    AddSite(0, 4, 2, 2);
    AddSite(1, 4, 27, 3);  // its area would leave the 32-cell map
    AddSite(2, 4, 20, 20);
    AddSite(4, 4, 10, 10);  // after the inactive record 3
    SetupSites();
    ActivateSites();
    EXPECT_TRUE(AreSitesActive());
    PassGrid& grid = world.Grid();
    // Site 0 starts at 2 and is seven cells wide, so 2 + 6 = 8 is its last cell and 9 lies
    // outside. Site 2 likewise ends at 20 + 6 = 26.
    EXPECT_EQ(grid.Cell(0, 2, 2).site, 0);
    EXPECT_EQ(grid.Cell(0, 8, 8).site, 0);
    EXPECT_EQ(grid.Cell(0, 9, 8).site, NoArea);
    EXPECT_EQ(grid.Cell(0, 26, 26).site, 2);
    // Cell (30, 5) is on the map and within the 27 to 33 by 3 to 9 that site 1 would cover. It
    // stays unmarked, because an area that does not fit is left out whole, not cut at the border.
    EXPECT_EQ(grid.Cell(0, 30, 5).site, NoArea);
    EXPECT_EQ(grid.Cell(0, 12, 12).site, NoArea);
    EXPECT_EQ(GetMapSite(0).charge, SiteFullCharge);
    // A site whose area was not marked gets no charge either. Site 1 does not stop the setup, as
    // site 2 after it is marked, whereas the inactive record 3 does.
    EXPECT_EQ(GetMapSite(1).charge, 0);
    EXPECT_EQ(GetMapSite(4).charge, 0);
}

TEST_F(Sites, OneTriggerPerEntryUntilRecharged) {
    AddSite(0, 4, 10, 10);  // treasure, reusable
    SetupSites();
    Unit* unit = world.AddUnit("AHSX", 0, 8, 12);
    // The site begins at column 10, so the third cell is the entry; the steps to 11 and 12 stay
    // inside and must add nothing.
    const std::vector<std::pair<int, int>> in = {{8, 12}, {9, 12}, {10, 12}, {11, 12}, {12, 12}};
    const std::vector<std::pair<int, int>> outAndBack = {{12, 12}, {12, 9}, {12, 10}};
    Walk(unit, in);
    ASSERT_EQ(SentOf(451).size(), 1u);
    const Sent gift = SentOf(451)[0];
    EXPECT_EQ(I16(gift.payload, 0), 0);
    // Four 16-bit amounts follow the first value, at offsets 2, 4, 6 and 8, each from 101 to 250.
    for (size_t k = 0; k < 4; ++k) {
        EXPECT_GE(I16(gift.payload, 2 + 2 * k), 101);
        EXPECT_LE(I16(gift.payload, 2 + 2 * k), 250);
    }
    // The treasure's sound names the site's centre.
    ASSERT_EQ(SentOf(480).size(), 1u);
    EXPECT_EQ(I16(SentOf(480)[0].payload, 0), 13);
    EXPECT_EQ(I16(SentOf(480)[0].payload, 2), 13);
    EXPECT_EQ(I16(SentOf(480)[0].payload, 4), 6);
    EXPECT_EQ(GetMapSite(0).charge, 0);
    EXPECT_EQ(GetMapSite(0).spent, 0);

    // Row 9 is just above the area and row 10 its first row, so this walk leaves and enters again.
    // The site has no charge now, so the new entry sends nothing.
    Walk(unit, outAndBack);
    // A full charge takes 240 calls. After 239 the site is one short and the entry must still
    // fail; the single call after that walk completes it.
    for (int i = 0; i < 239; ++i) RechargeSites();
    Walk(unit, outAndBack);
    EXPECT_EQ(SentOf(451).size(), 1u);
    RechargeSites();
    EXPECT_EQ(GetMapSite(0).charge, SiteFullCharge);
    // One call too many shows that the charge stops at its full value.
    RechargeSites();
    EXPECT_EQ(GetMapSite(0).charge, SiteFullCharge);
    Walk(unit, outAndBack);
    EXPECT_EQ(SentOf(451).size(), 2u);
}

TEST_F(Sites, OneUseSiteIsSpentOnEveryMachine) {
    AddSite(0, 5, 10, 10, false);  // tribute, one use
    SetupSites();
    Unit* unit = world.AddUnit("AHSX", 0, 9, 12);
    Walk(unit, {{9, 12}, {10, 12}});
    ASSERT_EQ(SentOf(451).size(), 1u);
    // Tribute uses the same message as treasure, but with amounts below zero.
    EXPECT_LT(I16(SentOf(451)[0].payload, 2), 0);
    EXPECT_EQ(GetMapSite(0).spent, 1);
    // More than the 240 calls that refill a reusable site, yet a spent one stays at 0.
    for (int i = 0; i < 300; ++i) RechargeSites();
    EXPECT_EQ(GetMapSite(0).charge, 0);
    Walk(unit, {{10, 12}, {9, 12}, {10, 12}});
    EXPECT_EQ(SentOf(451).size(), 1u);

    // Another machine learns it from the host's 481; from anyone else, or for an index outside
    // the table, the message is dropped.
    const int host = GetNetSession()->GetHostSlot();
    // The handler of 481 is the real one here, so each case goes through the whole dispatch. The
    // first is valid; the other two each break one condition, the sender or the index, and must
    // leave the site untouched.
    struct Case {
        int sender;
        uint16_t index;
        bool applied;
    } const cases[] = {{host, 0, true}, {host + 3, 0, false}, {host, 25, false}};
    for (const Case& c : cases) {
        // Refills the charge that the case before took away. The spent flag is then cleared by
        // hand, so a 1 found afterwards can come only from the message.
        SetupSites();
        MapSite fresh = GetMapSite(0);
        fresh.spent = 0;
        SetMapSite(0, fresh);
        // The index goes low byte first, followed by the value 1: index 25 becomes 25, 0, 1, 0.
        uint8_t used[4] = {static_cast<uint8_t>(c.index), static_cast<uint8_t>(c.index >> 8), 1, 0};
        Deliver(c.sender, NetCodeSiteUsed, used, sizeof used);
        EXPECT_EQ(GetMapSite(0).spent, c.applied ? 1 : 0) << c.sender << " " << c.index;
        EXPECT_EQ(GetMapSite(0).charge, c.applied ? 0 : SiteFullCharge);
    }
}

TEST_F(Sites, NothingHappensForAnimalsClientsAndBadIndexes) {
    AddSite(0, 4, 10, 10);
    SetupSites();
    Unit* animal = world.AddUnit("ACSH", 6, 12, 12);
    // The sprite stands inside the area and the site is charged, so it is the owner, 6, that stops
    // the effect.
    SiteEnter(6, 0, animal->sprite);
    // The table has 20 entries, 0 to 19, so 25 and -1 miss it on either side.
    SiteEnter(0, 25, nullptr);
    SiteEnter(0, -1, nullptr);
    // Comes last, because the calls above must be refused for their own arguments and not for want
    // of a host. TearDown frees the session again, so FreeNetSession has to accept that there is
    // none.
    FreeNetSession();  // no longer the host
    SiteEnter(0, 0, nullptr);
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(GetMapSite(0).charge, SiteFullCharge);
}

TEST_F(Sites, EachKindSendsItsEffects) {
    // The blast is centred on this unit at x = 12 and so spans columns 9 to 16: the second unit,
    // at 16, is on its last column and the third, at 17, is outside.
    Unit* unit = world.AddUnit("AHSX", 0, 12, 12, 500);
    Unit* near = world.AddUnit("AHSX", 0, 16, 14, 500);  // in the blast square (x - 3 .. x + 4)
    Unit* far = world.AddUnit("AHSX", 0, 17, 12, 500);   // one column beyond it
    unit->maxMana = 40;
    unit->mana = 15;
    struct Case {
        uint16_t kind;
        std::vector<int16_t> codes;  // the codes sent, in order (253 may repeat)
    };
    // Kinds 2, 4 and 5 are left out because other tests of this fixture cover them.
    const std::vector<Case> cases = {
        {0, {NetCodeSpellEffect, 480}},
        {1, {253, NetCodeSpellEffect, 480}},
        {3, {NetCodeSpellEffect}},
        {6, {455, NetCodeSpellEffect, 480}},
    };
    for (const Case& c : cases) {
        // Removes the site of the previous case. The units were made before the loop and must
        // survive this, as their hit points are read after it.
        ResetBattleState();
        AddSite(0, c.kind, 10, 10);
        SetupSites();
        g_sent.clear();
        SiteEnter(0, 0, unit->sprite);
        std::vector<int16_t> codes;
        for (const Sent& s : g_sent) {
            // Folds a run of 253 into one entry and keeps every other code: 253, 253, 253, effect,
            // 480 becomes 253, effect, 480. A doubled 480 would therefore still fail the
            // comparison.
            if (codes.empty() || codes.back() != s.code || s.code != 253) codes.push_back(s.code);
        }
        EXPECT_EQ(codes, c.codes) << "kind " << c.kind;
        EXPECT_EQ(GetMapSite(0).charge, 0) << "kind " << c.kind;
        for (const Sent& s : SentOf(NetCodeSpellEffect)) {
            SpellEffectRecord r;
            std::string why;
            ASSERT_TRUE(ReadSpellEffectRecord(s.payload.data(), s.payload.size(), r, &why)) << why;
            EXPECT_EQ(r.stage, 1);
            EXPECT_EQ(r.casterId, 0xFFFF);
            if (c.kind == 0) {
                EXPECT_TRUE(r.targetEffect == FourCC("EZ06") || r.targetEffect == FourCC("EZ07") ||
                            r.targetEffect == FourCC("EZ09"));
            }
            if (c.kind == 3) {
                EXPECT_EQ(r.targetEffect, FourCC("EZ11"));
                EXPECT_EQ(r.kind, 2);
                // The same 500 hit points the unit was created with.
                EXPECT_EQ(r.A(), 500);
                EXPECT_EQ(r.targetIds[0], static_cast<int16_t>(unit->id));
            }
            if (c.kind == 6) EXPECT_EQ(r.targetEffect, FourCC("EZ24"));
        }
        for (const Sent& s : SentOf(253)) {
            // Offset 4 holds the side that gets the created unit, as 32 bits. Here it is the
            // entering side; for hostile troops it is another one.
            EXPECT_EQ(tess::bytes::LoadU32(s.payload.data() + 4), 0u);  // the owner's side
        }
        if (c.kind == 6) {
            // Must be a copy, since the list SentOf returns is gone at the end of the line. With
            // nothing sent, at(0) throws instead of reading past the end.
            const std::vector<uint8_t> p = SentOf(455).at(0).payload;
            EXPECT_EQ(I16(p, 0), 0);
            // The unit has 15 of 40 mana, and 15 + 25 = 40 fills it exactly, so delivering the
            // same message twice tests the upper limit.
            EXPECT_EQ(I16(p, 2), 25);
            // A single byte, which puts the unit's id at the odd offset 5.
            EXPECT_EQ(p[4], 0);
            EXPECT_EQ(LoadU16(p.data() + 5), unit->id);
            // The refill reaches the unit that is no hero: the spring is spent, its mana is not.
            HandleGiveMana({}, p.data(), p.size());
            EXPECT_EQ(unit->mana, 40);
            HandleGiveMana({}, p.data(), p.size());
            EXPECT_EQ(unit->mana, 40) << "no more than the unit holds";
        }
    }
    // The explosion hurt every unit of the square, the entering one too, and nothing beyond.
    EXPECT_LT(unit->GetHitPoints(), 500);
    // The messages were only recorded, so this damage does not come from any of their handlers.
    EXPECT_LT(near->GetHitPoints(), 500);
    EXPECT_EQ(far->GetHitPoints(), 500);
}

TEST_F(Sites, HostileTroopsNeedAnotherSideAndUnknownKindsAreSpent) {
    Unit* unit = world.AddUnit("AHSX", 0, 12, 12);
    AddSite(0, 2, 10, 10);
    // Kind 9 has no effect of its own.
    AddSite(1, 9, 20, 20);
    SetupSites();
    SiteEnter(0, 0, unit->sprite);  // no other side is present: nothing, still charged
    EXPECT_TRUE(g_sent.empty());
    EXPECT_EQ(GetMapSite(0).charge, SiteFullCharge);
    // Side 3 is now the only candidate besides the entering side, so every created unit must
    // belong to it.
    SetSidePresent(3, true);
    SiteEnter(0, 0, unit->sprite);
    const std::vector<Sent> created = SentOf(253);
    ASSERT_FALSE(created.empty());
    for (const Sent& s : created) EXPECT_EQ(tess::bytes::LoadU32(s.payload.data() + 4), 3u);
    EXPECT_EQ(I16(SentOf(480).at(0).payload, 4), 4);

    g_sent.clear();
    SiteEnter(0, 1, unit->sprite);
    EXPECT_TRUE(g_sent.empty());
    // The site was added as reusable, yet an unknown kind marks it spent and takes its charge
    // without sending an effect or a sound.
    EXPECT_EQ(GetMapSite(1).spent, 1);
    EXPECT_EQ(GetMapSite(1).charge, 0);
}

TEST_F(Sites, SiteMessagesCheckTheirValues) {
    const NetCodeInfo* sound = FindNetCodeInfo(NetCodeSiteSound);
    const NetCodeInfo* used = FindNetCodeInfo(NetCodeSiteUsed);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(used, nullptr);
    // A second installation on top of the one in SetUp; the entries found before it must still be
    // usable.
    InstallSiteHandlers();
    // The sound code sits at offset 4, after x and y. 8 is the highest one accepted.
    const uint8_t codeEight[6] = {0, 0, 0, 0, 8, 0}, codeNine[6] = {0, 0, 0, 0, 9, 0};
    EXPECT_TRUE(sound->check(codeEight, 6));
    EXPECT_FALSE(sound->check(codeNine, 6));
    // The index comes first; 19 is the last entry of the table and 20 the first value beyond it.
    const uint8_t nineteen[4] = {19, 0, 1, 0}, twenty[4] = {20, 0, 1, 0};
    EXPECT_TRUE(used->check(nineteen, 4));
    EXPECT_FALSE(used->check(twenty, 4));
    EXPECT_EQ(sound->authority, NetAuthority::HostOnly);
    EXPECT_EQ(used->authority, NetAuthority::HostOnly);
}

// A site sound is heard on every machine that receives 480, near the view centre only; the
// treasure and tribute sounds keep full volume.
class SiteSounds : public AudioFixture {
protected:
    // The base fixture has to be set up first, as the sound system and the archives are built on
    // it. No session is opened, which lets the test show that a machine other than the host plays
    // the sounds.
    void SetUp() override {
        AudioFixture::SetUp();
        MakeSoundSystem();
        MakeArchives({"STEZ34.wav", "STEZ20.wav"}, {});
        InstallSiteHandlers();
    }
    // Writes x, y and the sound code as three 16-bit values, the layout the 480 check expects.
    void Post(int x, int y, int code) {
        uint8_t p[6];
        tess::bytes::StoreU16(p, static_cast<uint16_t>(x));
        tess::bytes::StoreU16(p + 2, static_cast<uint16_t>(y));
        tess::bytes::StoreU16(p + 4, static_cast<uint16_t>(code));
        SendNetMessage(0, NetCodeSiteSound, p, sizeof p, DispatchNetMessage, false, false, true);
    }
    world_test::WorldBuilder world{64};
};

TEST_F(SiteSounds, PlayNearTheViewCentreWithoutBeingHost) {
    ASSERT_EQ(GetNetSession(), nullptr);
    const int cx = GetViewCenterX(GetMapView()), cy = GetViewCenterY(GetMapView());
    // 24 cells from the centre is still heard, though quieter, and 25 is silent. Code 6 plays at
    // the full 127 even off the centre. Code 9 fails the message check, so it is silent although
    // it is posted at the centre itself.
    struct Case {
        int x, y, code;
        bool heard;
        int volume;  // -1: set by distance
    } const cases[] = {
        {cx + 24, cy, 8, true, -1},
        {cx, cy - 25, 8, false, 0},
        {cx + 2, cy + 2, 6, true, 127},
        {cx, cy, 9, false, 0},
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the count below belongs to this message alone.
        device->played.clear();
        Post(c.x, c.y, c.code);
        ASSERT_EQ(device->played.size(), c.heard ? 1u : 0u) << c.x << "," << c.y;
        // A silent case has no played entry, and played[0] below would be out of range.
        if (!c.heard) continue;
        const int32_t volume = device->Voice(device->played[0].handle)->volume;
        if (c.volume >= 0) {
            EXPECT_EQ(volume, c.volume);
        } else {
            // Only a drop below full volume is required; the exact curve over distance is left
            // open.
            EXPECT_LT(volume, 127);
        }
    }
}

}  // namespace
