// The cabinet link's merge fields and transfer calls on a cabinet that is alone.
#include "network/clNet.h"

#include "NetCabinet.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "network/clProtocolTarget.h"
#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace nsNetTest;
using GD = clProtocolGameData;

// The cabinet under test is pcb 2 throughout, so a getter called with 2 reads the own record and 1
// stands for a peer.
class MergeFields : public clOneLinkTest {
protected:
    MergeFields() : clOneLinkTest(2) {}
};

TEST_F(MergeFields, PublishedCountsAreBoundedAndAnUnchangedValueSendsNothing) {
    // -7 is held at the lower bound of -1. A new record already holds -1 in this field, so the
    // setter finds no change and raises no send flag.
    net->setMergeTargetSendCount(-7);
    EXPECT_EQ(net->getMergeTargetSendCount(2), -1);
    EXPECT_EQ(net->getOwnGameData().getSendFlags(), 0) << "-1 is already published";
    // The upper bound lies one below the largest int32, so 2147483647 is published as 2147483646.
    // This is a real change and sets all four send flags.
    net->setMergeTargetSendCount(2147483647);
    EXPECT_EQ(net->getMergeTargetSendCount(2), 2147483646);
    EXPECT_EQ(net->getOwnGameData().getSendFlags(), 0x0F);
    net->setMergeTargetNeedSendCount(-100);
    EXPECT_EQ(net->getMergeTargetNeedSendCount(2), -1);
    // Unlike the merge counts above, this count has 0 as its lower bound, so -3 becomes 0.
    net->setTargetSendCount(-3);
    net->setTargetRecvCount(9);
    EXPECT_EQ(net->getTargetSendCount(2), 0);
    EXPECT_EQ(net->getTargetRecvCount(2), 9);
    net->setMergeJoinState(0x12345);
    EXPECT_EQ(net->getMergeJoinState(2), 0x2345) << "kept as 16 bits";

    clNet::stMergeDispTargetCounts counts;
    // The values -2 and 600000 show that display counts are stored as given: -2 is not raised to
    // -1, and 600000 would not fit in 16 bits.
    counts.counts = {1, -2, 3, 4, 5, 600000};
    net->SetMergeDispTargetCounts(counts);
    GD const own = net->getOwnGameData();
    // Count i is the 32-bit word at byte 264 + 4 * i, so the sixth one sits at 284.
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(static_cast<int32_t>(own.get32(264 + 4 * i)), counts.counts[i]) << i;
    }
    EXPECT_TRUE(net->GetMergeDispTargetCounts(2) == counts);
    // The copy was taken after the setters ran, so it also holds the send count at 240, the
    // receive count at 244 and the 16-bit join state at 248.
    EXPECT_EQ(own.get32(240), 0u);
    EXPECT_EQ(own.get32(244), 9u);
    EXPECT_EQ(own.get16(248), 0x2345);
    EXPECT_EQ(net->getLinkGroupId(2), 0xFFFFFFFFu);
    EXPECT_TRUE(net->checkAgreeLinkGroupId());
}

TEST_F(MergeFields, WithoutJoinMembersEveryMemberPublishesAnyMergeJoinState) {
    // With an empty join list there is no member to disagree, so even a state nobody published is
    // accepted.
    EXPECT_TRUE(net->isMergeJoinState(77));
    GD peer;
    peer.set16(GD::MERGE_JOIN_STATE, 5);
    net->setPeerForTest(1, true, peer);
    net->setJoinList({1, 2});
    // Both listed members must publish the state. Pcb 1 holds 5 but the own record still holds 0,
    // so the answer stays false until the setter below runs.
    EXPECT_FALSE(net->isMergeJoinState(5)) << "the own pcb publishes 0";
    net->setMergeJoinState(5);
    EXPECT_TRUE(net->isMergeJoinState(5));
    EXPECT_TRUE(net->isMergeJoinState(1, 5));
}

TEST_F(MergeFields, AloneTheCabinetQueuesNoPlayerAndSendsNoMergeMessage) {
    stGhostPinPlayerData player;
    player.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, 1, 2);
    EXPECT_TRUE(net->sendTarget(player, 15, true, true, 0)) << "nothing to do is no failure";
    EXPECT_EQ(net->getSendTargetCount(), 0);
    // The range covers the own pcb 2, the unlinked pcbs 0, 1 and 3, and -1 and 4 just outside the
    // valid numbers.
    for (int pcb = -1; pcb <= 4; ++pcb) {
        EXPECT_FALSE(net->sendMergePreData(pcb)) << pcb;
        EXPECT_FALSE(net->sendTargetListRequest(pcb)) << pcb;
    }
    EXPECT_TRUE(net->hasTargetList(2));
    EXPECT_FALSE(net->hasTargetList(1)) << "nothing sent or received";
    net->setTargetList();
    EXPECT_EQ(net->GetTargetListSize(), 0);
    EXPECT_EQ(net->GetTargetListSendCount(1), -1);
    EXPECT_EQ(net->getTargetStackSize(), 0);
    EXPECT_EQ(net->GetLocalTargetReceiveCounts(), (std::array<int, 3>{0, 0, 0}));
}

// The own target list is built from the store's records themselves: each summary rounds its
// record in place, and a rebuilt list holds exactly the players stored now.
TEST_F(MergeFields, TheOwnTargetListRoundsTheStoredRecordsAndARebuiltListKeepsNoStaleEntry) {
    auto owned = std::make_unique<clGhostManager>();
    clGhostManager& store = *owned;
    // The 789 milliseconds are there to be lost: without a fraction the rounding could not be
    // seen.
    clDateTime const played(2030, 1, 2, 12, 34, 56, 789, 0);
    for (int serial = 1; serial <= 2; ++serial) {
        stGhostPinPlayerData pin;
        pin.m_header.m_id = clGhostId(clGhostId::TYPE_PPL, serial, 500);
        pin.m_history.m_date = played;
        store.Save(pin);
    }
    stGhostNonPinPlayerData npl;
    npl.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 9, 2);
    npl.m_history.m_date = played;
    // The second argument is the course index, read back below as 3 and as the New York list.
    store.Save(npl, 3);

    net->setTargetList();
    ASSERT_EQ(net->GetTargetListSize(), 3);
    // Entries are keyed by position, with the two PIN players at 0 and 1 and the non-PIN player
    // after them at 2.
    std::map<int, stMergeJudgeData> const list = net->GetTargetList(2);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0).getKind(), stMergeJudgeData::KIND_PIN);
    EXPECT_EQ(list.at(0).getCourseIndex(), 0);
    EXPECT_EQ(list.at(2).getKind(), stMergeJudgeData::KIND_NON_PIN);
    EXPECT_EQ(list.at(2).getCourseIndex(), 3);
    EXPECT_EQ(stGhostNonPinPlayerData(list.at(2)).GetId(), npl.GetId());
    clDateTime const whole(2030, 1, 2, 12, 34, 56, 0, 0);
    // Rounding cuts downwards: 12:34:56.789 becomes 12:34:56.000, not 12:34:57.
    for (stGhostPinPlayerData const* record : store.getPinPlayerDataNoSortList()) {
        EXPECT_EQ(record->m_history.m_date.toString(), whole.toString()) << "the stored record is rounded";
    }
    EXPECT_EQ(store.getNonPinPlayerDataNoSortList(enGameCourseId_NewYork).at(0)->m_history.m_date.toString(),
              whole.toString());

    // The store is destroyed and the static pointer cleared before another store is made, so the
    // pointer does not go on naming the dead one.
    owned.reset();
    clGhostManager::sm_instance = nullptr;
    clGhostManager const empty;  // a store without players
    net->setTargetList();
    EXPECT_EQ(net->GetTargetListSize(), 0);
    EXPECT_TRUE(net->GetTargetList(2).empty()) << "nothing of the earlier list remains";
    // Cleared while the local store still exists, so a later test cannot find a pointer to an
    // object that has gone out of scope.
    clGhostManager::sm_instance = nullptr;
}

}  // namespace
