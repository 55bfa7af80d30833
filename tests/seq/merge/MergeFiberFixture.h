#pragma once

// A merge fiber in a fiber slot of its own, beside a cabinet link that is never started: the
// partners are scripted records (their merge join state, whether they are linked), the own cabinet
// is pcb 0. One frame is the link's update and one pass of the fiber slots, as in the frame loop.
#include "seq/merge/clSeqGhostMergeThread.h"

#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "main/SaveDirectories.h"
#include "network/NetCabinet.h"
#include "network/clNet.h"
#include "network/clProtocolGameData.h"
#include "system/clAppSystem.h"
#include "system/clApplication.h"
#include "support/RecordingCommandRunner.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace nsMergeFiberTest {

constexpr int OWN = 0;

class MergeFiberTest : public ::testing::Test {
protected:
    void SetUp() override {
        frames = 0;
        onFrame = nullptr;
        m_state.fill(0);
        m_group.fill(0xFFFFFFFFu);
        m_sent.fill(-1);
        m_need.fill(-1);
        CreateSaveDirectories();
        clAppSystem::create();
        new clApplication();  // with the game object
        store = std::make_unique<clGhostManager>();
        net = std::make_unique<clNet>(nsNetTest::TestConfig(dir.path()));
        net->setPcbId(OWN);
        Linked(OWN, true);
    }
    void TearDown() override {
        clApplication::getInstance()->m_fibers.KillAll();
        for (int pass = 0; pass < 3; ++pass) {
            clApplication::getInstance()->m_fibers.Run();
        }
        clApplication::destroyInstance();
        net.reset();
        clNet::sm_instance = nullptr;
        store.reset();
        clGhostManager::sm_instance = nullptr;
        clAppSystem::getInstance()->setFrameRate(60);
        clAppSystem::destroy();
        clSeqGhostMergeThread::SetClockFunction(nullptr);
    }

    static clFiberManager& Fibers() { return clApplication::getInstance()->m_fibers; }
    static clGame& Game() { return *clGame::getInstance(); }

    // pcb is linked (allowed, connected) or not; its merge join state is kept.
    void Linked(int pcb, bool linked) {
        if (linked) {
            net->setAllow(pcb);
        }
        clProtocolGameData record;
        record.set16(clProtocolGameData::MERGE_JOIN_STATE, static_cast<uint16_t>(m_state[static_cast<size_t>(pcb)]));
        record.set32(clProtocolGameData::LINK_GROUP_ID, m_group[static_cast<size_t>(pcb)]);
        record.set32(clProtocolGameData::MERGE_TARGET_SEND, static_cast<uint32_t>(m_sent[static_cast<size_t>(pcb)]));
        record.set32(clProtocolGameData::MERGE_TARGET_NEED_SEND, static_cast<uint32_t>(m_need[static_cast<size_t>(pcb)]));
        record.set32(clProtocolGameData::TARGET_RECV, static_cast<uint32_t>(m_backlog[static_cast<size_t>(pcb)]));
        net->setPeerForTest(pcb, linked, record);
        m_linked[static_cast<size_t>(pcb)] = linked;
    }
    // A linked partner showing merge join state state (and link group id group).
    void Partner(int pcb, int state, uint32_t group = 0xFFFFFFFFu) {
        m_state[static_cast<size_t>(pcb)] = state;
        m_group[static_cast<size_t>(pcb)] = group;
        Linked(pcb, true);
    }

    // A fiber of class T in a slot, mode set and Init run as its creator does.
    template <class T = clSeqGhostMergeThread>
    T* Launch(int mode, bool start = true) {
        T* const fiber = Fibers().Launch<T>();
        fiber->m_mode = mode;
        fiber->Init();
        fiber->m_is_start = start;
        return fiber;
    }

    void Frame() {
        net->update();
        Fibers().Run();
        ++frames;
        if (onFrame) {
            onFrame();
        }
    }
    // Frames until the condition holds (checked after each frame); false when limit frames pass.
    bool RunUntil(std::function<bool()> const& until, int limit) {
        for (int i = 0; i < limit; ++i) {
            Frame();
            if (until()) {
                return true;
            }
        }
        return false;
    }
    // The send and need-send counts partner pcb publishes during a transfer (-1: none published).
    void PartnerCounts(int pcb, int sent, int need) {
        m_sent[static_cast<size_t>(pcb)] = sent;
        m_need[static_cast<size_t>(pcb)] = need;
        Linked(pcb, m_linked[static_cast<size_t>(pcb)]);
    }
    // The received packages partner pcb publishes as still to be written.
    void PartnerBacklog(int pcb, int packages) {
        m_backlog[static_cast<size_t>(pcb)] = packages;
        Linked(pcb, m_linked[static_cast<size_t>(pcb)]);
    }
    int OwnMergeState() const { return net->getMergeJoinState(OWN); }

    // A target list of one non-PIN player of cabinet pcb, saved at date.
    static std::vector<stMergeJudgeData> OnePlayerList(int pcb, clDateTime const& date) {
        stGhostNonPinPlayerData player;
        player.m_header.m_id = clGhostId(clGhostId::TYPE_NPL, 7, pcb);
        player.m_history.m_date = date;
        stMergeJudgeData summary;
        player.GetMergeJudgeData(summary);
        summary.setKind(stMergeJudgeData::KIND_NON_PIN);
        summary.setCourseIndex(0);
        return {summary};
    }

    // A partner that takes part in the exchange: pcb follows the fiber's pre-data, target-list,
    // transfer, sent, written and after-data join states, its pre-data arrives once the fiber is
    // at step 2 and its list once it is at step 7 (after the fiber's request emptied the slot).
    // Other join states stay as set.
    std::function<void()> ExchangingPartner(clSeqGhostMergeThread const& fiber, int pcb, bool hasGhost,
                                            clDateTime const& last, std::vector<stMergeJudgeData> list) {
        // Each state is followed once, so that a state the test sets afterwards stays.
        auto const followed = std::make_shared<int>(-1);
        return [this, &fiber, pcb, hasGhost, last, list, followed] {
            if (fiber.m_step == clSeqGhostMergeThread::STEP_PRE_DATA && !net->hasMergePreData(pcb)) {
                net->setMergePreDataForTest(pcb, hasGhost, last);
            }
            if (fiber.m_step == clSeqGhostMergeThread::STEP_TARGET_LIST && !net->hasTargetList(pcb)) {
                net->setTargetListForTest(pcb, list);
            }
            if (fiber.m_step == clSeqGhostMergeThread::STEP_AFT_DATA && !net->hasMergeAftData(pcb)) {
                net->setMergeAftDataForTest(pcb, last);
            }
            int const own = OwnMergeState();
            bool const exchange = own == clSeqGhostMergeThread::JOIN_ATTRACT_PRE_DATA ||
                                  own == clSeqGhostMergeThread::JOIN_ATTRACT_LISTS ||
                                  own == clSeqGhostMergeThread::JOIN_ATTRACT_TRANSFER ||
                                  own == clSeqGhostMergeThread::JOIN_ATTRACT_SENT ||
                                  own == clSeqGhostMergeThread::JOIN_BOOT_PRE_DATA ||
                                  own == clSeqGhostMergeThread::JOIN_ATTRACT_WRITTEN ||
                                  own == clSeqGhostMergeThread::JOIN_ATTRACT_AFT_DATA ||
                                  own == clSeqGhostMergeThread::JOIN_BOOT_LISTS;
            if (exchange && *followed != own) {
                *followed = own;
                Partner(pcb, own);
            }
        };
    }

    ScopedCommandRecorder recorder;
    TempDir dir;
    ScopedWorkingDirectory work{dir.path()};
    std::unique_ptr<clGhostManager> store;
    std::unique_ptr<clNet> net;
    std::function<void()> onFrame;
    int frames = 0;

private:
    std::array<int, 4> m_state{};
    std::array<uint32_t, 4> m_group{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    std::array<bool, 4> m_linked{};
    std::array<int, 4> m_sent{-1, -1, -1, -1};
    std::array<int, 4> m_need{-1, -1, -1, -1};
    std::array<int, 4> m_backlog{};
};

}  // namespace nsMergeFiberTest
