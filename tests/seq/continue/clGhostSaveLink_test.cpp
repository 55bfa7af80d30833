// A PIN player's record goes to the linked cabinets that are found and not racing.
#include "GhostSaveFixture.h"

#include "network/NetCabinet.h"
#include "network/clNet.h"
#include "network/clProtocolGameData.h"

namespace nsGhostSaveTest {
namespace {

class GhostSaveLink : public GhostSaveTest {
protected:
    GhostSaveLink() {
        nsNetTest::MakeSaveTree(linkDir.path());
        net = std::make_unique<clNet>(nsNetTest::TestConfig(linkDir.path()));
        net->setPcbId(OWN);
    }
    ~GhostSaveLink() override {
        net.reset();
        clNet::sm_instance = nullptr;
    }
    // pcb is found on the link and shows join state `state`.
    void Peer(int pcb, int state) {
        net->setAllow(pcb);
        clProtocolGameData record;
        record.set16(clProtocolGameData::JOIN_STATE, static_cast<std::uint16_t>(state));
        net->setPeerForTest(pcb, true, record);
    }

    TempDir linkDir;
    std::unique_ptr<clNet> net;
};

TEST_F(GhostSaveLink, TheRecordGoesToFoundCabinetsThatAreNotRacing) {
    Peer(0, 27);  // saving a play of its own
    Peer(2, 21);  // racing
    Peer(3, 9);   // in the menus
    UsePin(false);
    StoredPinPlayer(42);
    Save();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].mask & 0b1101, 0b1001);
    EXPECT_EQ(sent[0].id, clGhostId(clGhostId::TYPE_PPL, 42, CABINET));
    EXPECT_EQ(frames, clGhostSave::TRANSFER_FRAMES);
}

TEST_F(GhostSaveLink, EveryRacingStateKeepsTheRecordBack) {
    for (int const state : {20, 21, 22}) {
        Peer(3, state);
        EXPECT_EQ(clGhostSave::SendMask() & 0b1000, 0) << state;
    }
    Peer(3, 23);
    EXPECT_EQ(clGhostSave::SendMask() & 0b1000, 0b1000);
}

}  // namespace
}  // namespace nsGhostSaveTest
