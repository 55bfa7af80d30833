// The developer switch that draws the race scenes in one frame of N: which values it takes, which
// frames are drawn, and that a frame left undrawn keeps the last picture on the screen.
#include "seq/util/clSceneDrawRate.h"

#include "system/clAppSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SceneDrawRate, AWholeNumberFromOneToSixtyIsTheRateAndAnythingElseDrawsEveryFrame) {
    struct stCase {
        char const* text;
        int every;
    };
    for (stCase const& c : {stCase{"1", 1}, stCase{"8", 8}, stCase{"16", 16}, stCase{"60", 60}, stCase{nullptr, 1},
                            stCase{"", 1}, stCase{"0", 1}, stCase{"61", 1}, stCase{"99", 1}, stCase{"100", 1},
                            stCase{"-8", 1}, stCase{"+8", 1}, stCase{"08", 1}, stCase{"8x", 1}, stCase{"2.5", 1},
                            stCase{" 8", 1}}) {
        EXPECT_EQ(clSceneDrawRate::Parse(c.text), c.every) << (c.text != nullptr ? c.text : "(unset)");
    }
}

// The frames drawn and left undrawn, as a string: 'D' drawn, '.' kept.
std::string Frames(clSceneDrawRate& rate, int count) {
    std::string frames;
    for (int i = 0; i < count; ++i) frames += rate.DrawsThisFrame() ? 'D' : '.';
    return frames;
}

TEST(SceneDrawRate, TheFirstFrameIsDrawnThenOneInEvery) {
    clSceneDrawRate every(1);
    EXPECT_EQ("DDDDD", Frames(every, 5));
    clSceneDrawRate third(3);
    EXPECT_EQ("D..D..D..D", Frames(third, 10));
    clSceneDrawRate fallback(0);
    EXPECT_EQ(1, fallback.Every());
    EXPECT_EQ("DDD", Frames(fallback, 3));
}

TEST(SceneDrawRate, AnUndrawnFrameHoldsItsPictureBackFromTheScreenOnceAndADrawnOneDoesNot) {
    clAppSystem::create();
    clAppSystem& system = *clAppSystem::getInstance();
    EXPECT_FALSE(system.takeHeldPresent());
    clSceneDrawRate half(2);
    ASSERT_TRUE(half.DrawsThisFrame());
    EXPECT_FALSE(system.takeHeldPresent()) << "a drawn frame is shown";
    ASSERT_FALSE(half.DrawsThisFrame());
    EXPECT_TRUE(system.takeHeldPresent()) << "an undrawn frame keeps the last picture";
    EXPECT_FALSE(system.takeHeldPresent()) << "the hold is for one frame only";
    clAppSystem::destroy();
}

}  // namespace
