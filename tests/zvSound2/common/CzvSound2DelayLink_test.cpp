/*
 * Drives a CzvSound2DelayLink queue tick by tick and checks when queued requests fall due. Entry
 * builds a request over a zeroed tone record, RequestDelayLink queues it, and TicksUntilDue
 * alternates DoMain, which advances time, with DequeReadyQue, which hands out and removes a due
 * entry. Pause, key-off and the queue's capacity are tested on top of that cycle.
 */
#include "zvSound2/common/CzvSound2DelayLink.h"

#include "zvSound2/common/zvSound2Error.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace {

class DelayLinks : public ::testing::Test {
protected:
    // A queued entry of request id whose tone does (or does not) follow the system pause.
    ZVS_SOUND2_DELAY_LINK_PARAM Entry(uint32_t id, bool followsPause = false) {
        // The entry returned below holds raw pointers into this record, so m_Records owns the
        // bytes and keeps them for the whole test.
        std::vector<uint8_t>& record = m_Records.emplace_back(ZVD_SOUND2_BANK_VOICE_ATTR_SIZE + ZVD_SOUND2_BANK_DATA_SHEET_SIZE);
        record[ZVD_SOUND2_BANK_VOICE_ATTR_SIZE + offsetof(ZVS_SOUND2_BANK_VOICE_DATA_SHEET, nFlag)] = followsPause ? 1 : 0;
        ZVS_SOUND2_DELAY_LINK_PARAM p{};
        p.nReqId = id;
        p.nBankHandle = 0;
        p.nVoiceAttrAddr = record.data();
        p.nDataSheetAddr = record.data() + ZVD_SOUND2_BANK_VOICE_ATTR_SIZE;
        p.sProgParam = zvSound2DefaultProgParam();
        return p;
    }
    // Counts ticks from 1 and gives -1 if nothing falls due in 50. At 16 ms a tick that is 800 ms,
    // well past the delays used here.
    int TicksUntilDue(uint32_t ms, bool paused = false, bool ignore = false) {
        int32_t const flags[CzvSound2DelayLink::QUE_NUM] = {};
        for (int tick = 1; tick <= 50; ++tick) {
            m_Queue->DoMain(ms, paused, ignore, flags);
            ZVS_SOUND2_DELAY_LINK_PARAM out{};
            if (m_Queue->DequeReadyQue(&out) == 0) {
                return tick;
            }
        }
        return -1;
    }
    std::unique_ptr<CzvSound2DelayLink> m_Queue = std::make_unique<CzvSound2DelayLink>();
    std::vector<std::vector<uint8_t>> m_Records;
};

// Six ticks make 96 ms, still short of 100; the seventh reaches 112.
TEST_F(DelayLinks, DelayOf100MsIsDueInTheSeventh16MsTick) {
    m_Records.reserve(8);
    ASSERT_EQ(m_Queue->RequestDelayLink(Entry(1), 100, -1), 0);
    EXPECT_EQ(TicksUntilDue(16), 7);
    EXPECT_EQ(m_Queue->GetQueNumForReqId(1), 0) << "taking an entry removes it";
}

TEST_F(DelayLinks, SystemPauseStopsOnlyTheEntriesThatFollowIt) {
    m_Records.reserve(8);
    ASSERT_EQ(m_Queue->RequestDelayLink(Entry(1, true), 100, -1), 0);
    EXPECT_EQ(TicksUntilDue(16, true), -1);
    m_Queue->KeyAllOff();
    ASSERT_EQ(m_Queue->RequestDelayLink(Entry(2, false), 100, -1), 0);
    EXPECT_EQ(TicksUntilDue(16, true), 7);
    ASSERT_EQ(m_Queue->RequestDelayLink(Entry(3, false), 100, -1), 0);
    EXPECT_EQ(TicksUntilDue(16, true, true), -1) << "the ignore flag pauses every entry";
}

// The last argument separates the two kinds: -1 is a plain delay, 0 a link that waits for key-off.
// The link's 32 ms do not run during the first two ticks; they start at KeyOff, so it is due two
// ticks later.
TEST_F(DelayLinks, KeyOffRemovesPlainDelaysAndReleasesKeyOffLinks) {
    m_Records.reserve(8);
    ASSERT_EQ(m_Queue->RequestDelayLink(Entry(4), 50, -1), 0);
    ASSERT_EQ(m_Queue->RequestDelayLink(Entry(4), 32, 0), 0);
    int32_t const flags[CzvSound2DelayLink::QUE_NUM] = {};
    for (int tick = 0; tick < 2; ++tick) {
        m_Queue->DoMain(16, false, false, flags);
        EXPECT_EQ(m_Queue->DequeReadyQue(nullptr), ZVD_SOUND2_NG);
    }
    ASSERT_EQ(m_Queue->KeyOff(4), 0);
    EXPECT_EQ(m_Queue->GetQueNumForReqId(4), 1);
    EXPECT_EQ(TicksUntilDue(16), 2);
}

TEST_F(DelayLinks, A65thEntryIsRefusedAndSettersReportUnknownRequests) {
    m_Records.reserve(70);
    for (uint32_t id = 1; id <= 64; ++id) {
        ASSERT_EQ(m_Queue->RequestDelayLink(Entry(id), 10, -1), 0);
    }
    EXPECT_EQ(m_Queue->RequestDelayLink(Entry(65), 10, -1), -1);
    EXPECT_EQ(m_Queue->SetProgVolume(65, 0.5f), -1);
    EXPECT_EQ(m_Queue->SetProgVolume(64, 0.5f), 0);
    // Requests 1 to 64 fill slots 0 to 63 in order, so request 64 is in slot 63.
    EXPECT_EQ(m_Queue->GetParam(63).sProgParam.fVolume, 0.5f);
}

}  // namespace
