// The stage-select test page through its launcher: the wheel steps the stages after the intro,
// the accelerator decides; the images each change puts in place are read back from the page's
// animations.
#include "debug/DeveloperKeysHarness.h"

#include "common/clSpriteAnime.h"
#include "debug/pelnor/seq_stage_select_test.h"
#include "game/clGame.h"
#include "system/clMenuInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace nsDeveloperTest;
using namespace nsStageSelectTest;
using Page = clSeqStageSelectTestThread;

// Walks the stage-select page with one key at a time and checks the images each change leaves in
// the page's animations. Walk installs a watch that waits until the page is idle, checks the
// previous step and then plans the next step's key for the coming frame. The first idle frame is
// kept in m_ready, where the picture of the finished intro is captured. Tests that need keys
// during a change set their own watch instead of using Walk.
class StageSelectTest : public DeveloperKeys {
protected:
    // One step of the walk: the key given for one frame once the page takes input and no change
    // plays, and what is checked once the change it started (if any) is over.
    struct stStep {
        char const* name;
        emKey key;
        std::function<void(Page&)> after;
    };

    // Runs the walk; each step's key goes in as soon as the page is idle.
    stRun Walk(std::vector<stStep> const& steps) {
        // next is the index of the step still to be pressed; pressedAt is the frame of the latest
        // key, or -1 when no check is waiting.
        std::size_t next = 0;
        int pressedAt = -1;
        watch = [&, this](int frame) {
            Page* const page = LiveScreen<Page>();
            if (page == nullptr) return;
            // Idle needs all three: input enabled, no change playing, and the current stage's icon
            // back in its looping animation.
            bool const idle = clMenuInput::getInstance()->isEnable() && !page->changing() &&
                              page->anime(Page::ICON0 + page->stage()).getMode() == ANM_LOOP;
            // This branch runs once, in the first idle frame. The page then stands on stage 1, and
            // both name images are those of stage 1 because no change has happened yet.
            if (m_ready < 0 && idle) {
                m_ready = frame;
                CaptureFrame(frame);
                SCOPED_TRACE("after the intro");
                ExpectImages(*page, img_scroll[1], img_bg[1], img_name[1], img_name[1]);
            }
            // The page still looks idle before it has taken the key. With a key planned for frame
            // 50, frames up to 51 return here and the first possible check is in frame 52.
            if (!idle || frame <= pressedAt + 1) return;
            // next has already moved past the pressed step, so the step to check is next - 1. Its
            // check comes before the following key is planned, while its images are still in
            // place.
            if (pressedAt >= 0 && next > 0 && steps[next - 1].after) {
                SCOPED_TRACE(steps[next - 1].name);
                steps[next - 1].after(*page);
                pressedAt = -1;
            }
            if (next < steps.size()) {
                // The key goes into the next frame, which the input script has yet to read.
                Press(frame + 1, steps[next].key);
                pressedAt = frame + 1;
                ++next;
            }
        };
        // No key follows the last step, so the run ends through that step's decide or at the
        // 600-frame budget.
        return RunScreen(&SeqStageSelectTest, 600);
    }

    // The name animation holds two images, the stage left and the stage entered; the scroll and
    // background are compared with the entered stage alone.
    static void ExpectImages(Page& page, int scroll, int bg, int nameFrom, int nameTo) {
        EXPECT_EQ(scroll, page.anime(Page::SCROLL).getImageReplace(IMAGE_SCROLL));
        EXPECT_EQ(bg, page.anime(Page::BG).getImageReplace(IMAGE_BG));
        EXPECT_EQ(nameFrom, page.anime(Page::NAME).getImageReplace(IMAGE_NAME_FROM));
        EXPECT_EQ(nameTo, page.anime(Page::NAME).getImageReplace(IMAGE_NAME_TO));
    }

    // Stays -1 if the page never becomes idle, which lets a test tell a missing intro end from a
    // real frame.
    int m_ready = -1;
};

TEST_F(StageSelectTest, TheAnimationsReachTheFramesThePageUses) {
    // Set inside the watch and asserted after the run, so a page that never initialised fails
    // instead of skipping the length checks.
    bool checked = false;
    watch = [&checked](int frame) {
        Page* const page = LiveScreen<Page>();
        if (page == nullptr || !page->initialised() || checked) return;
        checked = true;
        EXPECT_GE(page->anime(Page::ICON0).getFrames(), 245 + 40) << "icon decide";
        // The dot row's change from stage 3 starts 3 * 20 frames in, so the animation has to reach
        // frame 60 + 92 + 13 = 165.
        EXPECT_GE(page->anime(Page::DOT).getFrames(), 3 * 20 + 92 + 13) << "dot row change from stage 3";
        EXPECT_GE(page->anime(Page::BG).getFrames(), 121 + 10) << "background change";
        EXPECT_GE(page->anime(Page::NAME).getFrames(), 121 + 10) << "name change";
        EXPECT_GE(page->anime(Page::CHANGE).getFrames(), 11) << "change wipe";
        static_cast<void>(frame);
    };
    RunScreen(&SeqStageSelectTest, 3);
    EXPECT_TRUE(checked);
}

TEST_F(StageSelectTest, AWalkOverTheStagesReplacesTheImagesAsTabledAndDecidingOnStage1TakesSanFrancisco) {
    // Starting from another course makes the San Francisco found at the end the result of the
    // decide.
    game()->m_course = enGameCourseId_Chicago;
    std::vector<stStep> const steps = {
        {"1 to 2", WHEEL_RIGHT, [](Page& page) {
             EXPECT_EQ(2, page.stage());
             ExpectImages(page, img_scroll[2], img_bg[2], img_name[1], img_name[2]);
         }},
        {"2 back to 1", WHEEL_LEFT, [](Page& page) {
             EXPECT_EQ(1, page.stage());
             // Going back swaps the two names: stage 2 is now the one left and stage 1 the one
             // entered.
             ExpectImages(page, img_scroll[1], img_bg[1], img_name[2], img_name[1]);
         }},
        {"1 to 0", WHEEL_LEFT, [](Page& page) { EXPECT_EQ(0, page.stage()); }},
        {"left on 0", WHEEL_LEFT, [](Page& page) {
             EXPECT_EQ(0, page.stage());
             EXPECT_FALSE(page.changing());
         }},
        {"0 to 1", WHEEL_RIGHT, [](Page& page) { EXPECT_EQ(1, page.stage()); }},
        {"decide", KEY_O, nullptr},
    };
    stRun const run = Walk(steps);
    ASSERT_FALSE(run.overran);
    EXPECT_EQ(0, run.id);
    ASSERT_GE(m_ready, 0);
    ASSERT_TRUE(HasPicture(m_ready));
    SavePicture(m_ready, "stage_select_test_after_intro");
    EXPECT_GT(LitSamples(m_ready, 0, 0, LAYER_W, LAYER_H), 2000) << "the intro leaves the cities shown";

    EXPECT_EQ(1u, OneshotFrames(134).size()) << "the intro sound";
    // Five wheel steps were made, but the one on stage 0 changes nothing, which leaves four
    // sounds.
    EXPECT_EQ(4u, OneshotFrames(2).size()) << "one change sound a change, none for left on stage 0";
    ASSERT_EQ(1u, OneshotFrames(3).size());
    // Comparing the frame lists, not just their sizes, proves that both sounds start in the same
    // frame.
    EXPECT_EQ(OneshotFrames(3), OneshotFrames(136)) << "San Francisco's voice with the decide sound";
    EXPECT_TRUE(OneshotFrames(135).empty());
    EXPECT_EQ(enGameCourseId_SanFrancisco, game()->m_course);
    // Once the page has ended, each image of each table must have been released, for stages never
    // visited too.
    for (int const* const table : img_data_array) {
        for (int stage = 0; stage < STAGES; ++stage) {
            EXPECT_FALSE(clImageResourceManager::getInstance()->isLive(table[stage])) << "image " << table[stage];
        }
    }
}

TEST_F(StageSelectTest, InputWhileAChangePlaysIsIgnored) {
    std::vector<int> stages;
    int changeFrame = -1;
    watch = [&](int frame) {
        Page* const page = LiveScreen<Page>();
        if (page == nullptr) return;
        bool const idle = clMenuInput::getInstance()->isEnable() && !page->changing() &&
                          page->anime(Page::ICON0 + page->stage()).getMode() == ANM_LOOP;
        // Plans the three presses once, relative to the first idle frame; the later two fall 3 and
        // 5 frames into the change.
        if (changeFrame < 0 && idle) {
            changeFrame = frame + 1;
            Press(changeFrame, WHEEL_RIGHT);
            Press(changeFrame + 3, WHEEL_RIGHT);  // during the change
            Press(changeFrame + 5, KEY_O);        // during the change
        }
        // Eight frames on, the change is still playing, so both extra presses really did fall
        // inside it.
        if (changeFrame >= 0 && frame == changeFrame + 8) {
            stages.push_back(page->stage());
            EXPECT_TRUE(page->changing());
        }
        // By 40 frames the change is over; a wheel step queued instead of dropped would have moved
        // the stage on from 2.
        if (changeFrame >= 0 && frame == changeFrame + 40) {
            stages.push_back(page->stage());
            EXPECT_FALSE(page->changing());
        }
    };
    stRun const run = RunScreen(&SeqStageSelectTest, changeFrame < 0 ? 200 : 200);
    // Reaching the frame budget is the expected end here, since the accelerator pressed during the
    // change must not decide.
    EXPECT_TRUE(run.overran) << "nothing decided";
    EXPECT_EQ((std::vector<int>{2, 2}), stages);
    EXPECT_EQ(1u, OneshotFrames(2).size());
    EXPECT_TRUE(OneshotFrames(3).empty());
}

}  // namespace
