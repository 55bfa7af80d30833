/*
 * Checks the motion player: stepping and jumping between frames, interpolating keyed channels,
 * binding tracks to nodes by name, and refusing files that cannot be played. A test fills a
 * stMotionDesc, Write stores it in a temporary directory, and a clDrawMotion is constructed from
 * that file and a node list. The player keeps a current frame, and getTransform samples the tracks
 * at that frame, so tests move the frame first and read through Component afterwards.
 */
#include "draw/clDrawMotion.h"

#include "support/TempDir.h"
#include "system/clAppSystem.h"
#include "toolkit/ModelWriter.h"

#include "DrawTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using nsToolkit::stChannelDesc;
using nsToolkit::stMotionDesc;
using nsToolkit::stTrackDesc;

namespace {

// Channel components in the order of the files.
constexpr int SCALE_X = 0;
// The nine components are scale, rotation and translation with x, y, z each, so the y rotation is
// 3 + 1 = 4 and the x translation 6. The same numbers index a track's base values and its
// channels.
constexpr int ROTATION_Y = 4;
constexpr int TRANSLATION_X = 6;
constexpr int TRANSLATION_Y = 7;

// Flattens the pairs to time, value, time, value: {{0, 0}, {4, 8}} becomes 0, 0, 4, 8. Order and
// repeated times are kept, which the test with two keys at one time relies on.
stChannelDesc Keys(std::vector<std::pair<float, float>> const& keys) {
    stChannelDesc channel;
    channel.valuesPerKey = 1;
    for (auto const& [time, value] : keys) {
        channel.keys.push_back(time);
        channel.keys.push_back(value);
    }
    return channel;
}

stTrackDesc Track(std::string const& name) {
    stTrackDesc track;
    track.name = name;
    return track;
}

class clDrawMotionTest : public ::testing::Test {
protected:
    // Node names as an object's motion-node list holds them; the motion only reads the names.
    std::vector<clDrawNamedNode> Nodes(std::vector<char const*> const& names) {
        std::vector<clDrawNamedNode> nodes;
        for (char const* name : names) {
            // The entry holds the bare pointer, so the string has to outlive the list; the tests
            // pass literals.
            nodes.push_back({name, nullptr});
        }
        return nodes;
    }

    std::string Write(stMotionDesc const& motion) {
        // The counter gives every write its own file name, so a later motion in the same test does
        // not overwrite an earlier one.
        std::string const path = m_dir.file("motion" + std::to_string(m_count++) + ".bin");
        nsDrawTest::WriteBytes(path, nsToolkit::WriteMotion(motion));
        return path;
    }

    static float Component(clDrawMotion const& motion, int node, int component) {
        MDLTransform out;
        // A node without a track fails here, but the function goes on and returns the component of
        // the default transform.
        EXPECT_TRUE(motion.getTransform(node, &out));
        return out.component(component);
    }

    TempDir m_dir;
    int m_count = 0;
};

stMotionDesc Range(float first, float last, float fps = 60.0f) {
    stMotionDesc motion;
    motion.firstFrame = first;
    motion.lastFrame = last;
    motion.framesPerSecond = fps;
    return motion;
}

TEST_F(clDrawMotionTest, FrameIntervalFollowsTheMotionRateOrTheGivenSpeed) {
    std::string const path = Write(Range(0, 10, 30));
    auto const nodes = Nodes({});
    // With a speed of 0 the file's rate decides: 30 / 60 = 0.5 frames per step. A given speed
    // replaces it and is rounded to tenths, so 0.26 becomes 0.3.
    EXPECT_FLOAT_EQ(clDrawMotion(nodes, path.c_str(), 0, 0).getFrameInterval(), 0.5f);
    EXPECT_FLOAT_EQ(clDrawMotion(nodes, path.c_str(), 0, 0.26f).getFrameInterval(), 0.3f);

    // The intervals above are those of 60 updates a second; from here the application's own rate
    // counts.
    clAppSystem::create();
    clAppSystem::getInstance()->setFrameRate(55);
    // 30 / 55 = 0.545...: snapped to 0.5.
    EXPECT_FLOAT_EQ(clDrawMotion(nodes, path.c_str(), 0, 0).getFrameInterval(), 0.5f);
    // A speed scales with the frame ratio 60 / 55.
    EXPECT_FLOAT_EQ(clDrawMotion(nodes, path.c_str(), 0, 1.0f).getFrameInterval(), 1.1f);
    // Other tests expect the intervals of 60 updates a second, so the application must not outlive
    // this test.
    clAppSystem::destroy();
}

TEST_F(clDrawMotionTest, JumpsSnapToTenthsAndStayWithinTheRange) {
    std::string const path = Write(Range(0, 10));
    auto const nodes = Nodes({});
    clDrawMotion motion(nodes, path.c_str(), 20.0f, 0);
    EXPECT_FLOAT_EQ(motion.getFrame(), 10.0f) << "the start frame argument is clamped";

    // 3.26 is rounded to 3.3, which splits into whole frame 3 and fraction 0.3.
    motion.setFrame(3.26f);
    EXPECT_NEAR(motion.getFrame(), 3.3f, 1e-6);
    EXPECT_EQ(motion.getKeyIndex(), 3);
    EXPECT_NEAR(motion.getFraction(), 0.3f, 1e-5);

    // A rate is a share of the range: 0.25 of 0 to 10 is frame 2.5, while 2.0 would be frame 20
    // and is clamped to 10.
    motion.setFrameByRate(2.0f);
    EXPECT_FLOAT_EQ(motion.getFrame(), 10.0f);
    motion.setFrameByRate(0.25f);
    EXPECT_NEAR(motion.getFrame(), 2.5f, 1e-6);
    motion.setFrame(-4.0f);
    EXPECT_FLOAT_EQ(motion.getFrame(), 0.0f);
    motion.setFrameToEnd();
    EXPECT_FLOAT_EQ(motion.getFrame(), 10.0f);
    EXPECT_EQ(motion.getKeyIndex(), 10);
    motion.setFrameToStart();
    EXPECT_FLOAT_EQ(motion.getFrame(), 0.0f);
}

TEST_F(clDrawMotionTest, StepsReachTheTargetExactlyAndStop) {
    std::string const path = Write(Range(0, 2, 30));
    auto const nodes = Nodes({});
    clDrawMotion motion(nodes, path.c_str(), 0, 0);
    ASSERT_FLOAT_EQ(motion.getFrameInterval(), 0.5f);
    // Four steps of 0.5 cover the range of 2; the two further steps must stay on the last frame.
    float const expected[] = {0.5f, 1.0f, 1.5f, 2.0f, 2.0f, 2.0f};
    for (float const frame : expected) {
        motion.shiftFrameToEnd();
        EXPECT_FLOAT_EQ(motion.getFrame(), frame);
    }
    // shiftFrame moves at most one interval towards its target, in either direction. From 2.0 the
    // first call gives 1.5; the second would give 1.0 and so stops at 1.2.
    motion.shiftFrame(1.2f);
    EXPECT_FLOAT_EQ(motion.getFrame(), 1.5f) << "one interval back";
    motion.shiftFrame(1.2f);
    EXPECT_NEAR(motion.getFrame(), 1.2f, 1e-6) << "never past the target";
    // Rate 0 is the first frame, so this is one step back from 1.2 to 0.7. The next two steps give
    // 0.2 and then 0, not -0.3.
    motion.shiftFrameByRate(0.0f);
    EXPECT_NEAR(motion.getFrame(), 0.7f, 1e-6);
    motion.shiftFrameToStart();
    motion.shiftFrameToStart();
    EXPECT_FLOAT_EQ(motion.getFrame(), 0.0f);
}

// Owners loop a motion by jumping back to the start once the end is reached.
TEST_F(clDrawMotionTest, LoopingByJumpingBackRepeatsTheSameFrames) {
    stMotionDesc desc = Range(0, 4, 60);
    stTrackDesc track = Track("arm");
    track.channels[TRANSLATION_X].push_back(Keys({{0, 0}, {4, 8}}));
    desc.tracks.push_back(track);
    std::string const path = Write(desc);
    auto const nodes = Nodes({"arm"});
    clDrawMotion motion(nodes, path.c_str(), 0, 0);
    ASSERT_FLOAT_EQ(motion.getFrameInterval(), 1.0f);

    std::vector<float> seen;
    for (int frame = 0; frame < 10; ++frame) {
        // The value is sampled before the frame moves, and the jump back takes the place of a
        // step. Both end frames are therefore seen once per round, giving a period of five: 0, 2,
        // 4, 6, 8.
        seen.push_back(Component(motion, 0, TRANSLATION_X));
        if (motion.getFrame() >= motion.getEndFrame()) {
            motion.setFrameToStart();
        } else {
            motion.shiftFrameToEnd();
        }
    }
    std::vector<float> const expected = {0, 2, 4, 6, 8, 0, 2, 4, 6, 8};
    EXPECT_EQ(seen, expected);
}

TEST_F(clDrawMotionTest, ChannelsInterpolateBetweenWholeFrames) {
    stMotionDesc desc = Range(0, 10);
    stTrackDesc track = Track("body");
    // The base x translation of 5 must not show up below, because the channel for that component
    // replaces it.
    track.base = {1, 1, 1, 0, 0, 0, 5, 6, 7};
    track.channels[TRANSLATION_X].push_back(Keys({{0, 0}, {10, 20}}));
    track.channels[ROTATION_Y].push_back(Keys({{4, 1.0f}}));                  // one key
    track.channels[SCALE_X].push_back(Keys({{3, 2.0f}, {5, 4.0f}}));          // first key after the start
    desc.tracks.push_back(track);
    std::string const path = Write(desc);
    auto const nodes = Nodes({"wheel", "body"});
    clDrawMotion motion(nodes, path.c_str(), 0, 0);

    MDLTransform out;
    EXPECT_FALSE(motion.getTransform(0, &out)) << "no track for the wheel";
    // Between the keys (0, 0) and (10, 20) frame 2.5 gives 5. The single rotation key at time 4
    // already applies here, before its own time.
    motion.setFrame(2.5f);
    EXPECT_NEAR(Component(motion, 1, TRANSLATION_X), 5.0f, 1e-5);
    EXPECT_FLOAT_EQ(Component(motion, 1, ROTATION_Y), 1.0f);
    EXPECT_FLOAT_EQ(Component(motion, 1, SCALE_X), 2.0f) << "the first key's value before it";
    EXPECT_FLOAT_EQ(Component(motion, 1, TRANSLATION_Y), 6.0f) << "a channel without keys keeps its base value";
    // Frame 4 lies halfway between the scale keys at 3 and 5, so 2 and 4 give 3. After the last
    // key its value 4 is held to the end.
    motion.setFrame(4.0f);
    EXPECT_FLOAT_EQ(Component(motion, 1, SCALE_X), 3.0f);
    motion.setFrameToEnd();
    EXPECT_FLOAT_EQ(Component(motion, 1, TRANSLATION_X), 20.0f) << "the end reads the last entry";
    EXPECT_FLOAT_EQ(Component(motion, 1, SCALE_X), 4.0f);
}

TEST_F(clDrawMotionTest, TwoKeysAtOneTimeStepWithoutDividingByZero) {
    stMotionDesc desc = Range(0, 20);
    stTrackDesc track = Track("door");
    // At time 10 the value jumps from 5 to 8, and the later key counts from that frame on.
    // Interpolating between the two would divide by 10 - 10.
    track.channels[TRANSLATION_X].push_back(Keys({{0, 0}, {10, 5}, {10, 8}, {20, 10}}));
    track.channels[TRANSLATION_Y].push_back(Keys({{5, 1}, {5, 3}}));
    desc.tracks.push_back(track);
    std::string const path = Write(desc);
    auto const nodes = Nodes({"door"});
    clDrawMotion motion(nodes, path.c_str(), 0, 0);

    struct stCase {
        float frame;
        float x;
        float y;
    };
    // The case at 9.5 shows that values are taken at whole frames first and blended afterwards:
    // frame 9 gives 4.5 and frame 10 gives 8, so halfway is 6.25. Interpolating the keys directly
    // would give 4.75.
    stCase const cases[] = {{0, 0, 1}, {4, 2, 1}, {5, 2.5f, 3}, {9.5f, 6.25f, 3}, {10, 8, 3}, {15, 9, 3}, {20, 10, 3}};
    for (stCase const& c : cases) {
        motion.setFrame(c.frame);
        float const x = Component(motion, 0, TRANSLATION_X);
        float const y = Component(motion, 0, TRANSLATION_Y);
        EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << "frame " << c.frame;
        EXPECT_NEAR(x, c.x, 1e-5) << "frame " << c.frame;
        EXPECT_NEAR(y, c.y, 1e-5) << "frame " << c.frame;
    }
}

TEST_F(clDrawMotionTest, TracksWithoutKeysGiveTheirBaseValues) {
    stMotionDesc desc = Range(0, 10);
    stTrackDesc still = Track("still");  // no channel at all
    still.base = {2, 2, 2, 0.5f, 0, 0, 1, 2, 3};
    desc.tracks = {still};
    std::string const path = Write(desc);
    auto const nodes = Nodes({"still"});
    clDrawMotion motion(nodes, path.c_str(), 0, 0);
    // The frame is away from the start, so a value that wrongly depended on time would differ from
    // its base.
    motion.setFrame(3.7f);

    MDLTransform out;
    ASSERT_TRUE(motion.getTransform(0, &out));
    EXPECT_FLOAT_EQ(out.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(out.rotation.x, 0.5f);
    EXPECT_FLOAT_EQ(out.translation.z, 3.0f);
}

// A channel record with no keys has no value to play: the motion file is refused as a whole, and
// the player has no tracks (an object then blends its nodes towards their rest poses).
TEST_F(clDrawMotionTest, AChannelWithoutKeysLeavesAPlayerWithoutTracks) {
    stMotionDesc desc = Range(0, 10);
    stTrackDesc empty = Track("empty");
    empty.channels[TRANSLATION_X].push_back(stChannelDesc{1, {}});
    desc.tracks = {empty};
    std::string const path = Write(desc);
    auto const nodes = Nodes({"empty"});
    clDrawMotion motion(nodes, path.c_str(), 0, 0);
    MDLTransform out;
    EXPECT_FALSE(motion.getTransform(0, &out));
    // The file's range of 0 to 10 is refused along with its track, so a step has nowhere to go and
    // the frame stays 0.
    motion.shiftFrameToEnd();
    EXPECT_FLOAT_EQ(motion.getFrame(), 0.0f);
}

TEST_F(clDrawMotionTest, MissingOrUnplayableFilesGiveAPlayerWithoutTracks) {
    auto const nodes = Nodes({"body"});
    clDrawMotion missing(nodes, m_dir.file("absent.bin").c_str(), 0, 0);
    EXPECT_FALSE(missing.isLoaded());
    MDLTransform out;
    // A recognisable value shows whether a failed getTransform writes to its output.
    out.translation.x = 42.0f;
    EXPECT_FALSE(missing.getTransform(0, &out));
    EXPECT_FLOAT_EQ(out.translation.x, 42.0f) << "left untouched";
    // Stepping and jumping must be harmless on a player that has loaded nothing.
    missing.shiftFrameToEnd();
    missing.setFrame(5.0f);

    // The last frame precedes the first, so the file is refused even though it has a track for the
    // node.
    stMotionDesc backwards = Range(10, 2);
    backwards.tracks.push_back(Track("body"));
    std::string const path = Write(backwards);
    clDrawMotion refused(nodes, path.c_str(), 0, 0);
    EXPECT_FALSE(refused.isLoaded());
    EXPECT_FALSE(refused.getTransform(0, &out));
}

TEST_F(clDrawMotionTest, ATrackBindsToEveryNodeOfItsNameOnce) {
    stMotionDesc desc = Range(0, 1);
    stTrackDesc first = Track("a");
    first.base[TRANSLATION_X] = 1.0f;
    stTrackDesc second = Track("a");
    second.base[TRANSLATION_X] = 2.0f;
    desc.tracks = {first, second};
    std::string const path = Write(desc);
    auto const nodes = Nodes({"a", "b", "a"});
    clDrawMotion motion(nodes, path.c_str(), 0, 0);
    // Both tracks are kept and counted, yet nodes 0 and 2 both read from the first one.
    EXPECT_EQ(motion.getTrackCount(), 2);
    EXPECT_FLOAT_EQ(Component(motion, 0, TRANSLATION_X), 1.0f) << "the first matching track wins";
    EXPECT_FLOAT_EQ(Component(motion, 2, TRANSLATION_X), 1.0f);
}

}  // namespace
