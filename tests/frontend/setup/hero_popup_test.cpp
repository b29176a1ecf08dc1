// The hero popup over the loopback network: the slot's machine answers the machine that asked,
// an answer is shown only to its asker while the button is held, and the answer's speciality is
// named only for a code of the table.

#include "frontend/setup/hero_popup.h"

#include <gtest/gtest.h>

#include <cstring>

#include "frontend/setup/setup_messages.h"
#include "frontend/setup/setup_state.h"
#include "heroes/sheet/talent_table.h"
#include "platform/bytes/bytes.h"
#include "tests/frontend/setup_machines.h"

namespace {

using tess::bytes::LoadU16;
using tess::bytes::LoadU32;

// The eight one-byte flags run from 4978 to 4985, so the eight 16-bit codes start right behind
// them at 4986; flag k belongs to the code at 4986 + 2 * k.
constexpr size_t TakenOffset = 4978;
constexpr size_t CodeOffset = 4986;

// Fields that are not set here stay zero, so such a hero has no taken speciality until a test
// writes the flags itself.
HeroRecordBytes Hero(const char* name, int16_t race, int16_t level) {
    HeroRecordBytes hero{};
    // strlen leaves out the terminator; the zero-filled record supplies it, provided the name is
    // shorter than its field.
    std::memcpy(hero.data() + hero_offset::Name, name, std::strlen(name));
    tess::bytes::StoreU16(hero.data() + hero_offset::Race, static_cast<uint16_t>(race));
    tess::bytes::StoreU16(hero.data() + hero_offset::Level, static_cast<uint16_t>(level));
    tess::bytes::StoreU16(hero.data() + hero_offset::Portrait, 7);
    return hero;
}

// Machines 0 and 1 hold slots 0 and 1 with their heroes; machine 2 holds none.
class HeroPopupMachines : public ::testing::Test {
protected:
    void SetUp() override {
        const char* const heroes[] = {"Aldric", "Brannoc", "Corwen"};
        for (int i = 0; i < 3; ++i) {
            m.On(i, [&, i] {
                GameSetupState& s = GetGameSetupState();
                for (int k = 0; k < 2; ++k) {
                    s.slotKind[k] = SlotHuman;
                    // The owner is read from machine k, not from the machine being set up, so all
                    // three machines agree on whose hero a slot shows.
                    s.slots[k].owner = m[k].Session().GetLocalPlayerSlot();
                }
                // Machine 2 gets -1: it can ask about a slot but has none of its own to answer
                // for.
                s.localSetupSlot = i < 2 ? i : -1;
                s.hero = Hero(heroes[i], static_cast<int16_t>(i), static_cast<int16_t>(10 + i));
            });
        }
    }
    const ComputerPageState& Popup(int i) { return m.Setup(i).computerPage; }
    // This relies on the name standing at the start of the reply and ending in a zero byte.
    std::string ShownName(int i) {
        return reinterpret_cast<const char*>(Popup(i).shownReply.data());
    }
    int32_t ShownRequester(int i) {
        return static_cast<int32_t>(LoadU32(Popup(i).shownReply.data() + hero_reply::Requester));
    }
    // Replies carry session slots rather than machine indexes, so expectations convert through
    // this.
    int SessionSlot(int i) { return m[i].Session().GetLocalPlayerSlot(); }

    SetupMachines m{3};
};

TEST_F(HeroPopupMachines, AskingAboutOnesOwnSlotAnswersItself) {
    m.On(0, [] { OpenHeroInfo(0); });
    m.Settle();
    ASSERT_EQ(Popup(0).replyShown, 1);
    EXPECT_EQ(ShownName(0), "Aldric");
    EXPECT_EQ(ShownRequester(0), SessionSlot(0));
    EXPECT_EQ(LoadU16(Popup(0).shownReply.data() + hero_reply::Level), 10);
    EXPECT_EQ(LoadU16(Popup(0).shownReply.data() + hero_reply::Portrait), 7);
    EXPECT_EQ(Popup(1).replyShown, 0);
}

TEST_F(HeroPopupMachines, TwoAskersAtOnceEachSeeTheirOwnAnswer) {
    // Taken before either question is sent, so the elapsed time is an upper bound for both
    // answers.
    const uint32_t start = m.net.clock.NowMs();
    m.On(1, [] { OpenHeroInfo(0); });
    m.On(2, [] { OpenHeroInfo(0); });
    // The clock moves while both questions are still under way, which is why no answer may report
    // less than 30 ms.
    m.net.clock.Advance(30);
    m.Settle();
    const uint32_t elapsed = m.net.clock.NowMs() - start;
    for (int i : {1, 2}) {
        ASSERT_EQ(Popup(i).replyShown, 1) << i;
        EXPECT_EQ(ShownName(i), "Aldric") << i;
        // Both replies describe the same hero, so the name alone could not reveal swapped answers;
        // the requester does.
        EXPECT_EQ(ShownRequester(i), SessionSlot(i)) << i;
        // The time runs from the asker's own clock value to its own now.
        EXPECT_GE(Popup(i).answerMs, 30) << i;
        EXPECT_LE(static_cast<uint32_t>(Popup(i).answerMs), elapsed) << i;
    }
    EXPECT_EQ(Popup(0).replyShown, 0);
}

TEST_F(HeroPopupMachines, LateAndForeignAnswersAreDropped) {
    // Released before the answer came: nothing is shown.
    m.On(2, [] {
        // Opening and closing happen before the network is pumped, so the button is already up
        // when the reply arrives.
        OpenHeroInfo(1);
        CloseHeroInfo();
    });
    m.Settle();
    EXPECT_EQ(Popup(2).replyShown, 0);

    // A question that names another machine as its asker is dropped where it arrives; the
    // machine it names sees nothing though its button is held.
    m.On(1, [] { SetHeroInfoOpen(1); });
    const uint64_t dropped = m.Dropped(0);
    m.On(2, [&] {
        tess::bytes::ByteWriter w;
        // The sender is machine 2 but the asker field names machine 1; the slot asked about, 0, is
        // valid, leaving the mismatch as the reason for the drop.
        w.I32(SessionSlot(1));
        w.I16(0);
        w.U16(0);
        w.U32(0);
        SendSetupToAll(SetupHeroInfoRequest, w.Take(), false);
    });
    m.Settle();
    EXPECT_EQ(Popup(1).replyShown, 0);
    EXPECT_EQ(m.Dropped(0), dropped + 1);

    // A question about a slot outside 0-5 is dropped too.
    const uint64_t malformed = m[0].state.drops.malformed;
    m.On(2, [&] {
        tess::bytes::ByteWriter w;
        // Here the asker is the true sender, so slot 6, the first past the end, is what makes the
        // message malformed.
        w.I32(SessionSlot(2));
        w.I16(6);
        w.U16(0);
        w.U32(0);
        SendSetupToAll(SetupHeroInfoRequest, w.Take(), false);
    });
    m.Settle();
    EXPECT_EQ(m[0].state.drops.malformed, malformed + 1);
}

TEST(HeroPopup, TheAnswerShowsTheLastUsedSpecialityAndCountsTheSteppedOnes) {
    HeroRecordBytes hero = Hero("A name of nineteen!!", 3, 12);  // 20 characters: cut to 19
    const int16_t codes[8] = {17, 5, 62, 40, 0, 0, 0, 9};
    // Codes 17, 62 and 40 are taken, and 40 comes last. Codes 5 and 9 are present but not taken,
    // so a search for the last nonzero code would wrongly find 9.
    const uint8_t taken[8] = {1, 0, 1, 1, 0, 0, 0, 0};
    for (int k = 0; k < 8; ++k) {
        hero[TakenOffset + k] = taken[k];
        tess::bytes::StoreU16(hero.data() + CodeOffset + 2 * k, static_cast<uint16_t>(codes[k]));
    }
    const std::vector<uint8_t> reply = BuildHeroInfoReply(hero, 4, 123456);
    ASSERT_EQ(reply.size(), HeroInfoReplySize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(reply.data())), "A name of nineteen!");
    EXPECT_EQ(static_cast<int32_t>(LoadU32(reply.data() + hero_reply::Speciality)), 40);
    EXPECT_EQ(LoadU32(reply.data() + hero_reply::SpecialityCount), 8u);  // 17 and 62
    EXPECT_EQ(LoadU32(reply.data() + hero_reply::Requester), 4u);
    EXPECT_EQ(LoadU32(reply.data() + hero_reply::AskedAt), 123456u);
    EXPECT_EQ(LoadU16(reply.data() + hero_reply::Race), 3);

    // With no flag set the speciality is -1, which the text function turns into an empty string.
    HeroRecordBytes none = Hero("Nobody", 0, 3);
    EXPECT_EQ(static_cast<int32_t>(
                  LoadU32(BuildHeroInfoReply(none, 0, 0).data() + hero_reply::Speciality)),
              -1);
}

TEST(HeroPopup, OnlyASpecialityOfTheTableIsNamed) {
    struct Case {
        int32_t code;
        uint32_t count;
        std::string text;
    };
    // The first two codes lie just outside the table at either end, and 70000 and -40000 do not
    // fit in 16 bits, so the range check must see the full value. Codes 5 and 63 share the count
    // 4, yet only 63 shows it: the code decides whether the count appears.
    const Case cases[] = {
        {-1, 0, ""},
        {SpecialityCount, 0, ""},
        {70000, 4, ""},
        {-40000, 4, ""},
        {5, 4, GetSpecialityRecord(5).name},
        {17, 8, GetSpecialityRecord(17).name + " (8)"},
        {63, 4, GetSpecialityRecord(63).name + " (4)"},
    };
    for (const Case& c : cases) EXPECT_EQ(HeroSpecialityText(c.code, c.count), c.text) << c.code;
}

}  // namespace
