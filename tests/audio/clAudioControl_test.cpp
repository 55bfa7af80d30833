// The sound control, its banks, the engine model and the game's sound calls over the sample
// sounds and the offline mixer.
#include "audio/SNDInterface.h"
#include "audio/clAudioControl.h"
#include "audio/clAudioDataManage.h"
#include "datagen/SoundSamples.h"
#include "support/OfflineSoundFront.h"
#include "zvSound2/common/CzvSound2System.h"
#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2Common.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using nsAudio::clAudio;
using nsAudio::clAudioControl;
using nsAudio::clAudioDataManage;

// Checks the sound calls by reading back what they leave behind: the work tables of
// clAudioDataManage, the program volume and pitch of a voice, and the parameters of the channel
// that carries it. A started sound's request id is kept in its work slot, and comparing ids tells
// a restarted voice from one that plays on. Loop and engine levels wait in the tables until a
// frame's update() passes them to the voice, so tests run frames before reading them. Two plain
// tests check the curve and pitch arithmetic without the fixture.
clAudioControl& Control() { return *clAudio::audioControl; }

// The voice channel of a request id; null when no channel carries it.
ZVS_SOUND2_VOICE_CH_PARAM const* ChannelOf(uint32_t id) {
    for (int32_t ch = 0; ch < zvSound2VoiceGetChNum(); ++ch) {
        // A refused start returns id 0, so 0 must not match a channel; without the guard a failed
        // play could look like a running voice.
        if (id != 0 && _zvSound2GetRequestId(ch) == id) return _zvSound2GetCzvSound2System()->m_pVoiceCh->Ch(ch);
    }
    return nullptr;
}

class SoundControl : public ::testing::Test {
protected:
    // The fixture's members are constructed before SetUp runs, so the sound front is expected to
    // be up already.
    void SetUp() override { ASSERT_TRUE(clAudio::getInstance()->isStarted()); }
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // The sound system steps before the front's update(), so update() sees voices that
            // ended in this step. Levels it sets are read back through the voice's request id.
            zvSound2Main(16);
            clAudio::getInstance()->update();
        }
    }
    OfflineSoundFront m_front;
};

TEST(EngineCurve, LevelsAndFrequenciesFollowTheFivePointCurve) {
    // A curve lists fade-in start, fade-in end, pitch base, fade-out start and fade-out end, in
    // rpm. For 6000 rpm on the first curve the fade-in is (6000 - 4500) / (6750 - 4500) = 2/3, and
    // 2/3 of 5000 is the level 3333. For 3000 rpm on the third, (3715 - 3000) / (3715 - 2741) =
    // 0.734 gives 3670.
    struct stCase {
        nsAudio::engine_table curve;
        long rpm;
        long volume;
        long frequency;
    };
    stCase const cases[] = {
        {{4500, 6750, 5967, 9000, 9000}, 6000, 4467, 22207},  // fade-in: level 3333
        {{4500, 6750, 5967, 9000, 9000}, 4000, 0, 22050},     // below the fade-in: silent, recorded pitch
        {{0, 2274, 4528, 2741, 3715}, 3000, 4588, 0},         // fade-out: level 3670
        {{0, 2274, 4528, 2741, 3715}, 3716, 0, 22050},        // beyond: silent
        {{0, 0, 3778, 5341, 6315}, 0, 5000, 0},               // no fade-in: full at once
        {{2500, 2500, 3000, 3000, 3000}, 3000, 5000, 22050},  // no fade-in, no fade-out
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.rpm);
        long volume = -1;
        long frequency = -1;
        nsAudio::engine_calc(&c.curve, c.rpm, 22050, volume, frequency);
        EXPECT_NEAR(volume, c.volume, 1);
        // A frequency of 0 in the table means no fixed number is listed; the formula below still
        // checks that case, as its volume is not 0.
        if (c.frequency != 0) {
            EXPECT_NEAR(frequency, c.frequency, 1);
        }
        long const expected = static_cast<long>(std::pow(2.0f, (c.rpm - c.curve.pitchBase) * 0.00031201247f) * 22050.0f);
        // A silent layer reports the recorded rate instead of a pitch from the curve, so the
        // formula holds only where something is heard. At 6000 rpm with base 5967 it gives 2^(33 *
        // 0.000312) * 22050, cut to 22207.
        if (volume != 0) {
            EXPECT_EQ(frequency, expected) << "one octave per 3205 rpm";
        }
    }
    // The ends of the range stay fixed: full volume remains full and silence remains silent.
    EXPECT_EQ(nsAudio::volume_adjust(5000), 5000);
    EXPECT_EQ(nsAudio::volume_adjust(0), 0);
}

TEST(PitchRule, OffsetsBecomeCentsOnTheBaseFrequencyWithinTheLimits) {
    // The result is 1200 * log2((base + offset) / base). An offset of 22050 doubles the base and
    // gives one octave, 1200 cents; -11025 halves it and gives -1200. The offset 200000 would
    // total 222050 Hz, so the limit applies and about 3634 cents come out.
    EXPECT_EQ(clAudioControl::PitchOf(22050, 0), 0);
    EXPECT_EQ(clAudioControl::PitchOf(22050, 22050), 1200);
    EXPECT_EQ(clAudioControl::PitchOf(22050, 200000),
              static_cast<int>(std::log2(180000.0 / 22050.0) * 1200.0)) << "clamped to 180000 Hz";
    EXPECT_EQ(clAudioControl::PitchOf(22050, -11025), -1200);
    EXPECT_EQ(clAudioControl::PitchOf(22050, -30000), clAudioControl::PitchOf(22050, -22049))
        << "a total of 0 Hz or less is taken as 1 Hz";
    EXPECT_EQ(clAudioControl::LimitVolume(1.5f), 1.0f);
    EXPECT_EQ(clAudioControl::LimitVolume(-0.5f), 0.0f);
}

TEST_F(SoundControl, OneshotsArePlainOrPositionedByTheirRowAndRefusedOutsideTheTable) {
    uint32_t const plain = nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(2));
    uint32_t const positioned = nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(92));
    ASSERT_NE(ChannelOf(plain), nullptr);
    ASSERT_NE(ChannelOf(positioned), nullptr);
    EXPECT_EQ(ChannelOf(plain)->bFlag3d, 0);
    EXPECT_EQ(ChannelOf(positioned)->bFlag3d, 1);
    // Both ends are tried: 217 and -1 must be turned away with id 0 before they can index the
    // table.
    EXPECT_EQ(nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(217)), 0u);
    EXPECT_EQ(nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(-1), 1.0f, 0), 0u);
    EXPECT_FALSE(nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(217)));

    // A second start gets a new voice; only the newest is stopped.
    uint32_t const again = nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(2));
    // One work slot serves each oneshot type, so this start overwrites the id of the first voice,
    // which from here on is known only through plain.
    EXPECT_NE(again, plain);
    EXPECT_EQ(nsAudio::SNDOneshotStop(static_cast<nsAudio::emOneshotType>(2)), 0) << "the key-off's result";
    // The slot is cleared at the key-off itself, while the voice still needs the frames below to
    // end.
    EXPECT_EQ(clAudioDataManage::ms_workOneshot[2].id, 0u);
    Frames(3);
    EXPECT_NE(zvSound2VoiceIsPlaying(plain), 0) << "the older voice plays on";
    EXPECT_FALSE(nsAudio::SNDOneshotIsPlaying(static_cast<nsAudio::emOneshotType>(2)));
    EXPECT_EQ(nsAudio::SNDOneshotStop(static_cast<nsAudio::emOneshotType>(2)), 0) << "nothing left to stop";
    EXPECT_NE(zvSound2VoiceIsPlaying(plain), 0) << "and the older voice is not touched";
}

TEST_F(SoundControl, AFrequencyOffsetPitchesTheOneshot) {
    uint32_t const id = nsAudio::SNDOneshotPlay(static_cast<nsAudio::emOneshotType>(5), 1.0f, 22050);
    int32_t cents = 0;
    // The offset equals the recorded rate of 22050, so the pitch doubles, as in PitchOf(22050,
    // 22050).
    ASSERT_EQ(zvSound2GetProgPitch(id, &cents), 0);
    EXPECT_EQ(cents, 1200);
}

TEST_F(SoundControl, ALoopIsSilentUntilTheNextFrameThenFollowsItsFactorAndOffset) {
    nsAudio::SNDLoopInitialize(0, 0, 0);
    nsAudio::SNDPlayBrake();
    uint32_t const id = clAudioDataManage::ms_workLoop[nsAudio::CAR_SOUND_BRAKE].id;
    ASSERT_NE(id, 0u);
    float volume = -1.0f;
    // A loop's voice starts at program volume 0, so nothing is heard at a stale level before the
    // first update sets the real one.
    ASSERT_EQ(zvSound2GetProgVolume(id, &volume), 0);
    EXPECT_EQ(volume, 0.0f);
    // These two calls only store the factor and the offset for the loop; the frame that follows
    // brings them to the voice.
    nsAudio::SNDVolumeBrake(0.5f);
    nsAudio::SNDFrequencyBrake(22050);
    Frames(1);
    ASSERT_EQ(zvSound2GetProgVolume(id, &volume), 0);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    int32_t cents = 0;
    ASSERT_EQ(zvSound2GetProgPitch(id, &cents), 0);
    EXPECT_EQ(cents, 1200);
}

TEST_F(SoundControl, RoadAndNitroCallsReachTheirLoopsAndOtherTypesAreRefused) {
    nsAudio::SNDLoopInitialize(0, 0, 0);
    nsAudio::SNDPlayRoad(nsAudio::ROAD_IRON_PLATE);
    EXPECT_TRUE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_ROAD_IRON_PLATE));
    nsAudio::SNDPlayNitro(nsAudio::NITRO_4);
    // The nitro types and the loop constants are numbered differently: NITRO_4 drives
    // CAR_SOUND_NITRO5.
    EXPECT_TRUE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_NITRO5));
    EXPECT_EQ(nsAudio::SNDStopNitro(nsAudio::NITRO_4), 0) << "the key-off's result";
    Frames(3);
    EXPECT_FALSE(nsAudio::SNDLoopIsPlaying(nsAudio::CAR_SOUND_NITRO5));

    nsAudio::SNDPlayRoad(nsAudio::ROAD_NONE);
    nsAudio::SNDPlayNitro(static_cast<nsAudio::emNitroType>(5));
    EXPECT_FALSE(nsAudio::SNDVolumeRoad(static_cast<nsAudio::emRoadType>(-1), 1.0f));
    EXPECT_FALSE(nsAudio::SNDFrequencyNitro(static_cast<nsAudio::emNitroType>(9), 100));
    EXPECT_EQ(nsAudio::SNDStopRoad(nsAudio::ROAD_NONE), 0);
    // The iron plate loop was started above and not stopped, so it is left out; a refused call
    // that had reached some other loop would show up here.
    for (int loop = 0; loop < nsAudio::clAudioManage::LOOP_NUM; ++loop) {
        if (loop != nsAudio::CAR_SOUND_ROAD_IRON_PLATE) {
            EXPECT_FALSE(Control().LoopSndStatus(loop)) << loop;
        }
    }
    // Going straight to the control bypasses the road and nitro mapping, so it must refuse a bad
    // index on its own.
    Control().LoopSndStart(18);
    Control().LoopSndStart(-1);
    EXPECT_FALSE(Control().LoopSndStatus(18));
}

TEST_F(SoundControl, TheCommonLoopFactorReachesTheCarLoopsButNotNitroOrRoad) {
    nsAudio::SNDLoopSetVolPer(0.5f);
    for (int loop = 0; loop < nsAudio::clAudioManage::LOOP_NUM; ++loop) {
        // Loops 0 to 8 take the common factor; those from 9 up keep their own factor of 1.
        EXPECT_FLOAT_EQ(Control().getLoopVolPer(static_cast<unsigned char>(loop)), loop <= 8 ? 0.5f : 1.0f) << loop;
    }
}

TEST_F(SoundControl, TheReverbSwitchRestartsOnlyThePlayingLoopsFromTheReverbBank) {
    nsAudio::SNDLoopInitialize(0, 0, 0);
    nsAudio::SNDPlayTurbin();
    nsAudio::SNDPlayWheelSpin();
    // Taken before the switch, because a restart puts a new id in the same slot and the old one
    // would be lost.
    uint32_t const turbine = clAudioDataManage::ms_workLoop[1].id;
    uint32_t const spin = clAudioDataManage::ms_workLoop[5].id;
    nsAudio::SNDEnvReverbSwitch(true);
    EXPECT_TRUE(Control().isReverb());
    EXPECT_NE(clAudioDataManage::ms_workLoop[1].id, turbine);
    EXPECT_NE(clAudioDataManage::ms_workLoop[5].id, spin);
    EXPECT_EQ(clAudioDataManage::ms_workLoop[2].id, 0u) << "silent loops stay silent";
    // Starts at -1 so that a lookup that writes nothing cannot pass for the reverb bank.
    int32_t bank = -1;
    ASSERT_NE(ChannelOf(clAudioDataManage::ms_workLoop[1].id), nullptr);
    zvSound2BankGetID(ChannelOf(clAudioDataManage::ms_workLoop[1].id)->nBankHandle, &bank);
    EXPECT_EQ(bank, nsDataGen::SOUND_BANK_LOOP_REVERB);
}

TEST_F(SoundControl, OtherSoundsPlayTheirOneToneWhereTheirSlotIs) {
    nsAudio::SNDOtherInitialize();
    EXPECT_EQ(Control().getOtherFrequency(0), 22050) << "an octave up unless set";
    // Set before the start, because the voice's emitter takes its position from the slot when the
    // sound is played.
    nsAudio::SNDOtherSetPos(nsAudio::OTHER_3, 4.0f, 0.0f, -2.0f);
    nsAudio::SNDOtherPlay(nsAudio::OTHER_3);
    ZVS_SOUND2_VOICE_CH_PARAM const* const ch = ChannelOf(clAudioDataManage::ms_workOther[3].id);
    ASSERT_NE(ch, nullptr);
    EXPECT_FLOAT_EQ(ch->sEmitter.vPosition.x, 4.0f);
    EXPECT_FLOAT_EQ(ch->sEmitter.vPosition.z, -2.0f);
    Control().OtherSndStart(8);
    EXPECT_FALSE(Control().OtherSndStatus(8));
}

TEST_F(SoundControl, CarKindsLoadTheirEngineSetAndUnknownKindsLoadNothing) {
    EXPECT_EQ(clAudio::getInstance()->initializeEngine(0, 7, 0), 1);
    // Car kind 7 maps to engine set 5, so both the curve pointer and the bank id below must point
    // to set 5.
    EXPECT_EQ(clAudioDataManage::ms_workPlayer[0].engineCurves, clAudioDataManage::GetEngineDescPtr(5, 0));
    int32_t id = -1;
    zvSound2BankGetID(Control().engineBank().handle(), &id);
    EXPECT_EQ(id, nsDataGen::SOUND_BANK_ENGINE + 5);
    // 9 is the answer for a car kind without an engine set, where a successful load answers 1.
    EXPECT_EQ(clAudio::getInstance()->initializeEngine(0, 12, 0), 9);
    EXPECT_EQ(nsAudio::getEngineType(8), 4);
    EXPECT_EQ(nsAudio::getEngineType(9), -1);
    // Slots run from 0 to 7 and sets from 0 to 5; each call breaks one limit and keeps the other
    // argument valid.
    EXPECT_EQ(Control().EngSndLoad(8, 0), 0) << "slot above 7";
    EXPECT_EQ(Control().EngSndLoad(0, 6), 0) << "set above 5";
    Control().EngSndEnd(9);
    EXPECT_FALSE(Control().engineBank().isLoaded()) << "freed although the slot is refused";
}

TEST_F(SoundControl, EngineLayersGetTheirCurveLevelAndTheMufflerFollowsAcceleratorAndGears) {
    ASSERT_EQ(nsAudio::SNDEngineInitialize(0, 0, 0), 1);
    ASSERT_EQ(nsAudio::SNDEnginePlay(0), 1);
    // A reference into the live work table, so later checks see each change without fetching it
    // again.
    nsAudio::engine_player const& p = clAudioDataManage::ms_workPlayer[0];
    nsAudio::SNDEngineSetRpm(0, 6000);
    Frames(1);
    // Engine layer 0 (4500 6750 5967 9000 9000) at 6000 rpm, factor 1.
    EXPECT_EQ(Control().getEngineVol(0), 4467);
    float dB = 0.0f;
    ASSERT_EQ(zvSound2GetProgDecibel(p.voice[0], &dB), 0);
    // 0.0002 is 1/5000, which makes a volume of 5000 equal 0 dB. Here 4467 * 0.0002 = 0.8934, or
    // about -0.98 dB.
    EXPECT_NEAR(dB, 20.0f * std::log10(4467 * 0.0002f), 0.01f);
    EXPECT_FLOAT_EQ(p.mufflerLevel, 1000.0f) << "a fifth of the curve after the start";

    nsAudio::SNDEngineAccelOn(0);
    // The climb goes on from the 1000 already reached, by 1000 a frame, and the repeated 5000
    // shows that it stops at the top.
    float const climb[] = {2000, 3000, 4000, 5000, 5000};
    for (float const level : climb) {
        Frames(1);
        EXPECT_FLOAT_EQ(p.mufflerLevel, level);
    }
    // Shifting up drops the level to 0 at once, and it then rises by 400 a frame instead of 1000.
    // Shifting down jumps to 5000 and falls by 8 in the first frame.
    nsAudio::SNDEngineShiftUp(0);
    EXPECT_FLOAT_EQ(p.mufflerLevel, 0.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(p.mufflerLevel, 400.0f);
    nsAudio::SNDEngineAccelOff(0);
    Frames(20);
    nsAudio::SNDEngineShiftDown(0);
    EXPECT_FLOAT_EQ(p.mufflerLevel, 5000.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(p.mufflerLevel, 4992.0f);

    nsAudio::SNDEngineSetVolPer(0, 0.0f);
    Frames(1);
    ASSERT_EQ(zvSound2GetProgDecibel(p.voice[0], &dB), 0);
    // A factor of 0 has no finite logarithm, so the library's own decibel value for silence is
    // expected.
    EXPECT_FLOAT_EQ(dB, zvSound2GetVolZeroDecibel());
    nsAudio::SNDEngineSetVolPer(0, 1.0f);
    // 7000 rpm lies between the end of the fade-in at 6750 and the start of the fade-out at 9000,
    // so the volume is 5000 and the level 0 dB.
    nsAudio::SNDEngineSetRpm(0, 7000);  // engine layer 0 at full volume
    Frames(1);
    ASSERT_EQ(zvSound2GetProgDecibel(p.voice[0], &dB), 0);
    EXPECT_FLOAT_EQ(dB, 0.0f);
}

TEST_F(SoundControl, TheEngineReverbSwitchRestartsTheLayersAndKeepsTheAccelerator) {
    ASSERT_EQ(nsAudio::SNDEngineInitialize(0, 1, 0), 1);
    nsAudio::SNDEnginePlay(0);
    nsAudio::SNDEngineAccelOn(0);
    nsAudio::engine_player const& p = clAudioDataManage::ms_workPlayer[0];
    uint32_t const before = p.voice[0];
    clAudio::getInstance()->switchReverb(true, 0);
    EXPECT_NE(p.voice[0], before);
    EXPECT_TRUE(p.accel);
    // The restart must carry over the muffler's target along with the accelerator flag, or the
    // engine would sound as if the pedal had been released.
    EXPECT_FLOAT_EQ(p.mufflerTarget, 5000.0f);
    int32_t bank = -1;
    ASSERT_NE(ChannelOf(p.voice[0]), nullptr);
    zvSound2BankGetID(ChannelOf(p.voice[0])->nBankHandle, &bank);
    EXPECT_EQ(bank, nsDataGen::SOUND_BANK_ENGINE_REVERB + 1);
    EXPECT_EQ(nsAudio::SNDEngineGetAccelState(0), 1);
    nsAudio::SNDEngineAccelOff(0);
    EXPECT_EQ(nsAudio::SNDGetAccelState(0), 1) << "answers 1 whatever the accelerator";
}

TEST_F(SoundControl, MovingEngineSlotZeroMovesTheCarLoopsToo) {
    // Slot 3 is moved first: once slot 0 has moved, the loops no longer stand at the origin and
    // this check could not tell the slots apart.
    nsAudio::SNDEngineSetPos(3, clVector3f(1, 2, 3));
    EXPECT_FLOAT_EQ(nsAudio::clAudioManage::ms_Loop[0].pos.x, 0.0f);
    nsAudio::SNDEngineSetPos(0, clVector3f(4, 5, 6));
    for (auto const& loop : nsAudio::clAudioManage::ms_Loop) EXPECT_FLOAT_EQ(loop.pos.z, 6.0f);
    EXPECT_FLOAT_EQ(nsAudio::clAudioManage::ms_Engine[3].pos.y, 2.0f);
}

TEST_F(SoundControl, ANewStartForgetsTheVoicesOfTheEarlierOne) {
    ASSERT_NE(nsAudio::SNDOneshotPlay(nsAudio::ONESHOT_CREDIT), 0u);
    // The work tables are static and outlive the clAudio object. The ids planted here stand for
    // voices of the old system, which a new one could give to unrelated sounds if they were kept.
    clAudioDataManage::ms_workLoop[4].id = 7;
    clAudioDataManage::ms_workPlayer[2].voice[5] = 9;
    clAudio::destroyInstance();
    new clAudio(SoundSampleRoot());
    ASSERT_TRUE(clAudio::getInstance()->isStarted());
    EXPECT_EQ(clAudioDataManage::ms_workOneshot[nsAudio::ONESHOT_CREDIT].id, 0u);
    EXPECT_EQ(clAudioDataManage::ms_workLoop[4].id, 0u);
    EXPECT_EQ(clAudioDataManage::ms_workPlayer[2].voice[5], 0u);
}

TEST_F(SoundControl, ABankThatCannotBeReadOrRegisteredIsNotKept) {
    nsAudio::clAudioBank bank;
    ASSERT_EQ(bank.LoadBank(SoundSampleRoot() + "/data/sound/sample/OTHER.zvb"), 1);
    EXPECT_TRUE(bank.isLoaded());
    // LoadBank answers 1 for a loaded bank and 0 for a failure. The earlier bank is not restored
    // after a failure, so a caller must check the result.
    EXPECT_EQ(bank.LoadBank(SoundSampleRoot() + "/data/sound/sample/NONE.zvb"), 0);
    EXPECT_FALSE(bank.isLoaded()) << "the bank held before is freed first";
    // This file lies in the sample tree beside the banks, so the load has to fail on the contents
    // and not on a missing path.
    EXPECT_EQ(bank.LoadBank(SoundSampleRoot() + "/data/sound/sample/config.bin"), 0) << "not a bank";
    EXPECT_FALSE(bank.isLoaded());
    // Freeing a bank object that holds nothing is allowed and answers 0.
    EXPECT_EQ(bank.FreeBank(), 0);
}

}  // namespace
