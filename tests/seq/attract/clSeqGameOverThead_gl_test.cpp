// The game-over page: how long its two pictures show at 30 and 60 frames a second, what the link
// sees from its first frame, what it draws, and what it leaves behind when it is cut short.
#include "seq/attract/clSeqGameOverThead.h"

#include "common/clImageResourceManager.h"
#include "game/ghost/clGhostId.h"

#include "AttractPageTest.h"

#include <array>
#include <vector>

namespace {

// Neighbouring digits always differ, so a PIN copied one place out of step fails the
// digit-by-digit comparison.
constexpr std::array<std::uint8_t, 12> PIN = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};

// Each picture is painted in one flat colour, so that a single pixel tells which one is on the
// screen: red for GAME OVER and green for the credit.
class GameOverPage : public AttractPageTest {
protected:
    void SetUp() override {
        AttractPageTest::SetUp();
        Paint(819, {255, 0, 0, 255});                     // the GAME OVER picture
        Paint(clSeqGameOverThead::PRODUCED_IMAGE, {0, 255, 0, 255});
        Paint(753, {0, 0, 255, 255});
    }
    // Collects every image id that belongs to the game-over scene, so the release check also
    // covers images that no test names. The scan starts at 1 and leaves out id 0.
    static std::vector<int> GameOverGroup() {
        std::vector<int> ids;
        clImageResourceManager const* const images = clImageResourceManager::getInstance();
        for (int id = 1; id < images->getFileCount(); ++id) {
            if (images->getScene(id) == nsImage::SCENE_GAME_OVER) ids.push_back(id);
        }
        return ids;
    }
};

// The whole page should take 270 frames at 60 a second and 135 at 30, which is 4.5 seconds each,
// with 6 frames of tolerance.
TEST_F(GameOverPage, EachPictureIsHeldOneSecondAtThirtyAndSixtyFramesASecond) {
    struct stCase {
        int rate;
        int clearFrames;  // frames of each picture with the fader fully clear: the hold's turns and
                          // the frame whose fader step completed the fade-in
    };
    for (stCase const c : {stCase{60, 61}, stCase{30, 31}}) {
        clAppSystem::getInstance()->setFrameRate(c.rate);
        auto* const page = Fibers().Launch<clSeqGameOverThead>();
        ASSERT_NE(nullptr, page);
        int clear[2] = {0, 0};
        int frames = 0;
        while (!page->IsKilled() && frames < 1000) {
            Frame(*page);
            ++frames;
            // The frame on which the page dies is left out, because the page leaves the fader at
            // 1.0 when it is gone and that frame could be taken for a clear one of the credit
            // picture.
            if (!page->IsKilled() && Fader()->getFade() == 1.0f) {
                ++clear[page->isShowingProduced() ? 1 : 0];
            }
        }
        ASSERT_TRUE(page->IsKilled());
        EXPECT_EQ(c.clearFrames, clear[0]) << c.rate << " frames a second, game over";
        EXPECT_EQ(c.clearFrames, clear[1]) << c.rate << " frames a second, credit";
        // Four fades of 0.625 s and two seconds: about 4.5 s.
        EXPECT_NEAR(4.5 * c.rate, frames, 6) << c.rate << " frames a second";
        EXPECT_EQ(SEQ_ID_NONE, clApplication::getInstance()->GetNextSeqId());
        EndFibers();
        // Another id is put in place, so that the SEQ_ID_NONE of the next round has to be written
        // by the page itself.
        clApplication::getInstance()->SetNextSeqId(SEQ_ID_TEST_MODE);
    }
}

// Own number 2 publishes entry 2, after its PIN is blanked and its id replaced. With -1 and 11 the
// link gets entry 0, and that entry keeps its values.
TEST_F(GameOverPage, TheLinkSeesJoinState29NoPinAndTheDummyIdBeforeTheFirstFrame) {
    struct stCase {
        int own;
        int shownEntry;    // whose values the link gets
        bool ownChanged;   // the own entry loses its PIN and gets the dummy
    };
    for (stCase const c : {stCase{2, 2, true}, stCase{-1, 0, false}, stCase{11, 0, false}}) {
        clGame& game = *clGame::getInstance();
        game.m_own_pcb = c.own;
        // All entries are filled again in each round, since the round with own number 2 overwrites
        // what entry 2 held.
        for (auto& entry : game.m_entry) {
            entry.m_pin = PIN;
            entry.m_dummy = clGhostId(clGhostId::TYPE_NPL, 5, 3);
        }
        // This serial comes back as the last value of the dummy id expected below.
        clTestMode::getInstance()->m_cabinet_serial = 777;
        // No frame is run between the launch and the checks, so everything below must already be
        // done when the launch returns.
        auto* const page = Fibers().Launch<clSeqGameOverThead>();
        ASSERT_NE(nullptr, page);

        clProtocolGameData const own = net->getOwnGameData();
        EXPECT_EQ(29, own.getJoinState()) << c.own;
        EXPECT_EQ(29, game.m_scene);
        stGamePlayer const& shown = game.m_entry[static_cast<std::size_t>(c.shownEntry)];
        for (std::size_t i = 0; i < PIN.size(); ++i) {
            EXPECT_EQ(shown.m_pin[i], own.get8(clProtocolGameData::JOIN_PIN + i)) << c.own << " digit " << i;
            EXPECT_EQ(c.ownChanged ? stGamePlayer::NO_DIGIT : PIN[i], shown.m_pin[i]) << c.own << " digit " << i;
        }
        // The id is decoded from the raw bytes of the published record, which checks its place and
        // layout there as well as its value.
        clGhostId const published = clGhostId::ReadImage(own.data() + clProtocolGameData::DUMMY_GHOST_ID);
        clGhostId const dummy(clGhostId::TYPE_DMY, 0, 777);
        EXPECT_EQ(c.ownChanged ? dummy : clGhostId(clGhostId::TYPE_NPL, 5, 3), published) << c.own;
        EXPECT_EQ(published, shown.m_dummy);
        EXPECT_TRUE(game.m_background_merge) << "received player data may be registered";
        EndFibers();
    }
}

TEST_F(GameOverPage, TheGameOverPictureAndThenTheCreditPictureAreShown) {
    auto* const page = Fibers().Launch<clSeqGameOverThead>();
    Frame(*page);  // the fade-in starts from covered
    // One counter serves all three loops, so the limits 200, 400 and 600 are totals. A page that
    // stalls runs into them and fails on the pixels instead of hanging the test.
    int frames = 0;
    while (Fader()->getFade() != 1.0f && frames++ < 200) Frame(*page);
    // One more frame is run after the fader reports 1.0, so the shot shows a frame that began with
    // the fader clear.
    Frame(*page);
    RgbaImage const gameOver = Shot();
    SavePicture("game_over_picture.ppm");
    while (!page->isShowingProduced() && frames++ < 400) Frame(*page);
    while (Fader()->getFade() != 1.0f && frames++ < 600) Frame(*page);
    Frame(*page);
    RgbaImage const credit = Shot();
    SavePicture("game_over_credit.ppm");

    // The GAME OVER picture (552, 320, 256 x 128) and the credit picture (228, 0, 256 x 128).
    EXPECT_TRUE(PixelNear(AtLayout(gameOver, 680, 384), {255, 0, 0, 0}, 8));
    // The sample points are the centres of the two rectangles: 552 + 128 = 680 and 320 + 64 = 384,
    // then 228 + 128 = 356 and 0 + 64 = 64. Both points are read in both shots, so each picture
    // must be present in its own and absent from the other.
    EXPECT_TRUE(PixelNear(AtLayout(gameOver, 356, 64), {0, 0, 0, 0}, 8)) << "no credit yet";
    EXPECT_TRUE(PixelNear(AtLayout(credit, 356, 64), {0, 255, 0, 0}, 8));
    EXPECT_TRUE(PixelNear(AtLayout(credit, 680, 384), {0, 0, 0, 0}, 8)) << "the game-over picture is gone";
}

TEST_F(GameOverPage, CutShortItStillLeavesThePlayFlagsOffAndTheGameOverImagesReleased) {
    // Both flags are raised first, so that finding them off at the end shows that the page cleared
    // them.
    net->setPlay(true);
    net->setSingle(true);
    auto* const page = Fibers().Launch<clSeqGameOverThead>();
    // The first fade of 0.625 seconds needs about 19 frames at 30 a second and more at 60, so
    // after ten frames the page is cut while the screen is still partly covered.
    for (int i = 0; i < 10; ++i) Frame(*page);
    clImageResourceManager const* const images = clImageResourceManager::getInstance();
    EXPECT_GT(images->control(819).users, 0) << "shown while the page runs";
    EXPECT_TRUE(net->getOwnGameData().isPlay());

    page->Kill();  // the test switch
    // The clean-up has to be complete after two runs of the fibers, with none left.
    Fibers().Run();
    Fibers().Run();
    EXPECT_EQ(0, Fibers().GetMember());
    EXPECT_FALSE(net->getOwnGameData().isPlay());
    EXPECT_FALSE(net->getOwnGameData().isSingle());
    for (int const id : GameOverGroup()) {
        EXPECT_EQ(0, images->control(id).users) << id;
        EXPECT_FALSE(images->isLive(id)) << id;
    }
    // The count guards the loop above, which would pass without checking anything if the group
    // came back empty.
    EXPECT_EQ(8u, GameOverGroup().size());
    EXPECT_EQ(1.0f, Fader()->getFade()) << "uncovered";
}

}  // namespace
