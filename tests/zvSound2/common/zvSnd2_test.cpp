/*
 * Checks voice groups that play bank tones through the mixer core, and the descriptor table and
 * memory budget beneath them. A bank supplies a block number for each tone, SetVoice binds that
 * block to a group, Play starts it, and the test drives time itself by rendering periods and
 * calling Tick. Results are read from the mixed frames and from the state of the group and the
 * core voice. Two plain tests need no running layer: one builds a header, the other fills a memory
 * manager of its own.
 */
#include "zvSound2/common/CzvSound2BankMgr.h"
#include "zvSound2/common/zvSnd2.h"
#include "zvSound2/common/zvSound2Error.h"
#include "xarnCore/xarnCore.h"
#include "toolkit/SoundBankWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using nsToolkit::stZvbBank;
using nsToolkit::stZvbTone;

// A tone of constant samples at 48 kHz, so that one output frame is one wave frame.
stZvbTone ConstantTone(uint16_t channels, uint32_t frames, int16_t value) {
    // Widening frames before the multiplication keeps the sample count from wrapping in 32 bits.
    stZvbTone tone;
    tone.fmt = nsToolkit::PcmFormatRecord(channels, 48000);
    tone.wave = nsToolkit::BigEndianPcm(std::vector<int16_t>(static_cast<size_t>(frames) * channels, value));
    return tone;
}

// The layer over the core without its device, with a bank whose tones the groups play:
// tone 0 stereo, 10000 frames (40000 bytes); tone 1 mono, 300 frames; tone 2 without a format record.
class VoiceGroups : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer comes first because the bank manager is given the address of the layer's
        // memory manager; TearDown ends them in the opposite order for the same reason.
        ASSERT_EQ(m_Layer->Initialize(nullptr, true), 1);
        ASSERT_EQ(m_Banks->Init(&m_Layer->GetGlobal().MemMgr), ZVD_SOUND2_OK);
        stZvbBank bank;
        bank.tones = {ConstantTone(2, 10000, 8192), ConstantTone(1, 300, 16384), ConstantTone(1, 300, 16384)};
        bank.tones[2].fmt.clear();
        m_Image = nsToolkit::WriteZvb(bank);
        ASSERT_EQ(m_Banks->Register(&m_Image[0], m_Image.size(), &m_Handle), ZVD_SOUND2_OK);
    }
    void TearDown() override {
        m_Banks->End();
        m_Layer->Release();
    }
    uint32_t Block(int tone) const { return static_cast<uint32_t>(m_Banks->GetMemHandle(m_Handle, tone)); }
    zvSnd2VG& Group(int n) { return *m_Layer->GetGlobal().VGMgr.GetVG(n); }
    static std::vector<float> Render() {
        xarnCoreRenderPeriod();
        float const* const master = xarnCoreGetMasterBuffer();
        return std::vector<float>(master, master + XARN_PERIOD_FLOATS);
    }

    std::unique_ptr<zvSnd2> m_Layer = std::make_unique<zvSnd2>();
    std::unique_ptr<CzvSound2BankMgr> m_Banks = std::make_unique<CzvSound2BankMgr>();
    // Held by the fixture so that the registered image stays in place until the banks end.
    std::string m_Image;
    int32_t m_Handle = -1;
};

TEST_F(VoiceGroups, StereoWavePlaysItsFramesOnTheGivenSpeakers) {
    zvSnd2VG& vg = Group(0);
    ASSERT_EQ(vg.SetVoice(1, Block(0), false, 0, 0), 0);
    // One row of six speaker gains per wave channel. The sample 8192 is 0.25 of full scale, so Rs
    // reads 0.25 with the gain limited to 1 and would read 0.5 with a gain of 2.
    float const matrix[12] = {1, 0, 0, 0, 0, 0,   // wave channel 0 to L
                              0, 0, 0, 0, 0, 2};  // wave channel 1 to Rs (limited to 1)
    ASSERT_EQ(vg.SetSpeakerVolChNum(matrix, 6, 2), 0);
    ASSERT_EQ(vg.Play(), 0);
    std::vector<float> const first = Render();
    // A frame is 8 floats and a period 256 frames, so this index is the start of the last frame.
    EXPECT_NEAR(first[256 * 8 - 8 + 0], 0.25f, 1e-3f);  // L
    EXPECT_NEAR(first[256 * 8 - 8 + 5], 0.25f, 1e-3f);  // Rs
    EXPECT_EQ(first[256 * 8 - 8 + 1], 0.0f);
    // 10000 frames: 39 whole periods and a part; the voice ends in the 40th.
    for (int period = 2; period <= 39; ++period) {
        // 39 periods use 39 * 256 = 9984 frames, which leaves 16 for the last one.
        Render();
    }
    EXPECT_TRUE(vg.IsPlay());
    Render();
    EXPECT_FALSE(vg.IsPlay());
}

TEST_F(VoiceGroups, EndedVoiceGoesBackToTheCoreWithinTwoTicks) {
    zvSnd2VG& vg = Group(3);
    ASSERT_EQ(vg.SetVoice(1, Block(1), false, 0, 0), 0);
    ASSERT_EQ(vg.Play(), 0);
    int32_t const voice = vg.GetVoiceNumber();
    // Voice numbers can be used again, so the unique ID is kept to ask about this very voice once
    // the group has let go of it.
    uint32_t const id = xarnCoreVoiceGetUniqueID(voice);
    Render();
    Render();  // 300 frames: done
    // The first tick after the end only marks the voice for release and the group still holds it;
    // the second tick, one period later, drops it. From then on calls such as Play return -2.
    m_Layer->GetGlobal().Tick(16.0f);
    EXPECT_TRUE(vg.IsReleasePending());
    EXPECT_TRUE(vg.IsHandlingVoice());
    Render();
    m_Layer->GetGlobal().Tick(16.0f);
    EXPECT_FALSE(vg.IsHandlingVoice());
    EXPECT_EQ(vg.GetVoiceNumber(), -1);
    EXPECT_TRUE(xarnCoreVoiceIsReleased(voice, id));
    EXPECT_EQ(vg.Play(), -2);
}

TEST_F(VoiceGroups, VoiceNotPlayedIsLostAtTheNextTick) {
    zvSnd2VG& vg = Group(1);
    ASSERT_EQ(vg.SetVoice(1, Block(1), false, 0, 0), 0);
    // SetVoice and Play must therefore happen between the same two ticks.
    m_Layer->GetGlobal().Tick(16.0f);
    EXPECT_TRUE(vg.IsReleasePending());
}

TEST_F(VoiceGroups, SetVoiceRefusesWhatItCannotPlay) {
    zvSnd2VG& vg = Group(2);
    EXPECT_EQ(vg.SetVoice(3, Block(1), false, 0, 0), -3);
    EXPECT_FALSE(vg.IsHandlingVoice());
    EXPECT_EQ(vg.SetVoice(1, 4096, false, 0, 0), -1);
    // Each refusal must leave the group empty, which is why the calls below answer -2 for a
    // missing voice.
    EXPECT_EQ(vg.SetVoice(1, Block(2), false, 0, 0), -1);  // no format record to read
    EXPECT_FALSE(vg.IsHandlingVoice());
    EXPECT_EQ(vg.Stop(), -2);
    EXPECT_EQ(vg.Pause(), -2);
    EXPECT_EQ(vg.SetVolume(0.5f), -2);
    EXPECT_EQ(vg.SetPitch(100.0f), -2);
    // A new voice replaces the held one at once.
    ASSERT_EQ(vg.SetVoice(1, Block(1), false, 0, 0), 0);
    int32_t const first = vg.GetVoiceNumber();
    uint32_t const firstID = xarnCoreVoiceGetUniqueID(first);
    ASSERT_EQ(vg.SetVoice(1, Block(0), false, 0, 0), 0);
    EXPECT_GE(vg.GetVoiceNumber(), 0);
    // No Tick is called here: one rendered period is enough for the replaced voice to be released,
    // unlike a voice that ends by itself.
    Render();
    EXPECT_TRUE(xarnCoreVoiceIsReleased(first, firstID));  // the old one went back to the core
}

TEST_F(VoiceGroups, VolumePitchAndPauseFollowTheirRules) {
    zvSnd2VG& vg = Group(4);
    ASSERT_EQ(vg.SetVoice(1, Block(0), false, 0, 0), 0);
    // Volumes out of range are limited, not refused: the call returns 0 and 1.5 becomes 1. NaN
    // becomes 0, so it cannot reach the mixer as a gain.
    ASSERT_EQ(vg.SetVolume(1.5f), 0);
    EXPECT_FLOAT_EQ(vg.GetVolume(), 1.0f);
    ASSERT_EQ(vg.SetVolume(-0.5f), 0);
    EXPECT_FLOAT_EQ(xarnCoreVoiceGetVolume(vg.GetVoiceNumber()), 0.0f);
    ASSERT_EQ(vg.SetVolume(std::nanf("")), 0);
    EXPECT_FLOAT_EQ(vg.GetVolume(), 0.0f);
    // Pitch is given in cents and turned into a rate of 2^(cents / 1200), so an octave up doubles
    // it and an octave down halves it.
    ASSERT_EQ(vg.SetPitch(1200.0f), 0);
    EXPECT_FLOAT_EQ(vg.GetPitchRate(), 2.0f);
    ASSERT_EQ(vg.SetPitch(-1200.0f), 0);
    EXPECT_FLOAT_EQ(vg.GetPitchRate(), 0.5f);
    ASSERT_EQ(vg.Play(), 0);
    EXPECT_EQ(vg.Pause(), 0);
    // Pausing twice or resuming twice returns -1, which tells a wrong state from the -2 of a group
    // without a voice.
    EXPECT_EQ(vg.Pause(), -1);
    EXPECT_EQ(vg.Resume(), 0);
    EXPECT_EQ(vg.Resume(), -1);
    EXPECT_EQ(vg.SetFxBus(-1), -1);
    EXPECT_EQ(vg.SetLoopCount(2), -1);
}

TEST(VagHeader, TurnsLoopBytesIntoSamples) {
    uint8_t header[64];
    // Every 16 bytes hold 28 samples: 32 bytes become 32 / 16 * 28 = 56 samples and 64 become 112.
    zvSnd2VG::_buildVagHeader(22050, 32, 64, header);
    uint32_t fields[3];
    std::memcpy(fields, header + 16, sizeof fields);
    EXPECT_EQ(std::string(reinterpret_cast<char const*>(header), 4), "VAGp");
    EXPECT_EQ(fields[0], 22050u);
    EXPECT_EQ(fields[1], 56u);
    EXPECT_EQ(fields[2], 112u);
    // 17 * 28 / 16 is 29.75, cut to 29; multiplying after the division would give 28.
    zvSnd2VG::_buildVagHeader(8000, 17, 0, header);
    std::memcpy(fields, header + 16, sizeof fields);
    EXPECT_EQ(fields[1], 29u);  // integer division
    EXPECT_EQ(fields[2], 0u);
}

TEST(WaveDescriptors, TheBudgetAndTheTableHaveTheirLimits) {
    auto mem = std::make_unique<zvSnd2MemMgr>();
    mem->Init(nullptr);
    // Exactly 0x20000000 bytes fit. One more is refused and leaves the total as it was.
    EXPECT_EQ(mem->AddAllocSize(0x20000000), 0x20000000);
    EXPECT_EQ(mem->AddAllocSize(1), -1);
    EXPECT_EQ(mem->GetTotalMem(), 0x20000000);
    EXPECT_EQ(mem->SubtractAllocSize(0x10000000), 0x10000000);
    // Taking away more than is left returns -1 but also sets the total to 0, unlike a refused
    // addition, which changes nothing.
    EXPECT_EQ(mem->SubtractAllocSize(0x10000001), -1);
    EXPECT_EQ(mem->GetTotalMem(), 0);
    EXPECT_EQ(mem->AddAllocSize(-1), -1);

    ZVS_SND2_MEMMGR_ALLOC_INFO info{};
    // Descriptors are handed out in ascending order until the table is full; after that a freed
    // number, here 17, is the one given out next.
    for (int n = 0; n < zvSnd2MemMgr::kMemNum; ++n) {
        ASSERT_EQ(mem->Alloc(&info), n);
    }
    EXPECT_EQ(mem->Alloc(&info), -3);
    mem->Free(17);
    EXPECT_EQ(mem->Alloc(&info), 17);
    EXPECT_EQ(mem->GetMem(4096), nullptr);
}

}  // namespace
