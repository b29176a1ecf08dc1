// The fixture of the battle tests: a working folder that holds the built sample install (linked,
// not copied), a user folder of its own, the terrain archive open as start-up leaves it, fresh
// battle, map, side and object state, and a single-player set-up of two sides.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "frame/archives/archive_manager.h"
#include "frame/system/user_folders.h"
#include "map/map_state.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/files/files.h"
#include "platform/session/session.h"
#include "scenario/battle/battle_world.h"
#include "scenario/events/event_table.h"
#include "tests/world/types/type_tables_fixture.h"
#include "world/objects/object_pools.h"
#include "world/objects/world_object.h"
#include "world/sides/sides_state.h"

namespace battletest {

class BattleTest : public tablestest::TypeTablesTest {
protected:
    void SetUp() override {
        TypeTablesTest::SetUp();
        const std::filesystem::path install(TESS_SAMPLE_INSTALL_DIR);
        if (!std::filesystem::exists(install / "Scenario" / "Greenfield.SCN")) {
            GTEST_SKIP() << "the sample install is not built";
        }
        for (const auto& entry : std::filesystem::directory_iterator(install)) {
            std::filesystem::create_symlink(entry.path(), Root() / entry.path().filename());
        }
        CreateUserFolders(1);
        ASSERT_GE(GetArchiveManager()->OpenArchive("Terrain.rsq", false, false), 0);
        ResetState();
        OpenSinglePlaySession();
    }
    // The program's session, which single play opens in its offline state: this machine hosts
    // and hands out the ids of what the battle creates.
    void OpenSinglePlaySession() {
        platform::session::SessionOptions options;
        options.transports = &loopback;
        options.broadcastAddress = platform::session::LoopbackAddress();
        platform::session::SessionGuid app;
        app.bytes[0] = 0x35;
        ASSERT_TRUE(CreateNetSession(app, options));
        ApplySinglePlayerSetup(2);
    }
    void TearDown() override {
        FreeBattleWorld(true);
        FreeNetSession();
        ResetState();
        TypeTablesTest::TearDown();
    }
    static void ResetState() {
        ResetBattleState();
        ResetEventTable();
        ResetMapState();
        ResetSidesState();
        EmptyObjectPools();
        ResetWorldObjectsState();
    }
    static std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
    }
    // A file in the user's scenario folder.
    std::filesystem::path UserScenario(const std::string& name) {
        return tess::files::ResolvePath(GetScenarioFolder(1) + "\\" + name + ".SCN");
    }
    platform::session::LoopbackNetwork loopback;
};

}  // namespace battletest
