// The pages that stand in for screens still to come: each shows for about a second or until the
// decide button, publishes its join state, and can be made to end with a chosen id.
#include "seq/SeqFlowStandIns.h"

#include "system/ApplicationFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

class SeqFlowStandIns : public ApplicationFixture {
protected:
    void TearDown() override {
        for (char const* name : {"continue wait", "race battle"}) {
            clSeqStandInPage::SetEndId(name, 0);
        }
        ApplicationFixture::TearDown();
    }
};

// Runs a created page to its end.
int RunCreated(clFiber* fiber) {
    EXPECT_NE(nullptr, fiber);
    if (fiber == nullptr) return -1;
    clApplication::getInstance()->m_fibers.SetDraw(fiber);
    return clApplication::getInstance()->Exec(fiber);
}

struct stPage {
    char const* name;
    std::function<int()> run;
    int joinState;
};

std::vector<stPage> Pages() {
    return {{"continue wait", &SeqContinueWait, 22},
            {"race battle", [] { return RunCreated(CreateSeqRaceBattle()); }, 21}};
}

TEST_F(SeqFlowStandIns, EachPageEndsByItselfAfterPublishingItsJoinState) {
    for (stPage const& page : Pages()) {
        net()->setJoinState(0);
        EXPECT_EQ(SEQ_ID_NONE, page.run()) << page.name;
        EXPECT_EQ(page.joinState, net()->getOwnGameData().getJoinState()) << page.name;
        EXPECT_EQ(page.joinState, game()->m_scene) << page.name;
        EXPECT_EQ(0, app()->m_fibers.GetMember()) << page.name;
    }
}

TEST_F(SeqFlowStandIns, EachPageEndsWithTheIdChosenForIt) {
    for (int const id : {SEQ_ID_TEST_MODE, SEQ_ID_BATTLE_ABORTED, SEQ_ID_COIN_ERROR_CLEARED}) {
        for (stPage const& page : Pages()) {
            clSeqStandInPage::SetEndId(page.name, id);
            EXPECT_EQ(id, page.run()) << page.name;
            clSeqStandInPage::SetEndId(page.name, 0);
        }
    }
}

}  // namespace
