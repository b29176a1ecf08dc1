// A battle on a local session that this machine hosts, with building and army types made by the
// test and the messages that buildings post recorded (their handlers belong to the message
// layer).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "frame/clock/game_clock.h"
#include "messages/authority/authority.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/session/session.h"
#include "tests/world/world_builder.h"
#include "world/buildings/building.h"
#include "world/buildings/building_sprite.h"
#include "world/types/type_tables_state.h"
#include "world/units/unit.h"

namespace building_test {

inline std::map<int16_t, std::vector<std::vector<uint8_t>>>& Posted() {
    static std::map<int16_t, std::vector<std::vector<uint8_t>>> posted;
    return posted;
}
inline void Record(const NetMessageHeader& header, const uint8_t* p, size_t size) {
    Posted()[header.code].emplace_back(p, p + size);
}

class BuildingWorld : public ::testing::Test {
protected:
    platform::session::LoopbackNetwork loopback;
    world_test::WorldBuilder* world = nullptr;

    void SetUp() override {
        platform::session::SessionOptions options;
        options.transports = &loopback;
        options.broadcastAddress = platform::session::LoopbackAddress();
        platform::session::SessionGuid app;
        app.bytes[0] = 0x42;
        ASSERT_TRUE(CreateNetSession(app, options));
        GetNetSession()->InitNetConnection(nullptr, 1);
        GetNetSession()->OpenNetSession("Battle", 1, DispatchNetMessage);
        ASSERT_TRUE(IsNetHost());
        world = new world_test::WorldBuilder;
        Posted().clear();
        for (int16_t code : {250, 251, 252, 272, 273, 311, 312, 322, 523, 531, 600})
            SetNetCodeHandler(code, Record);
        SetGameClock(10000);
    }
    void TearDown() override {
        delete world;
        FreeNetSession();
    }

    // A building type with a footprint, hit points, garrison places and tower values.
    BuildingTypeRecord& AddType(const char* code, uint8_t w = 3, uint8_t h = 3, int16_t hp = 100,
                                uint8_t garrison = 0) {
        world->AddBuildingType(code, w, h);
        BuildingTypeRecord& t = GetTypeTablesState().buildings.types.back();
        t.SetI16(BuildingField::MaxHitPoints, hp);
        t.SetU8(BuildingField::GarrisonCapacity, garrison);
        return t;
    }
    // A building of a made type with full hit points (the record's maximum too).
    Building* Make(const char* code, int side, int x, int y, int16_t hp = 100) {
        Building* b = world->AddBuilding(code, side, x, y);
        if (b == nullptr) return nullptr;
        b->SetRecI16(building_record::MaxHitPoints, hp);
        b->SetHitPoints(hp);
        return b;
    }
    const std::vector<std::vector<uint8_t>>& Messages(int16_t code) { return Posted()[code]; }
};

}  // namespace building_test
