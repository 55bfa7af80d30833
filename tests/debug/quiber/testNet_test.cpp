// What the link test page shows of its countdown and cabinet states.
#include "debug/quiber/testNet.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QuiberNetText, TheCountdownReadsSecondsAndHundredthsOfItsFrames) {
    struct stCase {
        int frames;
        char const* text;
    };
    stCase const cases[] = {
        {17999, "299:98"},  // the first frame of the check
        {60, "001:00"},     // a peer's lowest timer
        {59, "000:98"},
        {1, "000:01"},
        {3000, "050:00"},
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(c.text, clDebugNetThread::CountdownText(c.frames)) << c.frames;
    }
}

TEST(QuiberNetText, EveryStateTextIsElevenCharacters) {
    EXPECT_STREQ("           ", clDebugNetThread::StateText(clDebugNetThread::LINK_NONE));
    EXPECT_STREQ("CHECKING...", clDebugNetThread::StateText(clDebugNetThread::LINK_CHECKING));
    EXPECT_STREQ("   OK      ", clDebugNetThread::StateText(clDebugNetThread::LINK_OK));
    EXPECT_STREQ("NOT FOUND  ", clDebugNetThread::StateText(clDebugNetThread::LINK_NOT_FOUND));
    EXPECT_EQ("LINK AS 4", clDebugNetThread::LinkAsText(4));
}

}  // namespace
