/*
 * Checks how CzvSound2VoiceCh hands out its 192 channels and moves them between states. A
 * ToneRecord supplies priority, group and probability; SetParamGroup or SetParam3D then returns
 * the channel taken or a negative error. When a group or the whole table is full, the new voice
 * must win a channel from an older one, and most tests fill it first to reach that choice.
 * Afterwards ConvertState, the pause calls and the masks change what a channel may do.
 */
#include "zvSound2/common/CzvSound2VoiceCh.h"

#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2Level.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// A tone's record as a bank holds it: 48 bytes of attributes, then the data sheet.
struct ToneRecord {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(ZVD_SOUND2_BANK_VOICE_ATTR_SIZE + ZVD_SOUND2_BANK_DATA_SHEET_SIZE);
    ToneRecord(int32_t prior, int32_t group, int32_t prob = 100) {
        Sheet(offsetof(ZVS_SOUND2_BANK_VOICE_DATA_SHEET, nPrior), prior);
        Sheet(offsetof(ZVS_SOUND2_BANK_VOICE_DATA_SHEET, nVoiceGrp), group);
        Sheet(offsetof(ZVS_SOUND2_BANK_VOICE_DATA_SHEET, nProb), prob);
    }
    // Writes a 32-bit field of the data sheet low byte first; at counts from the start of the
    // sheet, not of the record.
    void Sheet(size_t at, int32_t v) {
        uint8_t* const p = &bytes[ZVD_SOUND2_BANK_VOICE_ATTR_SIZE + at];
        for (int i = 0; i < 4; ++i) {
            p[i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
        }
    }
    uint8_t const* get() const { return bytes.data(); }
};

class VoiceChannels : public ::testing::Test {
protected:
    void SetUp() override {
        // Group 0 may use every channel, groups 1 and 2 two each, and group 3 none. Only group 2
        // has the ahead flag, which makes a full group keep its old voices. Group 4 does not
        // exist, which the limit test uses.
        int32_t const limits[4] = {192, 2, 2, 0};
        int32_t const ahead[4] = {0, 0, 1, 0};
        ASSERT_EQ(m_Ch->SetGroupParam(limits, ahead, 4), ZVD_SOUND2_OK);
    }
    std::unique_ptr<CzvSound2VoiceCh> m_Ch = std::make_unique<CzvSound2VoiceCh>();
};

TEST_F(VoiceChannels, FullGroupGivesItsOldestVoiceToAnEqualPriorityAndRefusesALowerOne) {
    ToneRecord const ten(10, 1);
    ASSERT_EQ(m_Ch->SetParamGroup(5, ten.get(), -1), 0);
    ASSERT_EQ(m_Ch->SetParamGroup(3, ten.get(), -1), 1);
    // Age goes by request number, not by the order of the calls: request 3 came second but counts
    // as the older, so channel 1 is given up. Equal priority is enough to win; 9 against 10 is
    // not.
    EXPECT_EQ(m_Ch->SetParamGroup(9, ten.get(), -1), 1) << "request 3 is older than request 5";
    EXPECT_EQ(m_Ch->GetRequestId(1), 9u);
    EXPECT_EQ(m_Ch->GetRequestId(0), 5u);
    ToneRecord const nine(9, 1);
    EXPECT_EQ(m_Ch->SetParamGroup(10, nine.get(), -1), ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE);
}

TEST_F(VoiceChannels, FullGroupWithAheadFlagRefusesWhateverThePriority) {
    ToneRecord const low(1, 2);
    ToneRecord const high(5000, 2);
    ASSERT_GE(m_Ch->SetParamGroup(1, low.get(), -1), 0);
    ASSERT_GE(m_Ch->SetParamGroup(2, low.get(), -1), 0);
    EXPECT_EQ(m_Ch->SetParamGroup(3, high.get(), -1), ZVD_SOUND2_ERROR_VOICE_PRIOR_OLDVOICE);
}

TEST_F(VoiceChannels, VoiceInReleaseIsTakenFirst) {
    ToneRecord const low(5, 1);
    ToneRecord const high(50, 1);
    ASSERT_EQ(m_Ch->SetParamGroup(1, low.get(), -1), 0);
    ASSERT_EQ(m_Ch->SetParamGroup(2, high.get(), -1), 1);
    // Takes a channel number, not a request. Channel 1 has priority 50 against 5 on channel 0, so
    // only its release state can make it the first choice.
    ASSERT_EQ(m_Ch->OffParam(1), ZVD_SOUND2_OK);
    int32_t state = 0;
    ASSERT_EQ(m_Ch->GetState(1, &state), ZVD_SOUND2_OK);
    EXPECT_EQ(state, CzvSound2VoiceCh::STATE_RELEASE);
    ToneRecord const fifty(50, 1);
    EXPECT_EQ(m_Ch->SetParamGroup(3, fifty.get(), -1), 1) << "the releasing channel, not the lower priority";
}

TEST_F(VoiceChannels, WithEveryChannelUsedTheLowestPriorityOfAnyGroupIsTaken) {
    ToneRecord const normal(100, 0);
    ToneRecord const weak(20, 0);
    for (uint32_t id = 1; id <= 192; ++id) {
        // Free channels are filled from the lowest up, so request id lands on channel id - 1.
        ASSERT_EQ(m_Ch->SetParamGroup(id, (id == 40 || id == 41) ? weak.get() : normal.get(), -1),
                  static_cast<int32_t>(id - 1));
    }
    // Channels 39 and 40 hold the weakest voices; request 40 is the older.
    EXPECT_EQ(m_Ch->SetParamGroup(500, normal.get(), -1), 39);
    // Equal priority and equal request: the lower channel.
    m_Ch->Ch(40)->sVoice.sheet.nPrior = 100;
    // Channel 39 was just retaken at priority 100 and channel 40 raised to it, so priority no
    // longer decides. Request 7 on channels 100 and 101 is older than the 1000 and up elsewhere,
    // which leaves a tie between those two.
    for (int32_t ch = 0; ch < 192; ++ch) {
        m_Ch->Ch(ch)->nReqId = ch == 100 || ch == 101 ? 7 : 1000 + static_cast<uint32_t>(ch);
    }
    EXPECT_EQ(m_Ch->SetParamGroup(600, normal.get(), -1), 100);
    ToneRecord const tooWeak(10, 0);
    EXPECT_EQ(m_Ch->SetParamGroup(700, tooWeak.get(), -1), ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE);
}

TEST_F(VoiceChannels, GroupLimitsAndProbabilities) {
    ToneRecord const zeroGroup(10, 3);
    EXPECT_EQ(m_Ch->SetParamGroup(1, zeroGroup.get(), -1), ZVD_SOUND2_ERROR_VOICE_GROUP_ZERO);
    ToneRecord const noGroup(10, 4);
    EXPECT_EQ(m_Ch->SetParamGroup(1, noGroup.get(), -1), ZVD_SOUND2_ERROR_VOICE_LIMIT_GROUP);
    // A fixed seed makes the draws repeatable, though the counts below hold for any draws: 0 never
    // sounds, and 100 or more always does.
    _zvSound2Srand(1234);
    int sounded[3] = {0, 0, 0};
    int const probs[3] = {0, 100, 150};
    for (int p = 0; p < 3; ++p) {
        ToneRecord const tone(10, 0, probs[p]);
        for (uint32_t id = 1; id <= 50; ++id) {
            int32_t const ch = m_Ch->SetParamGroup(id, tone.get(), -1);
            if (ch >= 0) {
                ++sounded[p];
                m_Ch->OffParamForce(ch);
            } else {
                EXPECT_EQ(ch, ZVD_SOUND2_ERROR_VOICE_PROBABILITY);
            }
        }
    }
    EXPECT_EQ(sounded[0], 0);
    EXPECT_EQ(sounded[1], 50);
    EXPECT_EQ(sounded[2], 50);
}

TEST_F(VoiceChannels, ThreeDFactorScalesPrioritiesBelowOneThousand) {
    int32_t const limits[1] = {1};
    int32_t const ahead[1] = {0};
    ASSERT_EQ(m_Ch->SetGroupParam(limits, ahead, 1), ZVD_SOUND2_OK);
    ToneRecord const five(500, 0);
    ASSERT_EQ(m_Ch->SetParam3D(1, five.get(), -1, 0.5f), 0);
    // The factor for a voice already playing is read from its channel, so the test sets flag and
    // factor there by hand. 500 x 0.5 = 250, which refuses 249 and yields to 250.
    m_Ch->Ch(0)->bFlag3d = 1;
    m_Ch->Ch(0)->s3dParam.fPriority = 0.5f;
    ToneRecord const twoFifty(250, 0);
    ToneRecord const twoFortyNine(249, 0);
    EXPECT_EQ(m_Ch->SetParamGroup(2, twoFortyNine.get(), -1), ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE);
    EXPECT_EQ(m_Ch->SetParamGroup(3, twoFifty.get(), -1), 0) << "500 competes as 250";
    ToneRecord const big(1200, 0);
    // Scaled, this voice would count as 120 and lose to the 250 on the channel; winning shows that
    // 1200 competes in full.
    ASSERT_EQ(m_Ch->SetParam3D(4, big.get(), -1, 0.1f), 0) << "1200 x 0.1 is never taken: 1200 stays";
    m_Ch->Ch(0)->bFlag3d = 1;
    m_Ch->Ch(0)->s3dParam.fPriority = 0.1f;
    ToneRecord const below(1199, 0);
    EXPECT_EQ(m_Ch->SetParamGroup(5, below.get(), -1), ZVD_SOUND2_ERROR_VOICE_NOT_FOUND_SPACE);
}

TEST_F(VoiceChannels, StateMachineOfOneTick) {
    ToneRecord const tone(10, 0);
    int32_t state = 0;
    ASSERT_EQ(m_Ch->SetParamGroup(1, tone.get(), -1), 0);
    // The second argument tells whether the wave is still sounding, the third whether the group
    // still has its voice. A playing channel is freed when the wave ends, but a paused one ignores
    // that and is freed only when the voice is gone.
    m_Ch->ConvertState(0, true, true);
    m_Ch->GetState(0, &state);
    EXPECT_EQ(state, CzvSound2VoiceCh::STATE_PLAY);
    m_Ch->ConvertState(0, false, true);
    m_Ch->GetState(0, &state);
    EXPECT_EQ(state, CzvSound2VoiceCh::STATE_FREE) << "the wave ended";
    // A paused channel whose group lost its voice becomes free.
    ASSERT_EQ(m_Ch->SetParamGroup(2, tone.get(), -1), 0);
    ASSERT_EQ(m_Ch->SetPauseOn(0), ZVD_SOUND2_OK);
    m_Ch->ConvertState(0, false, true);
    m_Ch->GetState(0, &state);
    EXPECT_EQ(state, CzvSound2VoiceCh::STATE_PAUSE);
    m_Ch->ConvertState(0, false, false);
    m_Ch->GetState(0, &state);
    EXPECT_EQ(state, CzvSound2VoiceCh::STATE_FREE);
}

TEST_F(VoiceChannels, MasksReserveChannelsOutsideTheVoices) {
    ToneRecord const tone(10, 0);
    ASSERT_EQ(m_Ch->SetParamGroup(1, tone.get(), -1), 0);
    EXPECT_EQ(m_Ch->SetMask(0), ZVD_SOUND2_NG) << "a playing channel";
    EXPECT_EQ(m_Ch->ResetMask(1), ZVD_SOUND2_NG) << "a free channel";
    int32_t ch = -1;
    // Picks the lowest free channel, here 1 because 0 is playing, and reports it through ch.
    ASSERT_EQ(m_Ch->SetMaskOne(&ch), ZVD_SOUND2_OK);
    EXPECT_EQ(ch, 1);
    EXPECT_EQ(m_Ch->SetParamGroup(2, tone.get(), -1), 2) << "a masked channel is never chosen";
    m_Ch->OffParamForceOnMemory();
    int32_t state = 0;
    m_Ch->GetState(1, &state);
    EXPECT_EQ(state, CzvSound2VoiceCh::STATE_MASK) << "resets keep the mask";
    EXPECT_EQ(m_Ch->ResetMask(1), ZVD_SOUND2_OK);
}

TEST_F(VoiceChannels, RequestPauseOutlivesTheSystemPause) {
    ToneRecord tone(10, 0);
    // Flag 1 makes the tone follow the system pause; without it the system pause would not be
    // expected to stop channel 1.
    tone.Sheet(offsetof(ZVS_SOUND2_BANK_VOICE_DATA_SHEET, nFlag), 1);
    ASSERT_EQ(m_Ch->SetParamGroup(1, tone.get(), -1), 0);
    ASSERT_EQ(m_Ch->SetParamGroup(2, tone.get(), -1), 1);
    m_Ch->ConvertState(0, true, true);
    m_Ch->ConvertState(1, true, true);
    ASSERT_EQ(m_Ch->SetPauseOn(0), ZVD_SOUND2_OK);
    EXPECT_EQ(m_Ch->SetPauseOn(0), ZVD_SOUND2_NG);
    ASSERT_EQ(m_Ch->SetSystemPauseOnAll(), ZVD_SOUND2_OK);
    EXPECT_TRUE(m_Ch->IsPausedCh(1));
    // The two pauses are kept apart: lifting the system pause resumes channel 1, while channel 0
    // stays paused by its own request.
    ASSERT_EQ(m_Ch->SetSystemPauseOffAll(), ZVD_SOUND2_OK);
    EXPECT_TRUE(m_Ch->IsPausedCh(0));
    EXPECT_FALSE(m_Ch->IsPausedCh(1));
    int32_t state = 0;
    m_Ch->GetState(1, &state);
    EXPECT_EQ(state, CzvSound2VoiceCh::STATE_PLAY);
}

}  // namespace
