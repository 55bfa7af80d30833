// The attract pages as the flow runs them, through their launchers and the frame loop with its
// watchers: the game-over page that opens the cycle after a play.
#include "seq/clAtractGame.h"
#include "seq/clSeqFlowApp.h"

#include "system/ApplicationFixture.h"

namespace {

class AttractLaunchers : public ApplicationFixture {
protected:
    void SetUp() override {
        ApplicationFixture::SetUp();
        new clAtractGame(0);
    }
    void TearDown() override {
        clAtractGame::destroyInstance();
        ApplicationFixture::TearDown();
    }
};

TEST_F(AttractLaunchers, AfterAPlayTheCycleOpensWithTheGameOverPage) {
    struct stCase {
        bool afterPlay;
        int joinState;  // published once the call returns
    };
    for (stCase const c : {stCase{false, 4}, stCase{true, 29}}) {
        game()->m_after_play = c.afterPlay;
        game()->m_scene = 4;
        net()->setJoinState(4);
        net()->setPlay(true);
        app()->m_attract_count = 3;
        app()->m_coin_inserted = true;
        int const id = SeqGameOverAfterPlay();
        EXPECT_EQ(SEQ_ID_NONE, id) << c.afterPlay;
        EXPECT_EQ(c.joinState, net()->getOwnGameData().getJoinState()) << c.afterPlay;
        EXPECT_EQ(!c.afterPlay, net()->getOwnGameData().isPlay()) << "the page closes the play on the link";
        EXPECT_FALSE(game()->m_after_play);
        EXPECT_EQ(c.afterPlay ? 0 : 3, app()->m_attract_count);
        EXPECT_EQ(!c.afterPlay, app()->m_coin_inserted);
        EXPECT_EQ(0, app()->m_fibers.GetMember());
    }
}

}  // namespace
