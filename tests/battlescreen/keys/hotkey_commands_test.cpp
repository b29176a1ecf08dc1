#include "battlescreen/keys/hotkey_commands.h"

#include <gtest/gtest.h>

#include <vector>

#include "battlescreen/screen/battle_screen.h"
#include "platform/bytes/bytes.h"
#include "tests/battlescreen/keys/keys_fixture.h"
#include "world/objects/object_registry.h"
#include "world/selection/selection.h"
#include "world/sprites/map_sprite.h"

// Abilities of the test's own: they record their caster and cast (the linker keeps these bodies
// before the game library's).
namespace {
std::vector<uint32_t> g_casts;
bool g_castSucceeds = true;
int g_debris = 0;
bool Record(Unit* caster) {
    g_casts.push_back(caster->Code());
    return g_castSucceeds;
}
}  // namespace
bool CastStonecall(Unit* caster, int, int, int, int32_t) {
    return Record(caster);
}
bool CastScare(Unit* caster, int) {
    return Record(caster);
}
bool CastInvisibility(Unit* unit, int) {
    return Record(unit);
}
bool CastEntangle(Unit* caster, int) {
    return Record(caster);
}
bool CheckUnitLimit(int, uint32_t) {
    return true;
}
bool GatherFromDebris(Unit*, int) {
    ++g_debris;
    return true;
}

namespace {

using tess::bytes::FourCC;

struct BattleHotkeys : ::testing::Test {
    keys_test::KeysWorld w;
    void SetUp() override {
        g_casts.clear();
        g_castSucceeds = true;
        g_debris = 0;
    }
};

TEST_F(BattleHotkeys, ShiftSTriesTheCommandsOfItsKeyInOrder) {
    Unit* doom = w.Caster("ADOX", 0, 3, 3, 60);
    Unit* scarer = w.Caster("AFGX", 0, 4, 3, 40);
    // 16 reports false, 28 finds no stone caller with 100 mana, 30 casts.
    EXPECT_TRUE(RunHotkeyForKey('S'));
    EXPECT_EQ(g_casts, (std::vector<uint32_t>{FourCC("AFGX")}));
    EXPECT_EQ(scarer->mana, 0);
    EXPECT_EQ(doom->mana, 60);

    doom->mana = 100;
    g_casts.clear();
    EXPECT_TRUE(RunHotkeyForKey('S'));
    EXPECT_EQ(g_casts, (std::vector<uint32_t>{FourCC("ADOX")}));
    EXPECT_EQ(doom->mana, 0);

    // An ability that does not happen costs nothing and the search goes on.
    doom->mana = 100;
    g_castSucceeds = false;
    EXPECT_FALSE(RunHotkeyForKey('S'));
    EXPECT_EQ(doom->mana, 100);

    SetBattleLogicActive(0);
    g_castSucceeds = true;
    EXPECT_FALSE(RunHotkeyForKey('S'));
    EXPECT_FALSE(ExecuteHotkeyCommand(28));
    SetBattleLogicActive(1);
    EXPECT_FALSE(ExecuteHotkeyCommand(31));
    EXPECT_FALSE(ExecuteHotkeyCommand(-1));
}

TEST_F(BattleHotkeys, TheCasterComesFromTheSelectionFirstThenTheOwnUnitsInTheView) {
    Unit* enemy = w.Caster("AFGX", 1, 1, 1, 90);
    Unit* far = w.Caster("AFGX", 0, 30, 30, 90);  // outside the 10 x 10 view
    EXPECT_EQ(FindCasterUnit(FourCC("AFGX"), 40, false), nullptr);
    Unit* inView = w.Caster("AFGX", 0, 8, 2, 90);
    Unit* poor = w.Caster("AFGX", 0, 2, 2, 10);
    EXPECT_EQ(FindCasterUnit(FourCC("AFGX"), 40, false), inView);
    EXPECT_EQ(FindCasterUnit(FourCC("AFGX"), 0, false), poor);
    EXPECT_EQ(FindCasterUnit(FourCC("AFGX"), 40, true), nullptr);
    far->SelectObject(0);
    EXPECT_EQ(FindCasterUnit(FourCC("AFGX"), 40, true), far);
    EXPECT_EQ(FindCasterUnit(FourCC("AFGX"), 40, false), far);
    (void)enemy;
}

TEST_F(BattleHotkeys, InvisibilityOnTheSelectionReportsFalseAndEntangleSearchesInItsOrder) {
    Unit* a = w.Caster("ASWM", 0, 2, 2, 35);
    Unit* b = w.Caster("AKGX", 0, 3, 2, 35);
    a->SelectObject(0);
    b->ToggleSelection(0);
    EXPECT_FALSE(ExecuteHotkeyCommand(13));
    EXPECT_EQ(g_casts.size(), 2u);
    EXPECT_EQ(a->mana, 0);
    EXPECT_EQ(b->mana, 0);
    ClearSelection();
    b->mana = 35;
    g_casts.clear();
    EXPECT_TRUE(ExecuteHotkeyCommand(13));
    EXPECT_EQ(g_casts, (std::vector<uint32_t>{FourCC("AKGX")}));

    // Entangle: a selected "AWJX" first, then any "AWKX" in the view before an unselected "AWJX".
    g_casts.clear();
    w.Caster("AWJX", 0, 1, 1, 20);
    w.Caster("AWKX", 0, 5, 5, 20);
    EXPECT_TRUE(ExecuteHotkeyCommand(12));
    EXPECT_EQ(g_casts, (std::vector<uint32_t>{FourCC("AWKX")}));
}

TEST_F(BattleHotkeys, GatheringFromDebrisIsThrottledToOncePerSecond) {
    // Z: 6 (no zombie raiser), 25 (the side lacks its code), 26 (a debris gatherer).
    w.Caster("AAGX", 0, 2, 2, 0);
    EXPECT_TRUE(RunHotkeyForKey('Z'));
    EXPECT_TRUE(RunHotkeyForKey('Z'));
    EXPECT_EQ(g_debris, 1);
}

}  // namespace
