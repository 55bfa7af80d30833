// The merge fiber's transfer on its own, with a plan handed in and a scripted partner: dropped PIN
// duplicates leave the store with every file, the members send in cabinet order and each own
// record at least 10 frames after the previous one, the tail before the sent state, and the
// transfer's join-state waits that end with 5 when a partner never arrives.
#include "seq/merge/MergeFiberFixture.h"

#include "common/clFileSaveSystemThread.h"
#include "game/ghost/GhostStoreFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <ostream>
#include <thread>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace nsMergeFiberTest;
using M = clSeqGhostMergeThread;

// A fiber that runs only the transfer, with the party and plan the test gave it.
class clTransferProbe : public clSeqGhostMergeThread {
public:
    void Run(void*) {
        MergeTarget();
        done = true;
        while (true) {
            clSeqGhostMergeThread::Yield();
        }
    }
    bool done = false;
};

clDateTime At(int seconds) { return clDateTime(2026, 5, 12, 10, seconds / 60 % 60, seconds % 60, 0, 0); }

// A plan entry of a non-PIN player on course index 0 that sender must send to recv.
void AddEntry(clMergeJudge::tTrans& plan, int serial, int sender, int recv, bool cut = false) {
    clGhostId const id(clGhostId::TYPE_NPL, serial, sender);
    plan.emplace(clSortCourceDateId(0, At(serial), id), stTrans(sender, recv, cut));
}

class MergeTransfer : public MergeFiberTest {
protected:
    // A transfer of the given mode between the own cabinet (pcb own) and partner, which starts at
    // join state partnerState. The fiber stays unstarted until the test has set its plan.
    clTransferProbe* Start(int mode, int own, int partner, int partnerState) {
        net->setPcbId(own);
        Linked(OWN, false);
        Linked(own, true);
        Partner(partner, partnerState);
        clTransferProbe* const fiber = Launch<clTransferProbe>(mode, false);
        fiber->m_party[static_cast<size_t>(own)] = true;
        fiber->m_party[static_cast<size_t>(partner)] = true;
        fiber->m_is_check_party = true;
        return fiber;
    }
    // The frames at which the fiber's send count went up.
    std::function<void()> RecordSends(clTransferProbe const& fiber, std::vector<int>& at) {
        auto const last = std::make_shared<int>(0);
        return [this, &fiber, &at, last] {
            if (fiber.m_send_count != *last) {
                *last = fiber.m_send_count;
                at.push_back(frames);
            }
        };
    }
};

// ---- turns and gaps ----

struct stTurnCase {
    char const* name;
    int own;
    int partner;
    int ownRecords;    // plan entries the own cabinet sends
    int partnerNeed;   // records the partner must send (published)
};

std::ostream& operator<<(std::ostream& out, stTurnCase const& c) { return out << c.name; }

class MergeTransferTurns : public MergeTransfer, public ::testing::WithParamInterface<stTurnCase> {};

TEST_P(MergeTransferTurns, TheLowerCabinetSendsAllItsRecordsFirstEachTenFramesAfterThePrevious) {
    stTurnCase const c = GetParam();
    clTransferProbe* const fiber = Start(M::MODE_ATTRACT, c.own, c.partner, M::JOIN_ATTRACT_TRANSFER);
    PartnerCounts(c.partner, 0, c.partnerNeed);
    for (int i = 0; i < c.ownRecords; ++i) {
        AddEntry(fiber->m_trans, 10 + i, c.own, 1 << c.partner);
    }
    // Entries nobody sends from here: the partner's, one without receivers, one cut.
    AddEntry(fiber->m_trans, 40, c.partner, 1 << c.own);
    AddEntry(fiber->m_trans, 41, c.own, 0);
    AddEntry(fiber->m_trans, 42, c.own, 1 << c.partner, true);
    std::vector<int> sends;
    onFrame = RecordSends(*fiber, sends);
    fiber->m_is_start = true;

    bool const partnerFirst = c.partner < c.own && c.partnerNeed > 0;
    if (partnerFirst) {
        // The partner holds the turn until its published send count reaches its need.
        ASSERT_FALSE(RunUntil([&] { return !sends.empty(); }, 200)) << "sent before the partner's turn ended";
        PartnerCounts(c.partner, c.partnerNeed - 1, c.partnerNeed);
        ASSERT_FALSE(RunUntil([&] { return !sends.empty(); }, 50));
        PartnerCounts(c.partner, c.partnerNeed, c.partnerNeed);
    }
    ASSERT_TRUE(RunUntil([&] { return static_cast<int>(sends.size()) == c.ownRecords; }, 100 + 12 * c.ownRecords));
    for (size_t i = 1; i < sends.size(); ++i) {
        EXPECT_EQ(10, sends[i] - sends[i - 1]) << "record " << i;
    }
    EXPECT_EQ(c.ownRecords, net->getMergeTargetSendCount(c.own));
    EXPECT_EQ(c.ownRecords, fiber->m_sent_npl) << "players no longer stored count as sent";
    // The tail: 179 yields after the last record, then the sent state.
    int const last = sends.empty() ? frames : sends.back();
    ASSERT_TRUE(RunUntil([&] { return net->getMergeJoinState(c.own) == M::JOIN_ATTRACT_SENT; }, 400));
    if (!sends.empty()) {
        EXPECT_GE(frames - last, 179);
        EXPECT_LE(frames - last, 182);
    }
    EXPECT_EQ(M::RESULT_NONE, fiber->m_result);
    Partner(c.partner, M::JOIN_ATTRACT_SENT);
    ASSERT_TRUE(RunUntil([&] { return fiber->done; }, 200));
    EXPECT_EQ(M::RESULT_NONE, fiber->m_result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTransferTurns,
    ::testing::Values(stTurnCase{"own cabinet first", 0, 1, 3, 2},
                      stTurnCase{"partner first holds the turn", 2, 1, 3, 2},
                      stTurnCase{"partner with nothing to send passes at once", 2, 1, 3, 0},
                      stTurnCase{"own cabinet with nothing to send", 1, 3, 0, 4}),
    [](::testing::TestParamInfo<stTurnCase> const& info) {
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

// ---- the transfer's join-state waits ----

struct stWaitCase {
    char const* name;
    int mode;
    int partnerState;  // where the partner stays
    int ownState;      // the state the fiber waits at
};

std::ostream& operator<<(std::ostream& out, stWaitCase const& c) { return out << c.name; }

class MergeTransferWaits : public MergeTransfer, public ::testing::WithParamInterface<stWaitCase> {};

TEST_P(MergeTransferWaits, APartnerThatNeverArrivesEndsTheTransferWithFiveAfter3600Frames) {
    stWaitCase const c = GetParam();
    clTransferProbe* const fiber = Start(c.mode, OWN, 1, c.partnerState);
    fiber->m_is_start = true;
    ASSERT_TRUE(RunUntil([&] { return OwnMergeState() == c.ownState; }, 400));
    int const start = frames;
    ASSERT_TRUE(RunUntil([&] { return fiber->done; }, 4000));
    EXPECT_EQ(M::RESULT_TIME_OUT, fiber->m_result);
    EXPECT_NEAR(3600, frames - start, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MergeTransferWaits,
    ::testing::Values(stWaitCase{"attract transfer start", M::MODE_ATTRACT, M::JOIN_ATTRACT_LISTS, M::JOIN_ATTRACT_TRANSFER},
                      stWaitCase{"attract all sent", M::MODE_ATTRACT, M::JOIN_ATTRACT_TRANSFER, M::JOIN_ATTRACT_SENT},
                      stWaitCase{"boot transfer start", M::MODE_BOOT, M::JOIN_BOOT_LISTS, M::JOIN_BOOT_TRANSFER},
                      stWaitCase{"boot all sent", M::MODE_BOOT, M::JOIN_BOOT_TRANSFER, M::JOIN_BOOT_SENT}),
    [](::testing::TestParamInfo<stWaitCase> const& info) {
        std::string name = info.param.name;
        for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return name;
    });

TEST_F(MergeTransfer, TheSenderWaitsWhileAReceiverHasThirtyPackagesStillToWrite) {
    clTransferProbe* const fiber = Start(M::MODE_ATTRACT, OWN, 1, M::JOIN_ATTRACT_TRANSFER);
    PartnerCounts(1, 0, 0);
    for (int serial = 10; serial < 13; ++serial) {
        AddEntry(fiber->m_trans, serial, OWN, 1 << 1);
    }
    std::vector<int> sends;
    onFrame = RecordSends(*fiber, sends);
    fiber->m_is_start = true;
    ASSERT_TRUE(RunUntil([&] { return sends.size() == 1; }, 200));
    PartnerBacklog(1, M::RECEIVE_BACKLOG_LIMIT);
    EXPECT_FALSE(RunUntil([&] { return sends.size() > 1; }, 300)) << "sent while the receiver's slots filled";
    PartnerBacklog(1, M::RECEIVE_BACKLOG_LIMIT - 1);
    ASSERT_TRUE(RunUntil([&] { return sends.size() == 3; }, 100));
    EXPECT_EQ(10, sends[2] - sends[1]);
    EXPECT_EQ(M::RESULT_NONE, fiber->m_result);
}

TEST_F(MergeTransfer, EveryYieldOfTheTransferPublishesTheReceivedPackagesStillToWrite) {
    clTransferProbe* const fiber = Start(M::MODE_ATTRACT, OWN, 1, M::JOIN_ATTRACT_LISTS);
    Game().m_merge_busy = 17;
    fiber->m_is_start = true;
    ASSERT_TRUE(RunUntil([&] { return net->getTargetRecvCount(OWN) == 17; }, 10));
    Game().m_merge_busy = 0;
    EXPECT_TRUE(RunUntil([&] { return net->getTargetRecvCount(OWN) == 0; }, 10));
}

TEST_F(MergeTransfer, APartnerStillSendingIsWaitedForPast3600FramesAndTimesOut3600FramesAfterItsLastRecord) {
    // The own cabinet (0) has nothing to send and waits at the sent state while partner 1 sends
    // its 400 records, one every 20 frames: 8000 frames in all.
    clTransferProbe* const fiber = Start(M::MODE_ATTRACT, OWN, 1, M::JOIN_ATTRACT_TRANSFER);
    int const need = 400;
    PartnerCounts(1, 0, need);
    fiber->m_is_start = true;
    ASSERT_TRUE(RunUntil([&] { return OwnMergeState() == M::JOIN_ATTRACT_SENT; }, 400));
    int sent = 0;
    int lastRecord = frames;
    bool const allSent = RunUntil([&] {
        if (frames % 20 == 0 && sent < need - 1) {
            PartnerCounts(1, ++sent, need);
            lastRecord = frames;
        }
        return fiber->done || sent == need - 1;
    }, 20 * need);
    ASSERT_TRUE(allSent) << "ended with " << fiber->m_result << " after " << sent << " records";
    EXPECT_GT(frames, 3600 + 400);
    // The partner stalls one record before its last: 3600 frames later the wait gives up.
    ASSERT_TRUE(RunUntil([&] { return fiber->done; }, 4000));
    EXPECT_EQ(M::RESULT_TIME_OUT, fiber->m_result);
    EXPECT_NEAR(3600, frames - lastRecord, 2);
}

TEST_F(MergeTransfer, APartnerLostWhileItsTurnLastsEndsTheTransferWithoutTheRemainingRecords) {
    clTransferProbe* const fiber = Start(M::MODE_ATTRACT, 2, 1, M::JOIN_ATTRACT_TRANSFER);
    PartnerCounts(1, 0, 5);
    for (int serial = 10; serial < 13; ++serial) {
        AddEntry(fiber->m_trans, serial, 2, 1 << 1);
    }
    fiber->m_is_start = true;
    ASSERT_FALSE(RunUntil([&] { return fiber->done; }, 100));
    Linked(1, false);
    ASSERT_TRUE(RunUntil([&] { return fiber->done; }, 200));
    EXPECT_TRUE(fiber->m_result == M::RESULT_PARTNER_LOST || fiber->m_result == M::RESULT_PARTNER_LEFT)
        << fiber->m_result;
    // At most the record of the frame in which the partner went: the rest stay unsent.
    EXPECT_LE(fiber->m_send_count, 1);
    EXPECT_NE(M::JOIN_ATTRACT_SENT, net->getMergeJoinState(2));
}

TEST_F(MergeTransfer, APartnerThatNeverTakesItsTurnEndsTheAttractMergeWith5After3600FramesWithoutProgress) {
    // Partner 1 goes first and stays linked at the transfer state, but its send count stands
    // still; the own cabinet (2) waits for its turn. One record of the partner, at frame 1000,
    // restarts the time-out.
    clTransferProbe* const fiber = Start(M::MODE_ATTRACT, 2, 1, M::JOIN_ATTRACT_TRANSFER);
    PartnerCounts(1, 0, 5);
    for (int serial = 10; serial < 13; ++serial) {
        AddEntry(fiber->m_trans, serial, 2, 1 << 1);
    }
    fiber->m_is_start = true;
    ASSERT_FALSE(RunUntil([&] { return fiber->done; }, 1000));
    PartnerCounts(1, 1, 5);
    int const lastProgress = frames;
    ASSERT_TRUE(RunUntil([&] { return fiber->done; }, 3700)) << "ended with " << fiber->m_result;
    EXPECT_EQ(M::RESULT_TIME_OUT, fiber->m_result);
    EXPECT_NEAR(3600, frames - lastProgress, 2);
    EXPECT_EQ(0, fiber->m_send_count) << "the own turn never came";
    EXPECT_NE(M::JOIN_ATTRACT_SENT, net->getMergeJoinState(2));
}

// ---- dropped duplicates ----

std::vector<std::string> PinFiles(stGhostPinPlayerData const& record) {
    std::vector<std::string> files;
    record.GetRemoveList(&files);
    return files;
}

TEST_F(MergeTransfer, DroppedPinDuplicatesLeaveTheStoreWithRecordPhotoAndFourTrailsInBothTrees) {
    stGhostPinPlayerData const dropped = nsGhostStoreTest::PinPlayer(5, At(10));
    stGhostPinPlayerData const kept = nsGhostStoreTest::PinPlayer(6, At(20));
    for (auto const* record : {&dropped, &kept}) {
        nsGhostStoreTest::WritePinFiles(*record);
        store->Save(*record);
    }
    // On the save worker the removals take frames, so the order of record file and store entry
    // shows between two frames.
    struct stWorker {
        stWorker() { new clFileSaveSystemThread(); }
        ~stWorker() { clFileSaveSystemThread::destroyInstance(); }
    } const worker;
    clTransferProbe* const fiber = Start(M::MODE_ATTRACT, OWN, 1, M::JOIN_ATTRACT_TRANSFER);
    fiber->m_drop_ids = {dropped.GetId(), clGhostId(clGhostId::TYPE_PPL, 99, 1000)};
    // Whenever the store no longer holds the dropped player, its record file is gone already.
    bool recordOutlivedEntry = false;
    std::string const recordFile = PinFiles(dropped).back();
    onFrame = [&] {
        stGhostPinPlayerData found;
        if (!store->searchById(dropped.GetId(), found) && nsGhostStoreTest::Exists(recordFile)) {
            recordOutlivedEntry = true;
        }
    };
    fiber->m_is_start = true;
    // The worker takes its jobs at its own pace: frames until the transfer state, within a
    // generous bound of wall time.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (OwnMergeState() != M::JOIN_ATTRACT_TRANSFER && std::chrono::steady_clock::now() < deadline) {
        Frame();
        std::this_thread::yield();
    }
    ASSERT_EQ(M::JOIN_ATTRACT_TRANSFER, OwnMergeState()) << fiber->m_step << " " << fiber->m_result;
    stGhostPinPlayerData found;
    EXPECT_FALSE(store->searchById(dropped.GetId(), found));
    EXPECT_TRUE(store->searchById(kept.GetId(), found));
    ASSERT_EQ(6u, PinFiles(dropped).size());
    for (std::string const& path : PinFiles(dropped)) {
        for (int tree = 0; tree < 2; ++tree) {
            std::string body;
            EXPECT_FALSE(clFileSaveSystem::ReadCopy(tree, path, body)) << tree << " " << path;
        }
    }
    for (std::string const& path : PinFiles(kept)) {
        EXPECT_TRUE(nsGhostStoreTest::Exists(path)) << path;
    }
    EXPECT_FALSE(recordOutlivedEntry);
}

// The names the save layer's write lock was taken for, each with whether its file still existed
// in a tree when the lock was held.
std::vector<std::pair<std::string, bool>> s_underLock;

void SeeUnderLock(std::string const& name) { s_underLock.emplace_back(name, nsGhostStoreTest::Exists(name)); }

TEST_F(MergeTransfer, ADroppedDuplicateRemovesEachOfItsFilesUnderTheSaveLayersWriteLock) {
    stGhostPinPlayerData const dropped = nsGhostStoreTest::PinPlayer(5, At(10));
    nsGhostStoreTest::WritePinFiles(dropped);
    store->Save(dropped);
    s_underLock.clear();
    clFileSaveSystem::SetUnderWriteLockHook(&SeeUnderLock);
    clTransferProbe* const fiber = Start(M::MODE_ATTRACT, OWN, 1, M::JOIN_ATTRACT_TRANSFER);
    fiber->m_drop_ids = {dropped.GetId()};
    fiber->m_is_start = true;
    for (int frame = 0; frame < 600 && OwnMergeState() != M::JOIN_ATTRACT_TRANSFER; ++frame) Frame();
    clFileSaveSystem::SetUnderWriteLockHook(nullptr);
    ASSERT_EQ(M::JOIN_ATTRACT_TRANSFER, OwnMergeState()) << fiber->m_step << " " << fiber->m_result;
    for (std::string const& path : PinFiles(dropped)) {
        auto const seen = std::find(s_underLock.begin(), s_underLock.end(), std::make_pair(path, true));
        EXPECT_NE(s_underLock.end(), seen) << path << " was not removed under the write lock";
        EXPECT_FALSE(nsGhostStoreTest::Exists(path)) << path;
    }
}

TEST_F(MergeTransfer, AMergeKilledAtAnyYieldOfTheDropKeepsTheDroppedPlayerStoredExactlyWhileItsRecordExists) {
    stGhostPinPlayerData const dropped = nsGhostStoreTest::PinPlayer(5, At(10));
    std::string const recordFile = PinFiles(dropped).back();
    // The removals of the photo and trails take frames on the worker, so the kill points below
    // fall before the drop, between its steps and while the worker removes.
    struct stWorker {
        stWorker() { new clFileSaveSystemThread(); }
        ~stWorker() { clFileSaveSystemThread::destroyInstance(); }
    } const worker;
    bool sawStored = false;
    bool sawDropped = false;
    for (int killAt = 1; killAt <= 12; ++killAt) {
        SCOPED_TRACE(killAt);
        nsGhostStoreTest::WritePinFiles(dropped);
        store->Save(dropped);
        clTransferProbe* const fiber = Start(M::MODE_ATTRACT, OWN, 1, M::JOIN_ATTRACT_TRANSFER);
        fiber->m_drop_ids = {dropped.GetId()};
        fiber->m_is_start = true;
        for (int frame = 0; frame < killAt; ++frame) Frame();
        fiber->Kill();
        // The fiber unwinds in its next turn and is reaped a frame later.
        for (int frame = 0; frame < 3; ++frame) Frame();
        stGhostPinPlayerData found;
        bool const stored = store->searchById(dropped.GetId(), found);
        EXPECT_EQ(stored, nsGhostStoreTest::Exists(recordFile)) << "stored " << stored;
        sawStored = sawStored || stored;
        sawDropped = sawDropped || !stored;
    }
    EXPECT_TRUE(sawStored && sawDropped) << "the kill points reach both sides of the drop";
}

}  // namespace
