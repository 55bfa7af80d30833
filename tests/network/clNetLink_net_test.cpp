// Cabinets linked on a LAN of the test's own: one network namespace per cabinet, joined by veth
// pairs and a bridge; addresses set by the test, the link's own address commands recorded.
#include "NetCabinet.h"

#include "common/clDateTime.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanSession.h"
#include "network/clProtocolRecords.h"
#include "support/RecordingCommandRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace nsNetTest;

constexpr int GROUP = 1;

class LinkedCabinets : public ::testing::Test {
protected:
    // Makes the LAN with count namespaces and one cabinet of count in each (pcb = index).
    bool Make(int count) {
        std::vector<uint32_t> addresses;
        for (int pcb = 0; pcb < count; ++pcb) {
            addresses.push_back(CabinetAddress(GROUP, pcb, count));
        }
        lan = std::make_unique<clTestLan>(addresses);
        if (!lan->failure().empty()) {
            return false;
        }
        for (int pcb = 0; pcb < count; ++pcb) {
            cabinets.push_back(std::make_unique<clTestCabinet>(lan->at(static_cast<size_t>(pcb)), GROUP, pcb, count));
        }
        total = count;
        return true;
    }
    void Restart(int pcb) {
        cabinets[static_cast<size_t>(pcb)] =
            std::make_unique<clTestCabinet>(lan->at(static_cast<size_t>(pcb)), GROUP, pcb, total);
    }
    clNet& net(int pcb) { return cabinets.at(static_cast<size_t>(pcb))->net(); }
    bool Run(std::function<bool()> const& until, int frames = 3000) { return RunFrames(cabinets, until, frames); }
    // Every live cabinet holds links to exactly the live cabinets, itself included.
    bool AllLinked() {
        int live = 0;
        for (size_t n = 0; n < cabinets.size(); ++n) {
            live |= cabinets[n]->alive() ? 1 << n : 0;
        }
        for (auto const& cabinet : cabinets) {
            if (cabinet->alive() && cabinet->net().getConnectFlag() != live) {
                return false;
            }
        }
        return true;
    }
    void TearDown() override {
        cabinets.clear();
        lan.reset();
    }

    ScopedCommandRecorder recorder;
    std::unique_ptr<clTestLan> lan;
    std::vector<std::unique_ptr<clTestCabinet>> cabinets;
    int total = 0;
};

#define MAKE_OR_SKIP(count)                                                                  \
    if (!Make(count)) {                                                                      \
        GTEST_SKIP() << "NOT TESTED: no network namespaces here (" << lan->failure() << ")"; \
    }

TEST_F(LinkedCabinets, TwoCabinetsFindEachOtherHoldLinksBothWaysAndAgreeOnTheLowerAsMaster) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    for (int pcb = 0; pcb < 2; ++pcb) {
        EXPECT_TRUE(net(pcb).isFound(1 - pcb));
        EXPECT_EQ(net(pcb).getFoundCount(), 2);
        EXPECT_EQ(net(pcb).getConnectCount(), 2);
        EXPECT_TRUE(net(pcb).isRun(0));
        EXPECT_TRUE(net(pcb).isRun(1));
        EXPECT_FALSE(net(pcb).isConflict(GROUP, pcb));
    }
    EXPECT_TRUE(Run([&] {
        return net(0).getMaster() == 0 && net(1).getMaster() == 0 && net(1).getConnectMaster(0) == 0 &&
               net(0).getConnectMaster(1) == 0;
    }));
}

TEST_F(LinkedCabinets, AFieldSetOnOneCabinetAppearsOnTheOtherAndOnItselfThroughItsOwnLink) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    net(1).setPlay(true);
    net(1).setJoinState(9);
    net(1).setJoinCarId(5);
    ASSERT_TRUE(Run([&] { return net(0).getJoinState(1) == 9 && net(1).getJoinState(1) == 9; }, 1500));
    EXPECT_TRUE(net(0).isPlay(1));
    EXPECT_EQ(net(0).getJoinCarId(1), 5);
    EXPECT_TRUE(net(1).isPlay(1));
    EXPECT_FALSE(net(1).isPlay(0));
}

TEST_F(LinkedCabinets, TimeTitleAndRaceMessagesGoFromOneCabinetToTheOther) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked() && net(1).getMaster() == 0; }));

    // Time: only the master sends; the receiver has it after the three-way exchange.
    net(1).sendSyncTime(clDateTime(2026, 5, 6, 7, 8, 9, 10, 0));
    net(0).sendSyncTime(clDateTime(2026, 5, 6, 7, 8, 9, 10, 0));
    ASSERT_TRUE(Run([&] { return net(1).hasSyncTime(); }, 1500));
    EXPECT_FALSE(net(0).hasSyncTime());

    // Title: the count goes up by one and the other cabinet shows the sync for two frames.
    net(0).sendTitleSync(true);
    ASSERT_TRUE(Run([&] { return net(1).isTitleSync(); }, 1500));
    EXPECT_EQ(net(1).getDemoLoopCount(), 1);
    EXPECT_EQ(net(0).getDemoLoopCount(), 1);
    EXPECT_FALSE(net(0).isTitleSync());

    // Race packets on the group, the own one included.
    uint8_t* const packet = net(0).getSendRacePacket();
    for (int i = 0; i < 1024; ++i) {
        packet[i] = static_cast<uint8_t>(i * 13 + 1);
    }
    std::vector<uint8_t> const sent(packet, packet + 1024);
    auto arrived = [&](int at) {
        net(at).receiveRacePacket();
        return std::equal(sent.begin(), sent.end(), net(at).getReceiveRacePacket(0));
    };
    ASSERT_TRUE(Run([&] {
        net(0).sendRacePacket();
        return arrived(1) && arrived(0);
    }, 1500));
    EXPECT_EQ(net(1).getReceiveRacePacket(7), net(1).getReceiveRacePacket(3));
}

TEST_F(LinkedCabinets, APinAnnouncementIsAnsweredAndFaceAndExtractDataReachTheOtherCabinet) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked(); }));

    // Cabinet 1 announces a PIN; cabinet 0 sees it and answers that it clashes there.
    char const pin[12] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 9, 8};
    net(1).setNewPinCode(3, pin);
    ASSERT_TRUE(Run([&] { return net(0).getNewPinCodeNum(1) == 3; }, 1500));
    char seen[12] = {};
    ASSERT_TRUE(net(0).getNewPinCode(1, seen));
    EXPECT_EQ(std::memcmp(seen, pin, 12), 0);
    net(0).setCheckNewPinCode(1, 3, true);
    ASSERT_TRUE(Run([&] { return net(1).getCheckNewPinCodeNum(0) == 3; }, 1500));
    EXPECT_TRUE(net(1).getCheckNewPinCode(0));
    EXPECT_FALSE(net(1).getCheckNewPinCode(1));

    // One photo chunk and an extract block with its face point, from cabinet 0 to cabinet 1.
    stNetFaceData face;
    face.setSlot(2);
    face.setSequence(1);
    face.setSent(1);
    face.setMask(0x02);
    face.setOffset(1300);
    face.setLength(1300);
    for (int i = 0; i < stNetFaceData::CHUNK_SIZE; ++i) {
        face.chunk()[i] = static_cast<uint8_t>(i * 31 + 7);
    }
    net(0).setFaceData(face);
    std::vector<unsigned char> block(1204);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<unsigned char>(i * 17 + 5);
    }
    ASSERT_TRUE(net(0).setExtract(block.data(), 0, static_cast<int>(block.size())));
    net(0).setFacePoint(-12345);
    net(0).setNextExtract(0);
    ASSERT_TRUE(Run([&] { return net(1).getFacePoint(0) == -12345 && net(1).getFaceData(0).getSequence() == 1; },
                    1500));
    EXPECT_EQ(net(1).getFaceData(0), face);
    EXPECT_EQ(net(0).getFaceData(0), face);
    std::vector<unsigned char> got(block.size());
    ASSERT_TRUE(net(1).getExtract(0, got.data(), 0, static_cast<int>(got.size())));
    EXPECT_EQ(got, block);
    EXPECT_EQ(net(1).getNextExtract(0), 0);

    // The receiver acknowledges the chunk in its own face record; the sender reads it there.
    stNetFaceData ack;
    ack.setSlot(-1);
    ack.setAck(0, 1);
    net(1).setFaceData(ack);
    ASSERT_TRUE(Run([&] { return net(0).getFaceData(1).getAck(0) == 1; }, 1500));
    EXPECT_EQ(net(0).getFaceData(1).getSlot(), -1);
}

TEST_F(LinkedCabinets, TheMasterRunsOneJoinSelectionAtATimeAndPassesTheJoinRequestOn) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked() && net(1).getMaster() == 0; }));
    for (int pcb = 0; pcb < 2; ++pcb) {
        net(pcb).setPlay(true);
        net(pcb).setJoinUnlink(false);
        net(pcb).sendJoinEnable(true);
    }
    ASSERT_TRUE(Run([&] { return net(0).getJoinEnableFlag() == 3 && net(1).getJoinEnableFlag() == 3; }, 1500));

    net(1).sendJoinSelectRequest();
    ASSERT_TRUE(Run([&] { return net(1).getJoinSelect() == 1; }, 1500));
    EXPECT_TRUE(net(1).isJoinSelect());
    EXPECT_FALSE(net(0).isJoinSelect());
    EXPECT_EQ(net(1).getJoinSelectJoinFlag(), 3);
    EXPECT_EQ(net(1).getJoinSelectJoinCount(), 2);

    // Ending with both cabinets: pcb 0 gets the join request, and the selection is free again.
    net(1).sendJoinSelectEnd(3);
    EXPECT_EQ(net(1).getJoinCount(), 2);
    ASSERT_TRUE(Run([&] { return net(0).isJoinRequest() && net(1).getJoinSelect() == clNet::NO_PCB; }, 1500));
    net(0).startJoinPlay();
    EXPECT_EQ(net(0).getJoinListFlag(), 3);
}

TEST_F(LinkedCabinets, RecordsOfTheWrongSizeAreDroppedAndTheNextGoodOneIsApplied) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    // Once both have published the settled master, neither sends its record again unprompted.
    ASSERT_TRUE(Run([&] { return net(0).getConnectMaster(1) == 0 && net(1).getConnectMaster(0) == 0; }));
    Run([] { return false; }, 30);
    clLanSession* const toZero = net(1).getClient()[0];
    auto gameFrame = [](int state, uint16_t length) {
        clProtocol<clProtocolGameData> message;
        message.record.setSendFlags(1);
        message.record.set16(clProtocolGameData::JOIN_STATE, static_cast<uint16_t>(state));
        clLanBuffer frame = message.frame();
        frame.setLength(length);
        return frame;
    };
    // One byte short and one byte long (the sum is made by the writer, so the LAN layer passes
    // them), then a status record sent as game data's type, then the good one.
    ASSERT_TRUE(toZero->write(gameFrame(21, 319)));
    ASSERT_TRUE(toZero->write(gameFrame(22, 321)));
    ASSERT_TRUE(toZero->write(gameFrame(23, 36)));
    ASSERT_TRUE(toZero->write(gameFrame(24, 320)));
    std::vector<int> seen;
    ASSERT_TRUE(Run([&] {
        seen.push_back(net(0).getJoinState(1));
        return seen.back() == 24;
    }, 1500));
    for (int state : {21, 22, 23}) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), state), 0) << state;
    }
}

TEST_F(LinkedCabinets, AKilledCabinetIsDroppedTheOtherBecomesMasterAndTheRestartedOneRejoins) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked() && net(1).getMaster() == 0; }));
    net(0).setJoinState(7);
    ASSERT_TRUE(Run([&] { return net(1).getJoinState(0) == 7; }, 1500));

    cabinets[0]->kill();
    ASSERT_TRUE(Run([&] { return net(1).getConnectFlag() == 2; }));
    EXPECT_EQ(net(1).getMaster(), 1) << "in the frame pcb 0 dropped out";
    EXPECT_EQ(net(1).getJoinState(0), 0) << "the copy of a pcb that is gone reads as the defaults";

    Restart(0);
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    ASSERT_TRUE(Run([&] { return net(1).getMaster() == 0 && net(0).getMaster() == 0; }));
}

TEST_F(LinkedCabinets, ACabinetCutOffTheSegmentIsDroppedWithinTheTimeOutAndRelinksWhenBack) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    ASSERT_TRUE(lan->setConnected(1, false));
    ASSERT_TRUE(Run([&] { return net(0).getConnectFlag() == 1 && net(1).getConnectFlag() == 2; }));
    ASSERT_TRUE(lan->setConnected(1, true));
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
}

TEST_F(LinkedCabinets, FourCabinetsLinkAllWaysMirrorAFieldAndChooseANewMasterWhenTheirsGoes) {
    MAKE_OR_SKIP(4);
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    ASSERT_TRUE(Run([&] {
        for (int pcb = 0; pcb < 4; ++pcb) {
            if (net(pcb).getMaster() != 0) {
                return false;
            }
        }
        return true;
    }));
    net(2).setJoinAttractCar(42);
    ASSERT_TRUE(Run([&] {
        return net(0).getJoinAttractCar(2) == 42 && net(1).getJoinAttractCar(2) == 42 &&
               net(3).getJoinAttractCar(2) == 42;
    }, 1500));

    cabinets[0]->kill();
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    ASSERT_TRUE(Run([&] {
        return net(1).getMaster() == 1 && net(2).getMaster() == 1 && net(3).getMaster() == 1;
    }, 1500));
}

}  // namespace
