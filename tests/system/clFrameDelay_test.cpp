// The developer switch that slows every frame of a cabinet by a fixed sleep: which values it takes.
#include "system/clFrameDelay.h"

#include <gtest/gtest.h>

namespace {

TEST(FrameDelay, AWholeNumberOfMillisecondsFromOneToAThousandIsTheDelayAndAnythingElseAddsNothing) {
    struct stCase {
        char const* text;
        int milliseconds;
    };
    for (stCase const& c : {stCase{"1", 1}, stCase{"50", 50}, stCase{"250", 250}, stCase{"1000", 1000},
                            stCase{nullptr, 0}, stCase{"", 0}, stCase{"0", 0}, stCase{"1001", 0}, stCase{"10000", 0},
                            stCase{"-50", 0}, stCase{"+50", 0}, stCase{"050", 0}, stCase{"50ms", 0}, stCase{"2.5", 0},
                            stCase{" 50", 0}}) {
        EXPECT_EQ(clFrameDelay::Parse(c.text).count(), c.milliseconds) << (c.text != nullptr ? c.text : "(unset)");
    }
}

}  // namespace
