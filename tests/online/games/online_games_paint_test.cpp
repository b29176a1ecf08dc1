// The games list and the game room's members against a reader on another thread, as the render
// thread paints their rows under the display lock while the lobby's answers change them on the
// main thread. Meant for the ThreadSanitizer build, where an unlocked change is reported.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "interface/interface_system.h"
#include "online/games/game_entry.h"
#include "online/games/game_room.h"
#include "online/games/games_list.h"
#include "sample/graphics/catalogue_writer.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using namespace online;

class OnlineGamesPaint : public ::testing::Test {
protected:
    void SetUp() override {
        CatalogueWriter writer;
        ASSERT_TRUE(fixture_.Start(writer, 1)) << fixture_.Failure();
        ASSERT_TRUE(CreateInterfaceSystem());
        ClearGames();
        ClearGameMembers();
    }
    void TearDown() override {
        ClearGames();
        ClearGameMembers();
        DeleteInterfaceSystem();
    }
    graphicstest::GraphicsFixture fixture_{tess::display::PixelFormat::Rgb565};
};

TEST_F(OnlineGamesPaint, RowsChangeOnlyWhileThePainterWaits) {
    InterfaceGraphics& graphics = GetInterfaceSystem()->Graphics();
    std::atomic<bool> done{false};
    std::atomic<int> passes{0};
    std::atomic<int> seen{0};
    // What the paint handlers read for each row.
    std::thread painter([&] {
        while (!done) {
            {
                ScopedDisplayLock lock(graphics);
                for (int row = 0; row < 8; ++row) {
                    if (const GameEntry* e = GetShownGameAt(row)) seen += e->name[0] != '\0';
                    if (const GameMember* m = GetGameMemberAt(row)) seen += m->name[0] != '\0';
                    seen += GetSelectedGameIndex() >= 0;
                }
            }
            ++passes;
            std::this_thread::yield();
        }
    });
    // The painter is under way before the lists change, and paints between the changes.
    while (passes == 0) std::this_thread::yield();
    for (uint32_t round = 0; round < 300; ++round) {
        GameEntry game;
        std::snprintf(game.name, sizeof game.name, "Game %u", round);
        game.groupId1 = round;
        game.groupId2 = 7;
        AddOrUpdateGame(game);
        SetSelectedGameIndex(0);
        SetGameInProgress(round, 7, round % 3 == 0);
        GameMember member;
        std::snprintf(member.name, sizeof member.name, "P%u", round);
        AddOrUpdateGameMember(member);
        if (round >= 5) {
            RemoveGame(round - 5, 7);
            RemoveGameMember(("P" + std::to_string(round - 5)).c_str());
        }
        if (round % 50 == 49) {
            ClearGames();
            ClearGameMembers();
        }
        // Every tenth round waits for a whole pass of the painter over the changed lists.
        const int before = passes;
        if (round % 10 == 0)
            while (passes < before + 2) std::this_thread::yield();
    }
    done = true;
    painter.join();
    EXPECT_GT(seen.load(), 0);
}

}  // namespace
