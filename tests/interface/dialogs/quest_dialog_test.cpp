// The quest dialog: the fulfilled view that a click anywhere completes, the riddle's typed
// answer, and closing when the giver is gone.

#include "dialogs/battle/quest_dialog.h"

#include <cstring>

#include "dialog_fixture.h"
#include "platform/bytes/bytes.h"
#include "scenario/quests/quests.h"
#include "world/buildings/quest_record.h"
#include "world/objects/world_object.h"
#include "world/units/unit.h"

namespace {

using dialogtest::DialogTest;

class QuestDialogTest : public DialogTest {
protected:
    std::array<uint8_t, QuestRecordSize> record{};
    void SetUp() override {
        DialogTest::SetUp();
        for (HeroQuestState& q : GetWorldObjectsState().heroQuests) q = HeroQuestState{};
    }
    void TearDown() override {
        for (HeroQuestState& q : GetWorldObjectsState().heroQuests) q = HeroQuestState{};
        DialogTest::TearDown();
    }
    void Kind(int kind, const char* target) {
        tess::bytes::StoreU16(record.data() + quest_record::Kind, static_cast<uint16_t>(kind));
        std::memcpy(record.data() + quest_record::Target, target, std::strlen(target));
    }
    void Running() {
        HeroQuestState& q = GetWorldObjectsState().heroQuests[0];
        q.running = 1;
        q.quest = record;
    }
    bool Running0() const { return GetWorldObjectsState().heroQuests[0].running != 0; }
    bool Key(QuestDialog* d, int32_t code) {
        InterfaceEvent e = At(ev::Key, 0, 0, code);
        return d->OnKey(&e);
    }
};

TEST_F(QuestDialogTest, FulfilledCompletesOnAClickAnywhereButEscDoesNot) {
    Kind(1, "");
    Running();
    QuestDialog* d = Install<QuestDialog>(QuestModeFulfilled, record.data(), nullptr);
    EXPECT_TRUE(Key(d, key::Escape));
    EXPECT_EQ(Installed(), nullptr);
    EXPECT_TRUE(Running0());

    d = Install<QuestDialog>(QuestModeFulfilled, record.data(), nullptr);
    InterfaceEvent down = At(ev::LeftDown, d->x + 40, d->y + 40);
    InterfaceEvent up = At(ev::LeftUp, d->x + 40, d->y + 40);
    EXPECT_TRUE(d->OnButtonDown(&down));
    EXPECT_TRUE(d->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr);
    EXPECT_FALSE(Running0());
}

TEST_F(QuestDialogTest, ARiddleTakesFifteenCharactersAndAWrongAnswerCloses) {
    Kind(QuestKindRiddle, "Moon");
    QuestDialog* d = Install<QuestDialog>(QuestModeOffer, record.data(), nullptr);
    ASSERT_EQ(d->answerEntry, 1);
    EXPECT_TRUE(Key(d, key::Backspace));  // nothing to remove
    for (int i = 0; i < 20; ++i) Key(d, 'x');
    EXPECT_EQ(d->answer, std::string(15, 'x'));
    Key(d, 0xE9);  // an accented letter is a character too, but the answer is full
    EXPECT_EQ(d->answer.size(), 15u);
    EXPECT_TRUE(Key(d, key::Enter));
    EXPECT_EQ(Installed(), nullptr);

    d = Install<QuestDialog>(QuestModeOffer, record.data(), nullptr);
    for (char c : std::string("mOON")) Key(d, c);
    Key(d, key::Enter);
    ASSERT_EQ(Installed(), d);
    EXPECT_EQ(d->mode, QuestModeFulfilled);
    EXPECT_EQ(d->answerEntry, 0);
}

// The riddle's hint under the answer box stands on a dark strip 16 pixels wider than the text and
// 13 high; the screen beneath shows faintly through it, and the dialog's ground beside it is left.
TEST_F(QuestDialogTest, TheRiddlesHintStandsOnADarkStrip) {
    Kind(QuestKindRiddle, "Moon");
    QuestDialog* d = Install<QuestDialog>(QuestModeOffer, record.data(), nullptr);
    ASSERT_EQ(d->answerEntry, 1);
    const uint16_t white = Rgb(255, 255, 255);
    fixture_.FillPicture(0, white);
    d->Draw(-1, -1, -1, -1);
    const uint16_t strip = Pixel(d->x + 135, d->y + 362);
    EXPECT_NE(strip, white);
    EXPECT_LE((strip >> 11 & 31) * 255 / 31, 255 * 3 / 16 + 10) << "level 2 keeps 3/16";
    EXPECT_NE((strip >> 11 & 31), 0) << "the screen beneath shows faintly";
    EXPECT_EQ(Pixel(d->x + 135, d->y + 356 + 13), white) << "13 rows high";
    EXPECT_EQ(Pixel(d->x + 132, d->y + 362), white);
}

TEST_F(QuestDialogTest, ADestroyedGiverClosesItWithinAQuarterSecond) {
    Kind(1, "");
    QuestDialog* d = Install<QuestDialog>(QuestModeOffer, record.data(), nullptr);
    d->giverId = 4321;  // no object has this id
    d->giverSide = 6;
    InterfaceEvent tick = At(ev::Tick, 0, 0);
    tick.time = d->nextTick - 1;
    d->OnTick(&tick);
    EXPECT_EQ(Installed(), d);
    tick.time = d->nextTick + 1;
    d->OnTick(&tick);
    EXPECT_EQ(Installed(), nullptr);
}

}  // namespace
