// Once the scenario events have decided the local player's battle, the battle keys do nothing;
// without the events' state nothing counts as decided.
#include <gtest/gtest.h>

#include "battlescreen/keys/battle_keys.h"
#include "scenario/events/event_state.h"
#include "tests/battlescreen/keys/keys_fixture.h"

namespace {

TEST(DecidedBattleKeys, TheKeysStopOnceTheEventsDecidedTheBattle) {
    keys_test::KeysWorld w;
    struct Case {
        bool events;
        uint8_t decided;
        bool handled;
    };
    const Case cases[] = {{true, 0, true}, {true, 1, false}, {false, 1, true}};
    for (const Case& c : cases) {
        EventsState& s = GetEventsState();
        s.exists = c.events;
        s.localOutcomeDecided = c.decided;
        SetGameSpeed(3);
        EXPECT_EQ(IsBattleDecided(), !c.handled) << c.events << "/" << int(c.decided);
        EXPECT_EQ(DispatchBattleKey('='), c.handled) << c.events << "/" << int(c.decided);
        EXPECT_EQ(GetGameSpeed(), c.handled ? 4 : 3);
    }
    GetEventsState() = EventsState{};
}

}  // namespace
