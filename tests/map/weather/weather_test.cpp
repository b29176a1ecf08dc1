// Weather and light: rain growing and thinning, storms without flashes under fog, the fades
// between day and night, the host's random weather, the saved "SOLC" chunk and the messages.
#include "map/weather/weather.h"

#include <gtest/gtest.h>

#include "frame/clock/game_clock.h"
#include "frame/frame_state.h"
#include "frame/system/random_numbers.h"
#include "graphics/sprites/animation_set.h"
#include "map/fog/fog_of_war.h"
#include "map/map_operations.h"
#include "map/map_state.h"
#include "messages/dispatch/net_message.h"
#include "messages/messages_state.h"
#include "messages/session/net_session.h"
#include "platform/bytes/bytes.h"
#include "platform/session/session.h"
#include "records/loading_progress.h"
#include "records/options_record.h"
#include "records/saved_game_stream.h"
#include "scenario/campaign/campaign_flow.h"
#include "terrain/terrain_state.h"

namespace {

// Gives each test a fresh map state, a 64 by 64 map, and a fixed clock and random seed, so that
// growth and lightning run the same way every time. The view has to be in place before
// GetMapView() is dereferenced.
class Weather : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMapState();
        GetTerrainState().view = std::make_unique<MapView>();
        MapView& v = *GetMapView();
        v.mapWidth = v.mapHeight = 64;
        v.viewWidth = 640;
        v.viewHeight = 480;
        v.viewCellsWide = v.viewCellsHigh = 20;
        SetGameClock(5000);
        SeedGameRandom(777);
        ASSERT_TRUE(CreateMapEffects());
    }
    void TearDown() override { ResetMapState(); }
    // Asks for the effects at each use, because some tests call CreateMapEffects again half way
    // through.
    MapEffects& M() { return *GetMapEffects(); }
    // Frames until the weather stops (at most `limit`).
    int RunUntilStopped(int limit) {
        // A result equal to the limit does not show that the weather stopped; only a smaller one
        // does.
        int frames = 0;
        while (IsWeatherActive() && frames < limit) {
            UpdateWeatherParticles();
            ++frames;
        }
        return frames;
    }
};

TEST_F(Weather, LightRainGrowsThinsAndStops) {
    StartLightRain();
    EXPECT_EQ(M().liveDrops, 30);
    int peak = 0;
    for (int i = 0; i < 400; ++i) {
        UpdateWeatherParticles();
        peak = std::max<int>(peak, M().liveDrops);
    }
    // The peak equals the final count, so the rain climbed from 30 to its target of 300 without
    // passing it.
    EXPECT_EQ(peak, 300);
    EXPECT_EQ(M().liveDrops, 300);
    EXPECT_EQ(GetWeatherStrength(), 2);
    EXPECT_EQ(GetWeatherSoundLevel(), 300 / 16);
    // Ending is gradual: the drops thin to this rain's floor of 80, and the update after that
    // stops the weather. The frame limit keeps a failure from looping for ever.
    EndWeather();
    int frames = 0;
    while (M().liveDrops > 80 && frames < 400) {
        UpdateWeatherParticles();
        ++frames;
    }
    EXPECT_EQ(M().liveDrops, 80);
    UpdateWeatherParticles();
    EXPECT_FALSE(IsWeatherActive());
    EXPECT_EQ(GetWeatherStrength(), 255);
}

TEST_F(Weather, HeavyRainAndAnEarlyEndStopAtOnce) {
    StartHeavyRain();  // floor 512 lowered to the target 300
    // The drops are already no more than the floor, so there is nothing to thin and the first
    // update stops the rain.
    EndWeather();
    EXPECT_EQ(RunUntilStopped(10), 1);
    StartRain();  // floor 150, ended before it grew there
    UpdateWeatherParticles();
    EndWeather();
    EXPECT_EQ(RunUntilStopped(10), 1);
    // A Start on a running weather sets its target.
    StartLightRain();
    // Light rain had the target 300; the second start raises it to 512 and turns the same weather
    // into a storm.
    StartHeavyStorm();
    EXPECT_EQ(M().targetDrops, 512);
    EXPECT_EQ(M().storm, 1);
}

TEST_F(Weather, StormsFlashOnlyWithoutFog) {
    MakeFogOfWar(1, 0, false);
    StartHeavyStorm();
    for (int i = 0; i < 300; ++i) UpdateWeatherParticles();
    bool flashed = false;
    for (int i = 0; i < 3000; ++i) {
        UpdateLightning();
        // Bank 2 is the light of a flash, and a flash phase other than 0 means that one is under
        // way.
        flashed |= M().bankShown == 2 || M().flashPhase != 0;
    }
    EXPECT_FALSE(flashed);
    // The same storm goes on, so the fog is the only thing that changed when a flash now appears.
    FreeFogOfWar();
    for (int i = 0; i < 3000 && !flashed; ++i) {
        UpdateLightning();
        flashed |= M().bankShown == 2;
    }
    EXPECT_TRUE(flashed);
}

TEST_F(Weather, CommandsFadeBetweenDayAndNight) {
    EXPECT_TRUE(IsDayTime());
    EXPECT_FALSE(IsNightTime());
    SetWeather(7);  // night, no weather
    EXPECT_EQ(M().fadeState, 1);
    // Notes each change of light bank once: day is 0, night is 3, and the fade passes through 4
    // and 5.
    std::vector<uint32_t> banks{M().bankShown};
    for (int i = 0; i < 100 && M().fadeState != 0; ++i) {
        TimeOfDayTick();
        if (M().bankShown != banks.back()) banks.push_back(M().bankShown);
    }
    EXPECT_EQ(banks, (std::vector<uint32_t>{0, 4, 5, 3}));
    EXPECT_TRUE(IsNightTime());
    EXPECT_EQ(GetWeatherAmbience(), 7);
    SetWeather(9);  // night rain
    EXPECT_EQ(GetWeatherAmbience(), 8);
    SetWeather(0);  // day: fades and ends the rain
    // A fade state of 1 runs towards night, 2 towards day, and 0 means no fade.
    EXPECT_EQ(M().fadeState, 2);
    EXPECT_EQ(M().ending, 1);
    // Commands run from 0 to 13; one outside that range must leave the running fade as it is.
    SetWeather(14);  // ignored
    SetWeather(-1);
    EXPECT_EQ(M().fadeState, 2);
}

TEST_F(Weather, SavedChunkRoundTripsAndABadOneLoadsSafely) {
    StartStorm();
    for (int i = 0; i < 20; ++i) UpdateWeatherParticles();
    MemorySavedGameStream out;
    ASSERT_TRUE(SaveWeather(out));
    std::vector<uint8_t> bytes = out.Written();
    // An 8-byte header (tag and size) and a 44-byte body; the size field counts the header as
    // well.
    ASSERT_EQ(bytes.size(), 52u);
    EXPECT_EQ(tess::bytes::LoadU32(bytes.data()), tess::bytes::FourCC("SOLC"));
    EXPECT_EQ(tess::bytes::LoadU32(bytes.data() + 4), 52u);
    const int live = M().liveDrops;
    FadeToNight(3);
    // Stops part way through the fade, so the chunk holds a light between day and night.
    for (int i = 0; i < 15; ++i) TimeOfDayTick();
    const uint32_t bank = M().bankShown;
    ASSERT_NE(bank, 0u);
    out.Written().clear();
    ASSERT_TRUE(SaveWeather(out));
    bytes = out.Written();

    // Starts from fresh effects, so that what is checked below can only come from the chunk.
    // LoadWeather takes the body alone, hence the 8 bytes skipped.
    ASSERT_TRUE(CreateMapEffects());
    MemorySavedGameStream in(bytes.data() + 8, 44);
    ASSERT_TRUE(LoadWeather(in));
    EXPECT_TRUE(IsWeatherActive());
    EXPECT_EQ(M().liveDrops, live);
    EXPECT_EQ(M().storm, 1);
    EXPECT_EQ(M().rainChannel, -1);  // the sound waits for the next start
    // The light is as it was saved, its fade still running.
    EXPECT_EQ(M().bankShown, bank);
    EXPECT_EQ(M().fadeState, 1);
    MemorySavedGameStream again;
    ASSERT_TRUE(SaveWeather(again));
    // Saving what was loaded gives the same bytes, so the body loses nothing on the way in.
    EXPECT_EQ(again.Written(), bytes);

    // Hour 30, 5,000 drops, hour length 0 and a day clock running: clamped, no hang, no overrun.
    tess::bytes::StoreU16(bytes.data() + 8 + 2, 5000);
    tess::bytes::StoreU16(bytes.data() + 8 + 8, 5000);
    // In these offsets the 8 skips the header and the second number is the place in the body.
    bytes[8 + 18] = 1;
    bytes[8 + 19] = 30;
    bytes[8 + 20] = 40;
    bytes[8 + 22] = 0;
    MemorySavedGameStream bad(bytes.data() + 8, 44);
    ASSERT_TRUE(LoadWeather(bad));
    EXPECT_LE(M().liveDrops, 600);
    EXPECT_LE(M().hour, 23);
    EXPECT_GE(M().hourLength, 1);
    EXPECT_EQ(M().firstFrame, 1);
    // Runs drawing, clock and drops on the clamped values, where a bad index or an endless loop
    // would show.
    for (int i = 0; i < 200; ++i) {
        DrawWeatherLayer();
        TimeOfDayTick();
        UpdateWeatherParticles();
    }
    // One byte short of the 44-byte body: the load has to fail.
    MemorySavedGameStream shortIn(bytes.data() + 8, 43);
    EXPECT_FALSE(LoadWeather(shortIn));
}

TEST_F(Weather, MessagesCheckTheirValues) {
    // These pointers are taken before the handlers are installed and used afterwards, so the
    // entries must stay where they are.
    const NetCodeInfo* start = FindNetCodeInfo(456);
    const NetCodeInfo* set = FindNetCodeInfo(511);
    InstallWeatherHandlers();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(set, nullptr);
    ASSERT_NE(start->check, nullptr);
    // The second byte goes up to 2, so 3 is refused; the 1 in the first byte makes the rain a
    // storm.
    const uint8_t strong[3] = {1, 2, 0}, tooStrong[3] = {0, 3, 0};
    EXPECT_TRUE(start->check(strong, 3));
    EXPECT_FALSE(start->check(tooStrong, 3));
    const uint8_t thirteen[2] = {13, 0}, fourteen[2] = {14, 0};
    EXPECT_TRUE(set->check(thirteen, 2));
    EXPECT_FALSE(set->check(fourteen, 2));
    NetMessageHeader header{};
    start->handler(header, strong, 3);
    EXPECT_TRUE(IsWeatherActive());
    EXPECT_EQ(M().storm, 1);
}

class RandomWeather : public Weather {
protected:
    // The session keeps a pointer to this network, so it is a member of the fixture and TearDown
    // frees the session while it still exists.
    platform::session::LoopbackNetwork loopback;
    void SetUp() override {
        Weather::SetUp();
        platform::session::SessionOptions options;
        options.transports = &loopback;
        options.broadcastAddress = platform::session::LoopbackAddress();
        platform::session::SessionGuid app;
        app.bytes[0] = 0x5A;
        ASSERT_TRUE(CreateNetSession(app, options));
        GetNetSession()->InitNetConnection(nullptr, 1);
        GetNetSession()->OpenNetSession("Weather", 1, DispatchNetMessage);
        InstallWeatherHandlers();
        SetGameSpeed(2);
    }
    void TearDown() override {
        FreeNetSession();
        Weather::TearDown();
    }
    // Sets the game generator to a state whose first four rolls of 1d100 meet `want` (the index
    // of the first hit with the option off, or -1 when all miss).
    void ScriptDice(int want) {
        RandomState& r = GetFrameState().random;
        for (uint32_t i = 1; i < 100000; ++i) {
            // The multiplier is odd, so no two values of i give the same 32-bit seed.
            const uint32_t seed = i * 2654435761u;
            r = RandomState{};
            r.s0 = seed;
            r.gameReseedPending = false;
            int hit = -1;
            // The limits in the order the rolls are made; a roll hits only below its limit, so 14
            // hits the first and 15 misses. They must match those of RandomWeatherTick.
            static const int thresholds[4] = {15, 30, 18, 8};
            for (int k = 0; k < 4 && hit < 0; ++k) {
                if (RollDice(1, 100, 0) < thresholds[k]) hit = k;
            }
            if (hit == want) {
                // The trial rolls moved the generator on, so it is set back for the tick to get
                // the same rolls.
                r = RandomState{};
                r.s0 = seed;
                r.gameReseedPending = false;
                return;
            }
        }
        FAIL() << "no state found";
    }
};

TEST_F(RandomWeather, RollsEveryHundredSecondsOnTheHost) {
    StartLightRain();  // ambience 1; reference time = 5000
    ScriptDice(0);
    // One millisecond short of 100 seconds: no roll is made, and the scripted hit is still there
    // for the next call.
    RandomWeatherTick(5000 + 99999);
    EXPECT_EQ(M().ending, 0);
    RandomWeatherTick(5000 + 100000);  // roll 1 hits: the weather ends
    EXPECT_EQ(M().ending, 1);
    // The reference goes 100,000 past this tick, not onto it: 105,000 + 100,000 = 205,000.
    EXPECT_EQ(M().referenceTime, 5000u + 200000);

    ASSERT_TRUE(CreateMapEffects());
    StartLightRain();
    ScriptDice(-1);
    RandomWeatherTick(5000 + 100000);  // every roll misses
    EXPECT_EQ(M().ending, 0);
    EXPECT_EQ(GetWeatherAmbience(), 1);

    // A calm day changes only with the advanced option.
    ASSERT_TRUE(CreateMapEffects());
    // The first three rolls miss and the fourth hits, yet the day stays calm.
    ScriptDice(3);
    RandomWeatherTick(5000 + 100000);
    EXPECT_FALSE(IsWeatherActive());
}

}  // namespace
