// Cabinets linked on a LAN of the test's own: one network namespace per cabinet, joined by veth
// pairs and a bridge; addresses set by the test, the link's own address commands recorded.
#include "NetCabinet.h"

#include "common/clDateTime.h"
#include "common/lan/clLanClient.h"
#include "common/lan/clLanSession.h"
#include "common/clFileSaveSystem.h"
#include "common/clFileSaveSystemASync.h"
#include "common/clGzip.h"
#include "game/clGame.h"
#include "game/ghost/GhostData.h"
#include "game/ghost/clGhostManager.h"
#include "game/ghost/stGhostPinPlayerData.h"
#include "main/SaveDirectories.h"
#include "network/clProtocolRecords.h"
#include "network/clProtocolTarget.h"
#include "network/clTargetPackage.h"
#include "support/RecordingCommandRunner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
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
    bool Run(std::function<bool()> const& until, int frames = 3000) {
        return RunFrames(cabinets, [&] {
            NoteLinks();
            return until();
        }, frames);
    }
    // What each cabinet's links and master were, as they changed frame by frame, and where they
    // are now (its own choice of master, then the one each pcb publishes to it).
    std::string Links() {
        std::string text = history;
        for (size_t n = 0; n < cabinets.size(); ++n) {
            if (!cabinets[n]->alive()) {
                continue;
            }
            clNet& link = cabinets[n]->net();
            text += "now pcb " + std::to_string(n) + ": linked " + std::to_string(link.getConnectFlag()) +
                    ", master " + std::to_string(link.getMaster()) + ", published";
            for (int pcb = 0; pcb < total; ++pcb) {
                text += " " + std::to_string(link.getConnectMaster(pcb));
            }
            text += "\n";
        }
        return text;
    }
    // The master every cabinet of the mask follows, when it is one of them and names itself;
    // else -1.
    int SettledMaster(int mask) {
        int master = -1;
        for (int pcb = 0; pcb < total; ++pcb) {
            if ((mask >> pcb & 1) == 0) {
                continue;
            }
            int const named = net(pcb).getMaster();
            if (master >= 0 && named != master) {
                return -1;
            }
            master = named;
        }
        bool const settled = master >= 0 && master < total && (mask >> master & 1) != 0 && net(master).getMaster() == master;
        return settled ? master : -1;
    }
    void NoteLinks() {
        ++frame;
        noted.resize(cabinets.size());
        for (size_t n = 0; n < cabinets.size(); ++n) {
            std::string const state = cabinets[n]->alive() ? "linked " + std::to_string(cabinets[n]->net().getConnectFlag()) +
                                                                 ", master " + std::to_string(cabinets[n]->net().getMaster())
                                                           : "gone";
            if (state != noted[n]) {
                noted[n] = state;
                history += "frame " + std::to_string(frame) + ": pcb " + std::to_string(n) + " " + state + "\n";
            }
        }
    }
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
    int frame = 0;                   // frames run so far
    std::vector<std::string> noted;  // per cabinet: its links and master when last noted
    std::string history;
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

TEST_F(LinkedCabinets, AFoundCabinetsStatusLifeCountsTheClockSinceItWasLastHeardNotTheOwnFrames) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    // Cabinet 0 falls silent: whatever it sent last has arrived after a moment. Cabinet 1's link
    // clock then stands still or moves as the test says.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double seconds = 1000.0;
    net(1).clock = [&seconds] { return seconds; };
    net(1).update();
    int const before = net(1).getStatusLife(0);
    ASSERT_GT(before, 30);
    // Frames without time: nothing is counted down.
    for (int frame = 0; frame < 20; ++frame) net(1).update();
    EXPECT_EQ(before, net(1).getStatusLife(0));
    // A third of a second in one frame counts one tick: a frame stalled under load costs the
    // partner no more than a frame. Ten frames of two ticks each count ten.
    seconds += 20.0 / clNet::LIFE_TICKS_PER_SECOND;
    net(1).update();
    EXPECT_EQ(before - 1, net(1).getStatusLife(0));
    for (int frame = 0; frame < 10; ++frame) {
        seconds += 2.0 / clNet::LIFE_TICKS_PER_SECOND;
        net(1).update();
    }
    EXPECT_EQ(before - 11, net(1).getStatusLife(0));

    // Cabinet 0's next status (one in every cycle of its frames) brings the life back to the full
    // count.
    for (int frame = 0; frame < clNet::FRAMES_PER_CYCLE; ++frame) {
        net(0).update();
    }
    bool heard = false;
    for (int wait = 0; wait < 2000 && !heard; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        heard = net(1).getStatusLife(0) == clNet::STATUS_LIFE;
    }
    EXPECT_TRUE(heard) << "life " << net(1).getStatusLife(0);

    // Two seconds unheard in a single frame: still found, until as many frames have counted too.
    seconds += static_cast<double>(clNet::STATUS_LIFE) / clNet::LIFE_TICKS_PER_SECOND;
    net(1).update();
    EXPECT_TRUE(net(1).isFound(0));
    for (int frame = 0; frame < clNet::STATUS_LIFE; ++frame) {
        seconds += 1.0 / clNet::LIFE_TICKS_PER_SECOND;
        net(1).update();
    }
    // The found table is the snapshot of the next cycle.
    for (int frame = 0; frame < clNet::FRAMES_PER_CYCLE; ++frame) net(1).update();
    EXPECT_FALSE(net(1).isFound(0));

    // A pcb that is not found has none.
    for (int pcb : {-1, 2, 3, clNet::PCB_COUNT}) {
        EXPECT_EQ(0, net(1).getStatusLife(pcb)) << "pcb " << pcb;
    }
}

// One cabinet runs its frames at a twelfth of its partner's pace, the other unpaced at five times
// a cabinet's: each keeps finding the other for as long as both run, seconds on end.
TEST_F(LinkedCabinets, APartnerWhoseFramesRunFarSlowerStaysFoundOnBothSides) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    auto const slowFrame = std::chrono::milliseconds(200);
    auto const fastFrame = std::chrono::milliseconds(3);
    auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    auto nextSlow = std::chrono::steady_clock::now();
    int fastFrames = 0;
    int slowFrames = 0;
    int lostByFast = 0;
    int lostBySlow = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (std::chrono::steady_clock::now() >= nextSlow) {
            net(0).update();
            ++slowFrames;
            lostBySlow += net(0).isFound(1) ? 0 : 1;
            nextSlow += slowFrame;
        }
        net(1).update();
        ++fastFrames;
        lostByFast += net(1).isFound(0) ? 0 : 1;
        std::this_thread::sleep_for(fastFrame);
    }
    ASSERT_GT(slowFrames, 5);
    EXPECT_EQ(0, lostByFast) << "of " << fastFrames << " frames of the fast cabinet";
    EXPECT_EQ(0, lostBySlow) << "of " << slowFrames << " frames of the slow cabinet";
    EXPECT_TRUE(Run([&] { return AllLinked(); }, 200)) << Links();
}

TEST_F(LinkedCabinets, WithTheClientControllerStoppedThePublishedConnectByteShowsNoSession) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    ASSERT_TRUE(Run([&] { return (net(0).getOwnStatus().getConnect() & 0x0F) == 0x03; }, 100));
    // The test mode stops the TCP sessions while it runs.
    net(0).getClient().stop();
    EXPECT_TRUE(Run([&] { return (net(0).getOwnStatus().getConnect() & 0x0F) == 0; }, 100));
    EXPECT_EQ(net(0).getConnectFlag(), 0);
    EXPECT_FALSE(net(0).isRunClient());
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
    // The master the four settle on is the lowest pcb still naming itself, which depends on the
    // order the links came up in (a pcb that links late follows the master the others chose).
    int master = -1;
    ASSERT_TRUE(Run([&] {
        master = SettledMaster(0b1111);
        return master >= 0;
    })) << Links();
    net(2).setJoinAttractCar(42);
    ASSERT_TRUE(Run([&] {
        return net(0).getJoinAttractCar(2) == 42 && net(1).getJoinAttractCar(2) == 42 &&
               net(3).getJoinAttractCar(2) == 42;
    }, 1500));

    // The three that remain all named the one that went, so they take the lowest of themselves.
    cabinets[static_cast<size_t>(master)]->kill();
    int const next = master == 0 ? 1 : 0;
    ASSERT_TRUE(Run([&] { return AllLinked(); }));
    ASSERT_TRUE(Run([&] {
        for (int pcb = 0; pcb < 4; ++pcb) {
            if (pcb != master && net(pcb).getMaster() != next) return false;
        }
        return true;
    }, 1500));
}

TEST_F(LinkedCabinets, ALowerPcbThatLinksLateFollowsTheMasterTheOthersChose) {
    MAKE_OR_SKIP(4);
    ASSERT_TRUE(lan->setConnected(0, false));
    // Which of the three becomes their master depends on which of their links came up first.
    int master = -1;
    ASSERT_TRUE(Run([&] {
        for (int pcb = 1; pcb < 4; ++pcb) {
            if (net(pcb).getConnectFlag() != 0b1110) return false;
        }
        master = SettledMaster(0b1110);
        return master >= 0;
    })) << Links();
    ASSERT_TRUE(lan->setConnected(0, true));
    ASSERT_TRUE(Run([&] { return AllLinked(); })) << Links();
    ASSERT_TRUE(Run([&] { return SettledMaster(0b1111) == master; })) << "all follow " << master << "\n" << Links();
    ASSERT_TRUE(Run([&] { return net(master).getConnectMaster(0) == master; }))
        << "pcb 0 publishes the master it follows\n" << Links();
}

// ---- the store merge between two cabinets in one process ----

// The play state and the store of the cabinets of this process, with the save trees in a working
// directory of their own.
class MergingCabinets : public LinkedCabinets {
protected:
    MergingCabinets() : work(saves.path()) {
        CreateSaveDirectories();
        game = std::make_unique<clGame>();
        game->m_background_merge = true;
        game->m_attract = true;  // received players are registered between plays
        store = std::make_unique<clGhostManager>();
    }
    ~MergingCabinets() override {
        cabinets.clear();
        store.reset();
        clGhostManager::sm_instance = nullptr;
        game.reset();
        clGame::sm_instance = nullptr;
    }
    // Frames of both links with the play state's step, as the frame loop runs them.
    bool Step(std::function<bool()> const& until, int frames = 1500) {
        return Run([&] {
            game->Update();
            return until();
        }, frames);
    }
    // Stores a PIN player of pcb 0 with a record of record bytes.
    stGhostPinPlayerData const& StorePlayer(int serial) {
        clGhostId const id{clGhostId::TYPE_PPL, serial, 0};
        char const pin[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2};
        stGhostPinPlayerData record;
        record.m_header.m_id = id;
        std::copy(pin, pin + 12, record.m_pin.begin());
        record.m_history.m_count = static_cast<uint16_t>(serial);
        EXPECT_TRUE(record.Save(""));
        EXPECT_TRUE(store->addPinPlayerData(nsGhostData::GetGhostFileName(id, enGameCourseId_None).c_str()));
        for (stGhostPinPlayerData const* stored : store->getPinPlayerDataNoSortList()) {
            if (stored->GetId() == id) {
                return *stored;
            }
        }
        static stGhostPinPlayerData const none;
        ADD_FAILURE() << "not stored";
        return none;
    }
    // Every regular file under the working directory.
    std::vector<std::string> FilesWritten() const {
        std::vector<std::string> files;
        for (auto const& entry : std::filesystem::recursive_directory_iterator(saves.path())) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path().string().substr(saves.path().size()));
            }
        }
        return files;
    }

    TempDir saves;
    ScopedWorkingDirectory work;
    std::unique_ptr<clGame> game;
    std::unique_ptr<clGhostManager> store;
};

// A package of one chunk, written raw from pcb 1's link to pcb 0.
clLanBuffer ChunkFrame(std::vector<uint8_t> const& package, int offset, int length, int size, bool stack = false) {
    clProtocol<clProtocolTargetData> message;
    message.record.setStack(stack);
    message.record.setId(clGhostId{1, 7, 1});
    message.record.setOffset(offset);
    message.record.setSize(size);
    message.record.setLength(length);
    if (offset >= 0 && static_cast<size_t>(offset) < package.size()) {
        std::copy_n(package.begin() + offset,
                    std::min<size_t>({package.size() - static_cast<size_t>(offset), 1300, static_cast<size_t>(std::max(length, 0))}),
                    message.record.chunk());
    }
    return message.frame();
}

std::vector<uint8_t> OneRecordPackage(std::string const& path, int serial = 7, bool gzip = false) {
    stNetGhostMerge header;
    header.setKind(stNetGhostMerge::KIND_PIN);
    header.setPath(0, path);
    std::vector<uint8_t> package;
    clGhostId const id{clGhostId::TYPE_PPL, serial, 1};
    stGhostPinPlayerData record;
    record.m_header.m_id = id;
    EXPECT_TRUE(clTargetPackage::Pack(header, {record.GetImage()}, gzip, package));
    return package;
}

// A whole package from pcb 1's link to pcb 0, in chunks of 1300 bytes.
void WritePackage(clLanSession& session, std::vector<uint8_t> const& package, bool stack) {
    int const size = static_cast<int>(package.size());
    for (int offset = 0; offset < size; offset += 1300) {
        ASSERT_TRUE(session.write(ChunkFrame(package, offset, std::min(1300, size - offset), size, stack)));
    }
}

TEST_F(MergingCabinets, HostilePackagesAreRefusedWithALogLineWriteNothingAndAGoodOneIsStored) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Step([&] { return AllLinked(); }));
    clLanSession* const toZero = net(1).getClient()[0];
    std::vector<uint8_t> const good = OneRecordPackage("ghost/player/pinplayer/PPL-1-000007.gst");
    std::vector<uint8_t> const climbing = OneRecordPackage("ghost/player/pinplayer/../../../PPL-1-000007.gst");
    std::vector<uint8_t> zeros(3u << 20);
    std::istringstream plain(std::string(zeros.begin(), zeros.end()));
    std::ostringstream compressed;
    ASSERT_TRUE(Gzip(plain, compressed));
    std::string const text = compressed.str();
    std::vector<uint8_t> const bomb(text.begin(), text.end());
    int const size = static_cast<int>(good.size());

    auto sendHostile = [&] {
        toZero->write(ChunkFrame(good, 0, -5, size));           // negative length
        toZero->write(ChunkFrame(good, 0, 0x7FFFFFF0, size));   // huge length
        toZero->write(ChunkFrame(good, 0, 1300, 2097152));      // size of 2 MiB
        toZero->write(ChunkFrame(good, 0, 1300, size));         // a first chunk,
        toZero->write(ChunkFrame(good, 600, 900, size));        // then one overlapping it
        WritePackage(*toZero, climbing, false);
        for (size_t offset = 0; offset < bomb.size(); offset += 1300) {
            int const length = static_cast<int>(std::min<size_t>(1300, bomb.size() - offset));
            toZero->write(ChunkFrame(bomb, static_cast<int>(offset), length, static_cast<int>(bomb.size())));
        }
    };
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    // A link that drops for a moment under a slow (sanitizer) build loses a series: it goes again.
    bool refused = false;
    for (int attempt = 0; attempt < 3 && !refused; ++attempt) {
        sendHostile();
        refused = Step([&] { return net(0).GetLocalTargetReceiveCounts()[2] >= 2; }, 1000);
    }
    std::fflush(stdout);
    std::string const log = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(refused) << log;
    EXPECT_NE(log.find("[NET] player package chunk from pcb 1 refused: offset 0 length -5"), std::string::npos) << log;
    EXPECT_NE(log.find("length 2147483632"), std::string::npos) << log;
    EXPECT_NE(log.find("size 2097152"), std::string::npos) << log;
    EXPECT_NE(log.find("offset 600 size " + std::to_string(size) + " do not continue the package at 1300"),
              std::string::npos) << log;
    EXPECT_NE(log.find("[NET] player package from pcb 1 refused: file name"), std::string::npos) << log;
    EXPECT_NE(log.find("[NET] player package from pcb 1 refused: not a gzip stream, damaged, or unpacking to 2 MiB"),
              std::string::npos) << log;
    EXPECT_TRUE(FilesWritten().empty());
    EXPECT_FALSE(game->m_merge_receiving);

    // The same link then delivers a good player whole.
    int const failed = net(0).GetLocalTargetReceiveCounts()[2];
    bool stored = false;
    for (int attempt = 0; attempt < 3 && !stored; ++attempt) {
        WritePackage(*toZero, good, false);
        stored = Step([&] { return store->getPinPlayerDataNoSortList().size() == 1; }, 1000);
    }
    ASSERT_TRUE(stored);
    EXPECT_EQ(FilesWritten(), (std::vector<std::string>{"/save0/ghost/player/pinplayer/PPL-1-000007.gst",
                                                        "/save1/ghost/player/pinplayer/PPL-1-000007.gst"}));
    EXPECT_EQ(net(0).GetLocalTargetReceiveCounts(), (std::array<int, 3>{1, 0, failed}));
}

// The copies the receiving cabinet writes, seen through the write hook on whichever thread writes.
std::mutex g_written_lock;
std::vector<std::string> g_written;

int NoteWrite(std::string const& copy) {
    std::lock_guard<std::mutex> const lock(g_written_lock);
    g_written.push_back(copy);
    return 0;
}

bool Written(std::string const& name) {
    std::lock_guard<std::mutex> const lock(g_written_lock);
    return std::any_of(g_written.begin(), g_written.end(),
                       [&name](std::string const& copy) { return copy.find(name) != std::string::npos; });
}

// The two cabinets share one process's store and save trees: the sent record is the player's newer
// play, so that the receiving side admits it over the stored one, and the photo file seen at the
// end is the receiving cabinet's copy.
TEST_F(MergingCabinets, APlayerWithoutPhotoConsentIsSentWithoutItsPhotoAndTheReceiverDeletesItsCopyAfterTheRaceAndInTheMerge) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Step([&] { return AllLinked(); }));
    struct Case {
        char const* what;
        bool consent;
        bool merge;  // the merge's file-by-file send, else the send after a race
    };
    Case const cases[] = {{"declined, after the race", false, false},
                          {"consented, after the race", true, false},
                          {"declined, in the merge", false, true},
                          {"consented, in the merge", true, true}};
    int serial = 30;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ++serial;
        // A photo of an earlier consented play is stored with the player.
        clGhostId const id{clGhostId::TYPE_PPL, serial, 0};
        std::string const photo = nsGhostData::GetPhotoFileName(id, enGameCourseId_None);
        {
            clFileSaveSystem file(photo, "wb");
            std::vector<uint8_t> const bytes(500, 9);
            file.write(bytes.data(), 1, bytes.size());
            ASSERT_TRUE(file.close());
        }
        stGhostPinPlayerData record = StorePlayer(serial);
        record.m_history.m_date.addHour(1, false, 0);
        record.m_photo.m_active = c.consent;
        record.m_photo.m_make = true;
        ASSERT_TRUE(record.Save(""));
        std::string const recordFile = nsGhostData::GetGhostFileName(id, enGameCourseId_None);
        {
            std::lock_guard<std::mutex> const lock(g_written_lock);
            g_written.clear();
        }
        clFileSaveSystem::SetWriteFaultHook(&NoteWrite);
        if (c.merge) {
            stNetGhostMerge header;
            clFileSaveSystemASync gst;
            clFileSaveSystemASync face;
            std::array<clFileSaveSystemASync, stNetGhostMerge::TRAILS> trails;
            net(0).sendTargetPplInit(&header);
            net(0).sendTargetPplGstOpen(record, &header, &gst);
            net(0).sendTargetPplFaceOpen(record, &header, &face);
            for (int course = 0; course < stNetGhostMerge::TRAILS; ++course) {
                net(0).sendTargetPplTrailOpen(course, record, &header, &trails[static_cast<size_t>(course)]);
            }
            ASSERT_TRUE(Step([&] {
                bool done = gst.Sync() && face.Sync();
                for (auto& trail : trails) done = trail.Sync() && done;
                return done;
            }, 100));
            ASSERT_TRUE(net(0).sendTargetPplSend(record, &header, &gst, &face, trails.data(), 1 << 1, false));
        } else {
            ASSERT_TRUE(net(0).sendTarget(record, 1 << 1, true, true, 0));
        }
        bool const arrived = Step([&] { return Written(recordFile) && game->m_merge_busy == 0 && net(0).getSendTargetCount() == 0; });
        clFileSaveSystem::SetWriteFaultHook(nullptr);
        ASSERT_TRUE(arrived);
        EXPECT_EQ(Written(photo), c.consent);
        for (int tree = 0; tree < 2; ++tree) {
            std::string body;
            EXPECT_EQ(clFileSaveSystem::ReadCopy(tree, photo, body), c.consent)
                << "the receiver keeps a consented photo and deletes a declined one, tree " << tree;
        }
    }
}

// The receiver's main thread may drop the sender's address before the sender's link reports its
// end (its new-connection check denies a pcb the frame after its own link to it ended; a status that
// ran out does the same): that link's end still drops what it cut off and frees what the sender
// held at the master.
TEST_F(MergingCabinets, ALinkThatEndsAfterItsSenderWasDroppedStillDropsThePartialPackageAndTheJoinSelection) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Step([&] { return AllLinked() && net(1).getMaster() == 0; }));
    for (int pcb = 0; pcb < 2; ++pcb) {
        net(pcb).setPlay(true);
        net(pcb).setJoinUnlink(false);
        net(pcb).sendJoinEnable(true);
    }
    ASSERT_TRUE(Step([&] { return net(0).getJoinEnableFlag() == 3 && net(1).getJoinEnableFlag() == 3; }));
    net(1).sendJoinSelectRequest();
    auto selecting = [&] { return net(0).getOwnGameData().get8(clProtocolGameData::JOIN_SELECT); };
    ASSERT_TRUE(Step([&] { return selecting() == 1; }));

    // The first of two chunks.
    std::vector<uint8_t> const package(2600, 0x5A);
    ASSERT_TRUE(net(1).getClient()[0]->write(ChunkFrame(package, 0, 1300, 2600)));
    ASSERT_TRUE(Step([&] { return game->m_merge_receiving.load(); }));

    uint32_t const sender = CabinetAddress(GROUP, 1, total);
    net(0).setDeny(1);
    ASSERT_EQ(net(0).getPcbId(static_cast<unsigned long>(sender)), -1);
    cabinets[1]->kill();
    bool const dropped = Step([&] { return !game->m_merge_receiving.load(); }, 600);
    EXPECT_TRUE(dropped) << "the partial package of the killed sender is kept";
    EXPECT_EQ(selecting(), clNet::NO_PCB) << "the join selection of the killed sender is kept";
}

TEST_F(MergingCabinets, StackedPlayersWaitForBackgroundWorkAndASecondOneIsKeptNotDropped) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Step([&] { return AllLinked(); }));
    game->m_background_merge = false;
    clLanSession& toZero = *net(1).getClient()[0];
    WritePackage(toZero, OneRecordPackage("ghost/player/pinplayer/PPL-1-000011.gst", 11, true), true);
    WritePackage(toZero, OneRecordPackage("ghost/player/pinplayer/PPL-1-000012.gst", 12, true), true);
    stNetGhostMerge nonPin;
    nonPin.setKind(2);
    nonPin.setPath(0, "ghost/player/nonpinplayer/NPL-1-000013_San Francisco.gst");
    std::vector<uint8_t> nonPinPackage;
    ASSERT_TRUE(clTargetPackage::Pack(nonPin, {std::vector<uint8_t>(60, 1)}, true, nonPinPackage));
    WritePackage(toZero, nonPinPackage, true);
    ASSERT_TRUE(Step([&] { return net(0).getTargetStackSize() == 1; }));
    Step([] { return false; }, 100);
    EXPECT_TRUE(FilesWritten().empty()) << "no background work allowed";
    EXPECT_EQ(net(0).GetLocalTargetReceiveCounts(), (std::array<int, 3>{0, 0, 0})) << "stacked ones are not counted";

    game->m_background_merge = true;
    ASSERT_TRUE(Step([&] { return store->getPinPlayerDataNoSortList().size() == 2; }));
    ASSERT_TRUE(Step([&] { return net(0).getTargetStackSize() == 0; }));
    Step([] { return false; }, 20);
    EXPECT_EQ(FilesWritten().size(), 4u) << "both players' records in both trees; the non-PIN one is dropped";
    EXPECT_TRUE(store->getNonPinPlayerDataNoSortList(enGameCourseId_SanFrancisco).empty());
}

TEST_F(MergingCabinets, AFiveEntryListGoesAsTwoBlocksAndAnEndAndABlockOfFiveIsRefused) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Step([&] { return AllLinked(); }));
    for (int serial = 1; serial <= 5; ++serial) {
        StorePlayer(serial);
    }
    net(0).setTargetList();
    net(1).setTargetList();
    EXPECT_EQ(net(1).GetTargetListSize(), 5);
    ASSERT_TRUE(net(0).sendTargetListRequest(1));
    ASSERT_TRUE(Step([&] { return net(0).GetTargetListRecvEnd(1); }));
    EXPECT_EQ(net(0).GetTargetListRecvCount(1), 5);
    std::map<int, stMergeJudgeData> const got = net(0).GetTargetList(1);
    std::map<int, stMergeJudgeData> const sent = net(1).GetTargetList(1);
    ASSERT_EQ(got.size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_TRUE(got.at(k) == sent.at(k)) << k;
        EXPECT_EQ(got.at(k).getKind(), stMergeJudgeData::KIND_PIN);
        EXPECT_EQ(stGhostPinPlayerData(got.at(k)).GetId().m_serial.get(), static_cast<uint32_t>(k + 1))
            << "serial in the judge data, in store order";
    }
    EXPECT_EQ(net(1).GetTargetListSendCount(0), -2);
    // Cabinet 1 has sent its list but never asked for ours: not complete for either side yet.
    EXPECT_FALSE(net(0).hasTargetList(1));
    EXPECT_FALSE(net(1).hasTargetList(0));
    EXPECT_TRUE(net(0).hasTargetList(0));
    ASSERT_TRUE(net(1).sendTargetListRequest(0));
    ASSERT_TRUE(Step([&] { return net(0).hasTargetList(1) && net(1).hasTargetList(0); }));

    // A block that claims five entries is refused; the list goes on with the next good block.
    ASSERT_TRUE(net(0).sendTargetListRequest(1));
    ASSERT_TRUE(Step([&] { return net(0).GetTargetListRecvEnd(1); }));
    ASSERT_TRUE(net(0).sendTargetListRequest(1));
    clProtocol<clProtocolTargetListData> block;
    block.record.setCount(5);
    std::fflush(stdout);
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(net(1).getClient()[0]->write(block.frame()));
    block.record.setCount(0);
    ASSERT_TRUE(net(1).getClient()[0]->write(block.frame()));
    bool const ended = Step([&] { return net(0).GetTargetListRecvEnd(1); });
    std::fflush(stdout);
    std::string const log = ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ended);
    EXPECT_NE(log.find("[NET] target list block from pcb 1 with 5 entries refused"), std::string::npos) << log;
}

TEST_F(MergingCabinets, MergeMessagesGoToLinkedPeersOtherThanTheOwnAndArriveWithTheirValues) {
    MAKE_OR_SKIP(2);
    ASSERT_TRUE(Step([&] { return AllLinked(); }));
    clDateTime const before(2024, 5, 6, 7, 8, 9, 0, 0);
    clDateTime const after(2025, 1, 2, 3, 4, 5, 0, 0);
    for (int pcb = 0; pcb < 2; ++pcb) {
        net(pcb).resetMergePreData();
        net(pcb).resetMergeAftData();
        net(pcb).resetMergeBasePcbId();
    }
    net(0).setMergePreHasGhost(true);
    net(0).setMergePreLastTime(before);
    EXPECT_FALSE(net(0).sendMergePreData(0)) << "the own pcb";
    EXPECT_FALSE(net(0).sendMergePreData(-5)) << "clamped to pcb 0, the own";
    EXPECT_FALSE(net(0).sendMergePreData(7)) << "clamped to pcb 3, not linked";
    EXPECT_FALSE(net(1).hasMergePreData(0));
    EXPECT_TRUE(net(1).hasMergePreData(1)) << "the own pcb";
    ASSERT_TRUE(net(0).sendMergePreData(1));
    net(1).setMergeAftLastTime(after);
    ASSERT_TRUE(net(1).sendMergeAftData(0));
    net(0).setMergeBasePcbId(2);
    ASSERT_TRUE(net(0).sendMergeBasePcbId(1));
    net(1).setMergePause(true);
    ASSERT_TRUE(net(1).sendMergePause(0));
    net(0).setMergeJoinState(33);
    net(0).setMergeTargetNeedSendCount(12);
    ASSERT_TRUE(Step([&] {
        return net(1).hasMergePreData(0) && net(0).hasMergeAftData(1) && net(1).hasMergeBasePcbId() &&
               net(0).getMergePause(1) && net(1).isMergeJoinState(0, 33) && net(1).getMergeTargetNeedSendCount(0) == 12;
    }));
    EXPECT_TRUE(net(1).getMergePreHasGhost(0));
    EXPECT_TRUE(net(1).getMergePreLastTime(0) == before);
    EXPECT_TRUE(net(0).getMergeAftLastTime(1) == after);
    EXPECT_EQ(net(1).getMergeBasePcbId(), 2);
    EXPECT_FALSE(net(0).hasMergeBasePcbId()) << "only a base pcb from a peer counts";
}

}  // namespace

