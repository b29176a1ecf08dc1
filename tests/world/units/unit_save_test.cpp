/*
 * Checks the binary forms of a unit: the saved unit chunk, the figure chunk with the unit record,
 * the order list after them, and the short state sent over the network. Units are filled with
 * telling values, written to bytes, read into another unit and compared, mostly by writing the
 * second unit out again. The record travels with the figure and not with the unit chunk, so a full
 * load copies the record, restores the figure, loads the unit chunk and then reads the orders.
 * Damaged bodies must be refused before anything is changed.
 */
#include "world/units/unit_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "frame/clock/game_clock.h"
#include "messages/messages_state.h"
#include "platform/bytes/bytes.h"
#include "tests/world/memory_stream.h"
#include "tests/world/world_builder.h"
#include "world/orders/order_list.h"
#include "world/orders/orders.h"
#include "world/sprites/unit_figure_save.h"
#include "world/units/unit.h"

namespace {

using world_test::WorldBuilder;

// Two units are compared through the bytes they would save, so one comparison covers every stored
// field. A field that WriteUnitBody leaves out does not show up here and needs a check of its own.
std::vector<uint8_t> Body(const Unit& unit) {
    std::vector<uint8_t> body(UnitChunkBodySize);
    WriteUnitBody(unit, body.data());
    return body;
}

// A unit in the middle of things: held, waiting, selected, carrying, replaying, sick.
void MakeBusy(Unit* u) {
    u->selected = 1;
    u->state = ObjectStateBusy;
    u->record.SetI16(unit_record::Condition, 2);
    u->statusCountdown = 9;
    u->waitCounter = 17;
    u->actionRunning = 1;
    u->actionStart = 1000;
    u->actionEnd = 5000;
    // Values whose bytes differ from one another reveal a field stored in the wrong byte order or
    // only in part.
    u->spellParameters[3] = 0xDEADBEEF;
    u->diseased = 1;
    u->diseaseEnd = 77777;
    u->poisonEnd = 0x01020304;
    u->flags = 0x80000001;
    u->autoTargetOwner = 3;
    u->autoTargetId = 6123;
    // Negative, so a load that drops the sign is noticed.
    u->mana = -5;
    u->carriedIds[0] = 2005;
    // 13999 is the largest id a load accepts; the damaged bodies below use 14000, the first one
    // refused.
    u->carriedIds[7] = 13999;
    u->carriedCount = 2;
    u->remoteCurrent.kind = RemoteSlotPlaceAndAct;
    u->remoteCurrent.x = 40;
    u->remoteCurrent.y = -3;
    u->remoteCurrent.facing = 5;
    u->remoteCurrent.speed = 31;
    u->remotePending.kind = RemoteSlotMove;
    u->remotePending.value = 25;
    u->syncStamp = 11;
    u->syncStamp2 = 22;
    u->syncStamp3 = 33;
    u->rememberedX = 12;
    u->rememberedY = 0xFFFF;
    u->aiScriptIndex = 42;
    u->aiScriptValues[2] = 0x55AA55AA;
    u->aiScriptWord = 0xBEEF;
    u->waiting = 1;
}

// The saved bytes are compared in full after two edits for what a load resets on purpose: the
// selection and the three stamps. Everything else must come back unchanged.
TEST(UnitSaveChunk, RoundTripKeepsTheStateButNotSelectionOrStamps) {
    WorldBuilder world;
    Unit* unit = world.AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    MakeBusy(unit);
    // The waiting flag in the unit and the registry's list belong together, so the source is
    // entered in both.
    world.Registry().AddWaitingUnit(unit);

    MemoryStream stream;
    ASSERT_TRUE(SaveUnitChunk(*unit, stream));
    ASSERT_GE(stream.bytes.size(), 8 + UnitChunkBodySize);
    EXPECT_EQ(tess::bytes::LoadU32(stream.bytes.data()), tess::bytes::FourCC("SDAA"));
    // The stored size counts the eight bytes of tag and size as well as the body.
    EXPECT_EQ(tess::bytes::LoadU32(stream.bytes.data() + 4), UnitChunkSize);
    // An empty order list follows: its list and end headers.
    EXPECT_EQ(stream.bytes.size(), 8 + UnitChunkBodySize + 16);
    const std::vector<uint8_t> saved(stream.bytes.begin() + 8,
                                     stream.bytes.begin() + 8 + UnitChunkBodySize);
    EXPECT_EQ(saved, Body(*unit));

    Unit* loaded = world.AddUnit("AHSW", 0, 8, 8);
    ASSERT_NE(loaded, nullptr);
    std::string error;
    // The loader takes the bare body, without the tag and size in front of it.
    ASSERT_TRUE(LoadUnitChunk(loaded, saved.data(), saved.size(), &error)) << error;
    std::vector<uint8_t> expected = saved;
    // Byte 4 holds the selection flag, and the three stamps of four bytes each fill 272 to 283.
    // MakeBusy set them to 11, 22 and 33, so the zeros must come from the load.
    expected[4] = 0;                                               // loaded unselected
    std::fill(expected.begin() + 272, expected.begin() + 284, 0);  // stamps start at 0
    EXPECT_EQ(Body(*loaded), expected);
    EXPECT_EQ(loaded->Condition(), 0);  // the record travels in the figure's chunk
    EXPECT_EQ(loaded->statusCountdown, 9);
    EXPECT_EQ(loaded->action.type, ActionWait);
    // The load itself enters the unit in the registry's waiting list when the saved flag is set;
    // nobody else did so for this unit.
    EXPECT_TRUE(world.Registry().IsWaiting(loaded));
    EXPECT_TRUE(LoadUnitChunk(loaded, saved.data(), saved.size()));  // loading again adds nothing
    // One removal must be enough. A second entry made by the repeated load would leave the unit
    // still waiting.
    world.Registry().RemoveWaitingUnit(loaded);
    EXPECT_FALSE(world.Registry().IsWaiting(loaded));

    // A stream that fails part-way fails the save.
    for (size_t limit : {size_t{4}, size_t{100}, 8 + UnitChunkBodySize + 4}) {
        MemoryStream shortStream;
        // The limits cut the stream inside the tag, inside the body and inside the order list's
        // first header, so a failed write is noticed in each of the three parts.
        shortStream.writeLimit = limit;
        EXPECT_FALSE(SaveUnitChunk(*unit, shortStream)) << limit;
    }
}

// Each case damages one field of a body that is otherwise good. The good body loads at the end,
// which shows that the refusals came from the damage and not from the source unit.
TEST(UnitSaveChunk, DamagedBodiesAreRefusedAndLeaveTheUnitAlone) {
    WorldBuilder world;
    Unit* source = world.AddUnit("AHSW", 0, 5, 5);
    Unit* target = world.AddUnit("AHSW", 0, 9, 9);
    ASSERT_TRUE(source && target);
    MakeBusy(source);
    // Cleared so that the final successful load does not put the target in the registry's waiting
    // list.
    source->waiting = 0;
    const std::vector<uint8_t> good = Body(*source);
    struct Case {
        const char* what;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    // The bytes are little-endian: B0 36 is 0x36B0 = 14000, 00 01 00 00 is 256, and FF FF is -1 as
    // a signed count. A pending slot of kind 0 is refused because the good body has a move there.
    const Case cases[] = {
        {"state", 6, {99, 0}},
        {"carried count", 318, {9, 0}},
        {"negative carried count", 318, {0xFF, 0xFF}},
        {"carried id beyond the registry", 300, {0xB0, 0x36}},  // 14000
        {"script index", 330, {0x00, 0x01, 0, 0}},              // 256
        {"current slot kind", 212, {7}},
        {"pending slot kind", 242, {0}},
    };
    const std::vector<uint8_t> before = Body(*target);
    for (const Case& c : cases) {
        std::vector<uint8_t> body = good;
        std::copy(c.bytes.begin(), c.bytes.end(), body.begin() + static_cast<long>(c.offset));
        std::string error;
        EXPECT_FALSE(LoadUnitChunk(target, body.data(), body.size(), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // The whole body is compared, so a loader that stores some fields before it finds the bad
        // one fails here, even though it returns false.
        EXPECT_EQ(Body(*target), before) << c.what;
    }
    // One byte too few is refused, and so is a null pointer that comes with the right length.
    EXPECT_FALSE(LoadUnitChunk(target, good.data(), good.size() - 1));
    EXPECT_FALSE(LoadUnitChunk(target, nullptr, UnitChunkBodySize));
    EXPECT_EQ(Body(*target), before);
    EXPECT_TRUE(LoadUnitChunk(target, good.data(), good.size()));  // the undamaged body loads
}

// A script number beyond the library (none is written as 0xFFFF) loads as no script.
TEST(UnitSaveChunk, ScriptNumbersOutsideTheLibraryLoadAsNone) {
    WorldBuilder world;
    Unit* source = world.AddUnit("AHSW", 0, 5, 5);
    Unit* target = world.AddUnit("AHSW", 0, 9, 9);
    ASSERT_TRUE(source && target);
    // No script is -1 in the unit and 0xFFFF in the file, the same sixteen bits.
    source->aiScript = -1;
    EXPECT_EQ(tess::bytes::LoadU16(Body(*source).data() + 14), 0xFFFF);
    struct Case {
        uint16_t stored;
        int16_t script;
        uint16_t restored;
    };
    // 99 is the last number kept and 100 the first one dropped, which marks the edge of the
    // library.
    for (const Case& c : {Case{5, 5, 5}, Case{99, 99, 99}, Case{100, -1, 0xFFFF},
                          Case{1024, -1, 0xFFFF}, Case{0xFFFF, -1, 0xFFFF}}) {
        std::vector<uint8_t> body = Body(*source);
        // The same number goes into both script fields, at 14 and 122. A dropped number reads as
        // -1 in the signed field and as 0xFFFF in the unsigned one.
        tess::bytes::StoreU16(body.data() + 14, c.stored);
        tess::bytes::StoreU16(body.data() + 122, c.stored);
        std::string error;
        ASSERT_TRUE(LoadUnitChunk(target, body.data(), body.size(), &error)) << c.stored << error;
        EXPECT_EQ(target->aiScript, c.script) << c.stored;
        EXPECT_EQ(target->transformScript, c.restored) << c.stored;
    }
}

// Two states are taken from the source and applied to the other unit under chosen stamps. Only a
// stamp above the last applied one counts, so after 500 the stamps 400 and 500 change nothing and
// 501 does.
TEST(UnitNetState, NewerStampsOnlyAndAHeldUnitStops) {
    WorldBuilder world;
    Unit* unit = world.AddUnit("AHSW", 0, 5, 5);
    Unit* source = world.AddUnit("AHSW", 1, 9, 9);
    ASSERT_TRUE(unit && source);
    // The unit needs an order under way, or its stop could not be seen.
    OrderMoveTo(unit, 20, 20, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    ASSERT_NE(unit->orders.head, nullptr);

    uint8_t held[UnitNetStateSize];
    source->record.SetI16(unit_record::Condition, 2);
    source->statusCountdown = 30;
    // The state is a copy in bytes, so the source can be changed afterwards to fill the second
    // one.
    FillUnitNetState(*source, held);
    uint8_t poisoned[UnitNetStateSize];
    // The second state is no longer held, so applying it must also lift the condition and not
    // merely add the poison.
    source->record.SetI16(unit_record::Condition, 0);
    source->poisoned = 1;
    FillUnitNetState(*source, poisoned);

    ApplyUnitNetState(unit, held, 500);
    EXPECT_EQ(unit->Condition(), 2);
    EXPECT_EQ(unit->statusCountdown, 30);
    EXPECT_EQ(unit->orders.head, nullptr);   // held: its orders are gone
    ApplyUnitNetState(unit, poisoned, 400);  // older: ignored
    ApplyUnitNetState(unit, poisoned, 500);  // equal: ignored
    EXPECT_EQ(unit->poisoned, 0);
    ApplyUnitNetState(unit, poisoned, 501);
    EXPECT_EQ(unit->poisoned, 1);
    EXPECT_EQ(unit->Condition(), 0);
}

// Held is the flag 2 whatever comes with it: a unit weakened and held at once stops as well, and
// one that is only weakened keeps going.
TEST(UnitNetState, HeldWithAnotherStatusStopsTheUnitToo) {
    struct Case {
        uint16_t before, incoming;
        bool stops;
    };
    // The conditions are bits: 3 is 2 with 1, and 10 is 2 with 8. The unit stops when bit 2 is
    // new, as in 1 to 3; going from 2 to 3 keeps the orders because bit 2 was already set.
    const Case cases[] = {
        {0, 2, true},  {0, 3, true},  {1, 3, true},
        {0, 10, true}, {0, 1, false}, {2, 3, false},  // already held: not stopped a second time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " -> " << c.incoming);
        // A fresh world for each case gives a unit without earlier stamps, so the same stamp of
        // 100 is accepted every time.
        WorldBuilder world;
        Unit* unit = world.AddUnit("AHSW", 0, 5, 5);
        Unit* source = world.AddUnit("AHSW", 1, 9, 9);
        ASSERT_TRUE(unit && source);
        unit->record.SetI16(unit_record::Condition, static_cast<int16_t>(c.before));
        OrderMoveTo(unit, 20, 20, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false,
                    nullptr);
        ASSERT_NE(unit->orders.head, nullptr);
        uint8_t state[UnitNetStateSize];
        source->record.SetI16(unit_record::Condition, static_cast<int16_t>(c.incoming));
        source->statusCountdown = 15;
        FillUnitNetState(*source, state);
        ApplyUnitNetState(unit, state, 100);
        EXPECT_EQ(unit->Condition(), c.incoming);
        EXPECT_EQ(unit->orders.head == nullptr, c.stops);
    }
}

}  // namespace

namespace {

// Goes through the full save of a unit with its figure, then rebuilds a copy in the order a loader
// needs. The second half covers what the figure chunk changes on purpose and what it refuses.
TEST(UnitFigureChunk, FigureAndUnitSurviveASaveAndLoad) {
    WorldBuilder world;
    world.AddArmyType("AHSW", 0);
    world.AddArmyType("ACSH", 0);
    Unit* unit = world.AddUnit("AHSW", 0, 5, 5);
    ASSERT_NE(unit, nullptr);
    // Rank and speed live in the unit record, so they show that the record travels in the figure's
    // chunk.
    unit->record.SetI16(unit_record::Rank, 3);
    unit->record.SetI16(unit_record::Speed, 22);
    OrderMoveTo(unit, 12, 5, NoSpeedOverride, BehaviourDropNew, 0, QueueReplace, false, nullptr);
    auto* figure = static_cast<UnitSprite*>(unit->sprite);
    figure->row = 2;
    figure->savedValue2 = 0x12345678;

    MemoryStream stream;
    // One call writes three things in a row: the figure chunk, the unit chunk and the order list.
    // The offsets below rely on that order.
    ASSERT_TRUE(figure->SaveSprite(stream));
    ASSERT_GE(stream.bytes.size(), FigureChunkSize + UnitChunkSize);
    EXPECT_EQ(tess::bytes::LoadU32(stream.bytes.data()), tess::bytes::FourCC("SDSA"));
    EXPECT_EQ(tess::bytes::LoadU32(stream.bytes.data() + 4), FigureChunkSize);
    const uint8_t* sdsa = stream.bytes.data() + 8;
    const uint8_t* sdaa = stream.bytes.data() + FigureChunkSize + 8;
    EXPECT_EQ(tess::bytes::LoadU32(stream.bytes.data() + FigureChunkSize),
              tess::bytes::FourCC("SDAA"));

    // The loader makes the unit from the saved record and cell, then puts the state back.
    const int px = static_cast<int32_t>(tess::bytes::LoadU32(sdsa + 8));
    const int py = static_cast<int32_t>(tess::bytes::LoadU32(sdsa + 12));
    // The saved position is in pixels and a cell measures 32 by 24, so the division gives the
    // cell: any x from 160 to 191 falls in column 5.
    Unit* copy = world.AddUnit("AHSW", 0, px / 32, py / 24);
    ASSERT_NE(copy, nullptr);
    // The record is copied by hand because neither of the two load calls below is relied on to
    // bring it back.
    std::copy(sdsa + 16, sdsa + 16 + UnitRecordSize, copy->record.bytes.begin());
    auto* copyFigure = static_cast<UnitSprite*>(copy->sprite);
    std::string error;
    ASSERT_TRUE(RestoreUnitSprite(*copyFigure, sdsa, FigureChunkBodySize, &error)) << error;
    ASSERT_TRUE(LoadUnitChunk(copy, sdaa, UnitChunkBodySize, &error)) << error;
    EXPECT_EQ(copy->Rank(), 3);
    EXPECT_EQ(copyFigure->row, 2);
    EXPECT_EQ(copyFigure->savedValue2, 0x12345678u);
    EXPECT_EQ(copyFigure->lastStep, figure->lastStep);
    MemoryStream orders;
    // The order reader is handed the stream from behind the list's own eight-byte header up to the
    // end.
    orders.bytes.assign(stream.bytes.begin() + FigureChunkSize + UnitChunkSize + 8,
                        stream.bytes.end());
    ASSERT_TRUE(LoadOrderList(copy->orders, orders));
    ASSERT_NE(copy->orders.head, nullptr);
    EXPECT_EQ(copy->orders.head->x, 12);

    // A walking critter is saved standing; a gesture comes back standing.
    Unit* sheep = world.AddUnit("ACSH", 6, 20, 20);
    auto* sheepFigure = static_cast<UnitSprite*>(sheep->sprite);
    sheepFigure->sequence = FigureWalking;
    sheepFigure->frame = 5;
    uint8_t body[FigureChunkBodySize];
    WriteFigureBody(*sheepFigure, body);
    // Offset 140 holds the sequence and 132 the frame. The figure was walking at frame 5, and both
    // are written as 0.
    EXPECT_EQ(tess::bytes::LoadU32(body + 140), 0u);
    EXPECT_EQ(tess::bytes::LoadU32(body + 132), 0u);
    // A gesture cannot come from the writer's walking case, so it is put into the body by hand.
    // The load accepts it but sets the figure standing at frame 0.
    tess::bytes::StoreU32(body + 140, FigureGesture);
    tess::bytes::StoreU32(body + 132, 3);
    ASSERT_TRUE(RestoreUnitSprite(*sheepFigure, body, sizeof body));
    EXPECT_EQ(sheepFigure->sequence, FigureStanding);
    EXPECT_EQ(sheepFigure->frame, 0);

    // Damaged bodies are refused and change nothing.
    struct Case {
        size_t offset;
        uint32_t value;
    };
    // Each case puts one value out of range in a body that is otherwise good. The large ones are
    // negative when read as signed: 0xFFFFFFFF is -1 and 0xFFFFFFFE is -2.
    for (const Case c : {Case{136, 8}, Case{140, 9}, Case{132, 0xFFFFFFFF}, Case{168, 45},
                         Case{172, 0xFFFFFFFE}}) {
        uint8_t damaged[FigureChunkBodySize];
        // Written afresh for every case, so that the damage of one does not carry over into the
        // next.
        WriteFigureBody(*copyFigure, damaged);
        tess::bytes::StoreU32(damaged + c.offset, c.value);
        const int32_t rowBefore = copyFigure->row;
        EXPECT_FALSE(RestoreUnitSprite(*copyFigure, damaged, sizeof damaged)) << c.offset;
        EXPECT_EQ(copyFigure->row, rowBefore);
    }
    // This body was accepted at its full length above, so only the missing byte can cause the
    // refusal.
    EXPECT_FALSE(RestoreUnitSprite(*copyFigure, body, sizeof body - 1));
}

}  // namespace
