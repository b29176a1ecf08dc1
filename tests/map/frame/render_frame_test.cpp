#include "map/frame/render_frame.h"

#include <gtest/gtest.h>

#include "map/map_state.h"
#include "tests/map/map_fakes.h"

namespace {

// Frames `count` times, `step` ms apart, after a first frame at 1000.
void RunFrames(uint32_t& now, uint32_t step, int count) {
    for (int i = 0; i < count; ++i) {
        now += step;
        MeasureFrameRate(now);
    }
}

TEST(FrameRate, GroupsOfElevenFramesFeedTheSlownessCounter) {
    struct Case {
        uint32_t step;
        int32_t fps;
        int32_t slownessChange;  // per frame once the rate is steady; 99: becomes 20 at once
    } cases[] = {{200, 5, 99}, {100, 11, 1}, {83, 13, -1}};
    for (const Case& c : cases) {
        fakes::Reset();
        uint32_t now = 1000;
        MeasureFrameRate(now);
        EXPECT_EQ(GetMapState().lastFrameTime, 1000u);
        RunFrames(now, c.step, 30);
        EXPECT_EQ(GetFramesPerSecond(), c.fps) << c.step;
        GetMapState().frameSlowness = 10;
        RunFrames(now, c.step, 1);
        EXPECT_EQ(GetFrameSlowness(), c.slownessChange == 99 ? 20 : 10 + c.slownessChange)
            << c.step;
    }
}

TEST(FrameRate, FirstFrameCountsAsTenMilliseconds) {
    fakes::Reset();
    uint32_t now = 5000;
    MeasureFrameRate(now);
    RunFrames(now, 1000, 10);
    // 100 for the first frame and 1 for each of the ten more, over 10.
    EXPECT_EQ(GetFramesPerSecond(), 11);
}

}  // namespace
