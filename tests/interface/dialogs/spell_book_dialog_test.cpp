// The spell book through scripted events: its keys, its tabs, the castable flags, and the casts
// it sends as message 280.
#include "dialogs/battle/spell_book_dialog.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "frame/frame_state.h"
#include "frame/texts/text_format.h"
#include "frame/texts/text_layout.h"
#include "heroes/spells/spell_book_actions.h"
#include "heroes/spells/spell_book_texts.h"
#include "heroes/spells/spell_casting.h"
#include "messages/dispatch/net_message.h"
#include "platform/clock/clock.h"
#include "records/item_record.h"
#include "tests/interface/dialogs/dialog_fixture.h"
#include "world/objects/object_registry.h"
#include "world/units/unit.h"

namespace {

// These three globals link the free functions below, which have no access to a fixture, to the
// running test. SetUp resets them before each SpellBook test, so nothing carries over.
int g_mana = 0;
Unit* g_hero = nullptr;
std::vector<PendingSpellCast> g_casts;

// Decodes the payload with ReadPendingSpellCast, so the tests compare the fields a receiver would
// read rather than raw bytes.
void RecordCast(const NetMessageHeader&, const uint8_t* payload, size_t) {
    g_casts.push_back(ReadPendingSpellCast(payload));
}

}  // namespace

// The test's hero block and local hero.
bool GetHeroBlockMana(int, int& current, int& maximum) {
    // The hero arguments are ignored: whichever hero is asked about has g_mana of 100, which lets
    // a test change what is affordable between two refreshes.
    current = g_mana;
    maximum = 100;
    return true;
}
void AddSideHeroMana(int, int amount) {
    g_mana += amount;
}
const Unit* GetSideHeroUnit(int) {
    return g_hero;
}

namespace {

// Gives each test a living hero of side 0, registered under its own id, a clock moved by hand, and
// a record in which nearly everything is available. Tests then change only the one condition they
// are about.
class SpellBook : public dialogtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        tess::clock::InstallClock(&clock_);
        // The spell state and the last school shown are global and outlive a dialog. Without these
        // resets a test would open on the school its predecessor left behind.
        ResetSpellsState();
        LastSpellSchool() = 0;
        // The registry has to exist before the hero can get an id from it, and the id has to be
        // set before the hero is registered.
        CreateObjectRegistry();
        hero_ = std::make_unique<Unit>();
        hero_->owner = 0;
        hero_->id = static_cast<uint32_t>(GetObjectRegistry()->AllocObjectId(0));
        // Hit points above zero make the hero count as living; with 0 no spell would be castable.
        hero_->record.SetI16(unit_record::HitPoints, 10);
        GetObjectRegistry()->RegisterObject(hero_.get());
        g_hero = hero_.get();
        g_mana = 100;
        g_casts.clear();
        SetNetCodeHandler(NetCodeCastSpell, RecordCast);
        record_.casterId = hero_->id;
        record_.schoolAvailable.fill(1);
        // Two deliberate gaps: the tab test clicks the unavailable school 5, and the function key
        // test hovers the unknown spell 1.
        record_.schoolAvailable[5] = 0;
        record_.spellKnown.fill(1);
        record_.spellKnown[1] = 0;  // Silver Arrow
    }
    void TearDown() override {
        // The dialog goes first, while the hero, the registry and the clock it may use still
        // exist.
        ClearMapCursorObject(view_);
        SetNetCodeHandler(NetCodeCastSpell, nullptr);
        g_hero = nullptr;
        GetObjectRegistry()->ClearRegistryEntry(hero_->id);
        DeleteObjectRegistry();
        // clock_ is a member of the fixture, so the global pointer to it must be dropped before
        // the fixture is destroyed.
        tess::clock::InstallClock(nullptr);
        DialogTest::TearDown();
    }
    SpellBookDialog* Open() { return Install<SpellBookDialog>(record_); }
    bool Key(SpellBookDialog* book, int32_t key) {
        InterfaceEvent e;
        e.controlId = key;
        return book->OnKey(&e);
    }
    // The centre of a row of the list and of a school tab.
    static InterfaceEvent Row(const SpellBookDialog* b, uint32_t code, int row) {
        // Rows are 19 pixels high from y 141 down and the 9 aims at the middle: row 0 is pressed
        // at 150, row 2 at 188.
        return At(code, b->x + 120, b->y + 141 + 19 * row + 9);
    }
    static InterfaceEvent Tab(const SpellBookDialog* b, uint32_t code, int school) {
        // Tabs are 45 pixels apart: school 3 is pressed at x 58 + 135 + 10 = 203.
        return At(code, b->x + 58 + 45 * school + 10, b->y + 90);
    }

    tess::clock::ManualClock clock_{50000};
    std::unique_ptr<Unit> hero_;
    SpellBookRecord record_;
};

TEST_F(SpellBook, OpensOnWhatTheHerosSideKnows) {
    // The freshly reset state holds no level for any spell, so the call must refuse and install
    // nothing.
    EXPECT_FALSE(OpenSpellBookDialog(hero_.get())) << "no spell known";
    EXPECT_EQ(Installed(), nullptr);
    EXPECT_FALSE(OpenSpellBookDialog(nullptr));

    // The first index is the hero's side, the second the spell. 102 is the last spell, so the
    // upper end of the table is covered too.
    GetSpellsState().levelBonus[0][12] = 10;
    GetSpellsState().levelBonus[0][102] = 1;
    // A building dialog gives way to the book; any other kind keeps the battle view.
    Install<PopupDialog>(100, 100, 0, 0)->kind = dialogkind::GameMenu;
    EXPECT_FALSE(OpenSpellBookDialog(hero_.get()));
    ClearMapCursorObject(view_);
    Install<PopupDialog>(100, 100, 0, 0)->kind = dialogkind::Building;
    ASSERT_TRUE(OpenSpellBookDialog(hero_.get()));
    ASSERT_NE(Installed(), nullptr);
    ASSERT_EQ(Installed()->kind, dialogkind::SpellBook);
    const SpellBookRecord& r = static_cast<SpellBookDialog*>(Installed())->record;
    EXPECT_EQ(r.casterId, hero_->id);
    for (int spell = 0; spell < 103; ++spell)
        EXPECT_EQ(r.spellKnown[spell], spell == 12 || spell == 102 ? 1 : 0) << spell;
    // Spells 0-2 are school 0, then ten a school: 12 is school 1, 102 school 10; school 0 is
    // offered whenever any spell is.
    const std::array<uint8_t, 11> schools = {1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(r.schoolAvailable, schools);
}

TEST_F(SpellBook, TheDigitThatOpenedTheBookDoesNotCast) {
    SpellBookDialog* book = Open();
    // The limit is exclusive: 150 ms after opening the digit is still refused, at 151 ms it casts.
    clock_.Advance(150);
    EXPECT_FALSE(Key(book, '1'));
    EXPECT_TRUE(g_casts.empty());
    clock_.Advance(1);
    EXPECT_TRUE(Key(book, '1'));
    EXPECT_EQ(Installed(), nullptr) << "a digit cast closes the book";
    ASSERT_EQ(g_casts.size(), 1u);
    // Digit 1 means the first row, and the book opened on school 0, so the spell is 0.
    EXPECT_EQ(g_casts[0].spell, 0);
    EXPECT_EQ(g_casts[0].casterId, hero_->id);
}

TEST_F(SpellBook, SchoolZeroHasThreeRows) {
    SpellBookDialog* book = Open();
    clock_.Advance(500);
    // School 0 has only spells 0 to 2. Digits for rows it lacks are still reported as handled, but
    // they neither cast nor close the book.
    for (int32_t digit : {'4', '9', '0'}) {
        EXPECT_TRUE(Key(book, digit)) << "swallowed";
        EXPECT_EQ(Installed(), book);
    }
    EXPECT_TRUE(g_casts.empty());
    InterfaceEvent move = Row(book, 0, 5);
    book->OnPointerMove(&move);
    EXPECT_EQ(book->hoverRow, -1);
    move = Row(book, 0, 2);
    book->OnPointerMove(&move);
    EXPECT_EQ(book->hoverRow, 2);
    // One row height below row 2 would be row 3, which this school does not have, so the hit test
    // must depend on the school and not only on the list's area.
    EXPECT_EQ(book->SpellRowAtPoint(move.x, move.y + 19), -1);
}

TEST_F(SpellBook, FunctionKeysPassWithoutAHoveredKnownSpell) {
    SpellBookDialog* book = Open();
    // Nothing is hovered yet, so the key is left for others to handle.
    EXPECT_FALSE(Key(book, key::F1));
    InterfaceEvent move = Row(book, 0, 1);  // Silver Arrow, not known
    book->OnPointerMove(&move);
    EXPECT_FALSE(Key(book, key::F1 + 3));
    move = Row(book, 0, 0);
    book->OnPointerMove(&move);
    // F8 is the last key taken: F1 + 7 is handled over a known spell, F1 + 8 is not.
    EXPECT_TRUE(Key(book, key::F1 + 7));
    EXPECT_FALSE(Key(book, key::F1 + 8)) << "F9 is not a spell key";
}

TEST_F(SpellBook, ATabClickThenLeavingTheBookClosesIt) {
    SpellBookDialog* book = Open();
    InterfaceEvent down = Tab(book, 0, 5);  // not available
    // The press is consumed although the tab is unavailable; only the school stays as it was.
    EXPECT_TRUE(book->OnButtonDown(&down));
    EXPECT_EQ(book->school, 0);
    down = Tab(book, 0, 3);
    EXPECT_TRUE(book->OnButtonDown(&down));
    EXPECT_EQ(book->school, 3);
    EXPECT_EQ(LastSpellSchool(), 3);
    InterfaceEvent up = down;
    book->OnButtonUp(&up);
    // After a tab click, moving within the book keeps it open; the first move beyond its edge
    // closes it. From then on the book pointer must not be used.
    InterfaceEvent inside = At(0, book->x + 5, book->y + 5);
    book->OnPointerMove(&inside);
    ASSERT_EQ(Installed(), book);
    InterfaceEvent outside = At(0, book->x - 5, book->y + 5);
    book->OnPointerMove(&outside);
    EXPECT_EQ(Installed(), nullptr);
    // The next book opens on the school shown last.
    EXPECT_EQ(Open()->school, 3);
}

TEST_F(SpellBook, CastableFlagsAreRenewedAboutOnceASecond) {
    // One mana below the cost of spell 0, so the flag computed on opening is 0. Raising g_mana
    // later changes nothing until a refresh runs.
    g_mana = 4;
    SpellBookDialog* book = Open();
    EXPECT_EQ(book->record.spellCastable[0], 0);  // Shield costs 5
    g_mana = 5;
    bool renewed = false;
    uint32_t t = clock_.NowMs();
    // The ticks carry their own time, 100 ms apart, while clock_ stands still. Ten of them cover
    // one second, and the renewal may come at any of them, so the exact phase is not fixed here.
    for (int tick = 0; tick < 10 && !renewed; ++tick) {
        t += 100;
        InterfaceEvent e = At(0, 0, 0);
        e.time = t;
        book->OnTick(&e);
        renewed = book->record.spellCastable[0] == 1;
    }
    EXPECT_TRUE(renewed);
    EXPECT_GT(book->tabFrame, 1);
    // Without a living hero nothing is castable.
    hero_->record.SetI16(unit_record::HitPoints, 0);
    // Called directly, so the check need not wait for another tick.
    EXPECT_TRUE(book->RefreshCastableSpells());
    EXPECT_EQ(book->record.spellCastable[0], 0);
}

TEST_F(SpellBook, AFailedRollStillTargetsAndSendsAndUsesUpTheOneShotBonus) {
    // A bonus far below zero makes every roll fail.
    GetSpellsState().chanceBonus[0] = -200;
    // The book opens on school 2, whose spells start at 3 + 10 = 13. Row 2 is therefore spell 15,
    // and row 3, used further down, is spell 16.
    LastSpellSchool() = 2;
    SpellBookDialog* book = Open();
    InterfaceEvent down = Row(book, 0, 2);  // Poison Cloud: cast at once
    ASSERT_TRUE(book->OnButtonDown(&down));
    // The bonus is cleared and the message sent on the press already; the release only closes the
    // book.
    EXPECT_EQ(GetSpellsState().chanceBonus[0], 0) << "used up by this cast";
    ASSERT_EQ(g_casts.size(), 1u);
    EXPECT_EQ(g_casts[0].spell, 15);
    // Power -1 marks the failed roll. The cast is sent all the same, so the receiver learns of the
    // failure.
    EXPECT_EQ(g_casts[0].power, -1);
    EXPECT_EQ(g_casts[0].actionKind, NoSpellAction);
    InterfaceEvent up = down;
    EXPECT_TRUE(book->OnButtonUp(&up));
    EXPECT_EQ(Installed(), nullptr) << "the release closes the book";

    // Black Portal: the targeting step still starts with power -1, nothing sent yet.
    GetSpellsState().chanceBonus[0] = -200;
    book = Open();
    down = Row(book, 0, 3);
    ASSERT_TRUE(book->OnButtonDown(&down));
    // The count is still the one from Poison Cloud: a spell that needs a place only fills the
    // pending cast until a target is chosen.
    EXPECT_EQ(g_casts.size(), 1u);
    EXPECT_EQ(GetPendingSpellCast().spell, 16);
    EXPECT_EQ(GetPendingSpellCast().power, -1);
    EXPECT_EQ(GetPendingSpellCast().actionKind, SpellActionPlace);

    // A cast asked for by a hot key keeps the bonus.
    GetSpellsState().chanceBonus[0] = 30;
    // This path does not go through the book, and only a cast from the book uses up the bonus.
    EXPECT_TRUE(BeginSpellCast(hero_.get(), 0));
    EXPECT_EQ(GetSpellsState().chanceBonus[0], 30);
}

TEST_F(SpellBook, TextsWrapIntoFourLinesAndLoadCutToTheirFields) {
    std::array<std::string, 4> lines;
    // 8 pixels a character: 22 characters fit in 180.
    WrapTextIntoLines("A   spell of   healing for a hurt friend and all who stand near it", lines,
                      180, 9);
    // Runs of blanks shrink to one. This line is exactly 22 characters, 176 pixels; the next word
    // would bring it to 192.
    EXPECT_EQ(lines[0], "A spell of healing for");
    EXPECT_EQ(lines[1], "a hurt friend and all");
    EXPECT_EQ(lines[2], "who stand near it");
    EXPECT_EQ(lines[3], "");
    // The first word has 25 characters, 200 pixels. It is neither split nor dropped, and no empty
    // line is put before it.
    WrapTextIntoLines("Incomprehensiblenessesses word", lines, 180, 9);
    EXPECT_EQ(lines[0], "Incomprehensiblenessesses") << "a word too wide fills a line alone";
    EXPECT_EQ(lines[1], "word");
    // At 80 pixels two words of four letters fit, 72 pixels with the blank, so four lines hold
    // eight words.
    WrapTextIntoLines("aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk", lines, 80, 9);
    EXPECT_EQ(lines[3], "gggg hhhh") << "words past the fourth line are dropped";

    // Without the file every text is empty; the formats print as the Part's defaults.
    ResetSpellTexts();
    EXPECT_EQ(GetSpellTexts().costFormat, "%d Mana");
    EXPECT_EQ(GetSpellTexts().spells[67].name, "Spectral Horde");
    // Loading without a file does not keep the defaults but replaces the names with empty ones,
    // hence the reset afterwards for later tests.
    LoadSpellTexts();
    EXPECT_EQ(GetSpellTexts().spells[0].name, "");
    ResetSpellTexts();
}

TEST(SpellTexts, TheSampleTextsLoadWithinTheirFields) {
    // This test runs without the dialog fixture, so it sets the folder and the width function
    // itself and must put both back at the end.
    const std::string saved = GetFrameState().commandLine.languageFolder;
    GetFrameState().commandLine.languageFolder = std::string(TESS_SAMPLE_DIR) + "/English/";
    SetTextWidthFunction(dialogtest::EightPerCharacter);
    LoadSpellTexts();
    const SpellTexts& t = GetSpellTexts();
    EXPECT_EQ(t.plural[10], "Chaos Spells");
    EXPECT_EQ(t.singular[0], "Common Spell");
    EXPECT_EQ(t.spells[65].name, "Light/Darkness");
    // The argument is a spell, not a school: spell 14 lies in school 2, and the singular school
    // name is returned.
    EXPECT_STREQ(GetSpellSchoolName(14), "Necromancy Spell");
    EXPECT_STREQ(GetSpellName(14), "Raise Zombie");
    // One past the last spell gives an empty string rather than a null pointer.
    EXPECT_STREQ(GetSpellName(103), "");
    EXPECT_EQ(t.options[11], "Ancient");
    EXPECT_EQ(t.costFormat, "%d Mana");
    EXPECT_EQ(FormatText(t.successFormat, {55}), "Success: 55%");
    EXPECT_EQ(FormatText(t.keyFormat, {3}), "( F3 )");
    // A loaded format asking for a text gets a number: it prints as it stands.
    EXPECT_EQ(FormatText("%s Mana", {5}), "%s Mana");
    for (const SpellText& spell : t.spells) {
        EXPECT_FALSE(spell.name.empty());
        EXPECT_FALSE(spell.lines[0].empty()) << spell.name;
        // At 8 pixels a character the limit of 180 allows 22 characters a line.
        for (const std::string& line : spell.lines) EXPECT_LE(line.size() * 8, 180u) << line;
    }
    GetFrameState().commandLine.languageFolder = saved;
    SetTextWidthFunction(nullptr);
    ResetSpellTexts();
}

TEST(SpellItems, FailedTriesBuildAnItemWhoseAmountsAddUpToTheLevel) {
    // 15 is the most that three amounts of at most 5 can add up to, so the last level forces 5, 5,
    // 5, while level 1 leaves two amounts at zero.
    for (int level : {1, 5, 7, 12, 15}) {
        // No random item has category 50: every try fails.
        const ItemRecord item = MakeOfferedItem(50, level);
        EXPECT_EQ(item.kind, 50);
        int sum = 0;
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(item.bonus[i], 5);
            // The part types are checked even where the amount is zero: all three must be valid
            // and different from each other.
            EXPECT_GE(item.partType[i], 1);
            EXPECT_LE(item.partType[i], 11);
            sum += item.bonus[i];
        }
        EXPECT_EQ(sum, level);
        EXPECT_NE(item.partType[0], item.partType[1]);
        EXPECT_NE(item.partType[1], item.partType[2]);
        EXPECT_NE(item.partType[0], item.partType[2]);
    }
}

}  // namespace
