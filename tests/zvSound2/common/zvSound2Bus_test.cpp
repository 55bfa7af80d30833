/*
 * Feeds small bus graphs and compressor records to the sound library and checks the levels,
 * pitches and error codes that come back. A graph is written to a binary image, loaded into a
 * config object and handed to the bus initialisation; after that the tests talk to free functions
 * that work on bus state shared by the whole process. That is why the fixtures load and initialise
 * again before a test body runs. Time moves only when a test passes milliseconds to the bus or
 * compressor main call, so ramps can be checked tick by tick. The compressor reads an array of
 * input levels and writes its result to a target bus, where the bus getters see it.
 */
#include "zvSound2/common/CzvSound2Comp.h"
#include "zvSound2/common/CzvSound2Config.h"
#include "zvSound2/common/zvSound2Bus.h"
#include "toolkit/SoundConfigWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

using nsToolkit::stSoundConfig;

// A graph of ten buses: 5 -> 8 -> 0 -> end, 2 -> 0, 9 -> 12 (not configured), plus FX bus 0 -> 0 with
// FX type 1 and FX bus 1 -> end.
stSoundConfig Graph() {
    stSoundConfig c;
    c.buses.resize(10);
    // A bus entry holds the next bus, level in dB, pan and pitch, and a next bus of -1 ends the
    // chain. FX bus entries hold the next bus, the level and the FX type, with -1 for no effect.
    c.buses[0] = {-1, -2.0f, 5.0f, 10};
    c.buses[2] = {0, -4.0f, 0.0f, 0};
    c.buses[5] = {8, -3.0f, 10.0f, 100};
    c.buses[8] = {0, -6.0f, -20.0f, -50};
    c.buses[9] = {12, 0.0f, 0.0f, 0};
    c.fxBuses = {{0, -10.0f, 1}, {-1, -12.0f, -1}};
    c.fxPresets = {7, 9};
    return c;
}

class BusGraph : public ::testing::Test {
protected:
    // Takes the same path as real data, from writer to loader to initialisation, so a test can
    // change the graph halfway by calling this again. It returns void because the ASSERT macros
    // need that.
    void Apply(stSoundConfig const& c) {
        std::string const image = nsToolkit::WriteSoundConfig(c);
        ASSERT_EQ(m_Config->SetBinData(image.data(), image.size()), ZVD_SOUND2_OK);
        zvSound2BusSetFxBusNum(3);  // whatever a test set before, start from a known count
        ASSERT_EQ(_zvSoundBusInit(m_Config.get()), ZVD_SOUND2_OK);
    }
    void SetUp() override { Apply(Graph()); }
    // The bus initialisation gets a raw pointer to this object, so it is held for the whole test
    // rather than in a local of Apply.
    std::unique_ptr<CzvSound2Config> m_Config = std::make_unique<CzvSound2Config>();
};

// Bus 5 runs through 8 and 0: -3 - 6 - 2 = -11 dB, pan 10 - 20 + 5 = -5, pitch 100 - 50 + 10 = 60.
// Bus 2 adds its -4 to the -2 of bus 0.
TEST_F(BusGraph, ChainResultsAddUpLevelsPansAndPitches) {
    ZVS_SOUND_BUS_RETURN r;
    ASSERT_EQ(_zvSoundBusExec(5, &r), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(r.fVolume, -3.0f - 6.0f - 2.0f);
    EXPECT_FLOAT_EQ(r.fPan, 10.0f - 20.0f + 5.0f);
    EXPECT_EQ(r.nPitch, 100 - 50 + 10);
    EXPECT_EQ(r.nNumEffect, 0);
    EXPECT_FLOAT_EQ(zvSound2BusGetResultVol(2), -6.0f);
    // FX bus 0 carries its FX type and feeds bus 0.
    ASSERT_EQ(_zvSoundBusExec(64, &r), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(r.fVolume, -12.0f);
    ASSERT_EQ(r.nNumEffect, 1);
    EXPECT_EQ(r.nEffectId[0], 1);
    // In calls that take a plain bus number, FX bus n is addressed as 64 + n, so FX bus 0 reports
    // itself as 64.
    EXPECT_EQ(r.nEffectBus[0], 64);
    EXPECT_EQ(_zvSoundBusGetEffectPreset(1), 9);
    EXPECT_EQ(_zvSoundBusGetEffectPreset(2), -1);  // no such FX type: no record to read
}

// Chain 5 -> 8 -> 0 with the pitches a configuration or a caller may give: a sum beyond the range
// of int is held at the range's end instead of wrapping round to the other sign.
TEST_F(BusGraph, ChainPitchesBeyondTheRangeOfIntAreHeldAtItsEnds) {
    constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
    constexpr int32_t MIN = std::numeric_limits<int32_t>::min();
    struct stCase {
        int32_t bus5, bus8, bus0;
        int32_t sum;
    };
    // The cases cover both ends and two sums that must not be altered: MAX + MIN + 1 is 0, and MAX
    // - 10 + 5 + 5 lands exactly on MAX.
    for (stCase const c : {stCase{MAX, MAX, 10, MAX}, stCase{MAX, 1, 0, MAX}, stCase{MIN, -50, -1, MIN},
                           stCase{MIN, MIN, MIN, MIN}, stCase{MAX, MIN, 1, 0}, stCase{MAX - 10, 5, 5, MAX}}) {
        stSoundConfig g = Graph();
        g.buses[5].pitch = c.bus5;
        g.buses[8].pitch = c.bus8;
        g.buses[0].pitch = c.bus0;
        Apply(g);
        ZVS_SOUND_BUS_RETURN r{};
        ASSERT_EQ(_zvSoundBusExec(5, &r), ZVD_SOUND2_OK);
        EXPECT_EQ(r.nPitch, c.sum) << c.bus5 << " + " << c.bus8 << " + " << c.bus0;
        EXPECT_EQ(zvSound2BusGetResultPitch(5), c.sum);
    }
    // Brings back the configured pitches, since the last case is still loaded. The sum is then 100
    // + MAX + 10, which is held at MAX.
    Apply(Graph());
    ASSERT_EQ(zvSound2BusSetPitch(8, MAX), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2BusGetResultPitch(5), MAX) << "a pitch set at run time is held the same way";
}

TEST_F(BusGraph, ChainThroughAnUnconfiguredBusFails) {
    ZVS_SOUND_BUS_RETURN r{};
    // A marker value: a chain that cannot be resolved must leave the caller's result untouched.
    r.fVolume = 123.0f;
    EXPECT_EQ(_zvSoundBusExec(9, &r), ZVD_SOUND2_ERROR_BUS_INVALID_ID);  // bus 12 is not configured
    EXPECT_FLOAT_EQ(r.fVolume, 123.0f);
    // The getters return a float and have no room for an error code, so a broken chain or unknown
    // bus reads as 0 dB.
    EXPECT_FLOAT_EQ(zvSound2BusGetResultVol(9), 0.0f);
    // Number 10 is the first past the ten configured buses.
    EXPECT_EQ(zvSound2BusSetVol(10, 0.0f), ZVD_SOUND2_ERROR_BUS_INVALID_ID);
    EXPECT_EQ(zvSound2BusSetVol(68, 0.0f), ZVD_SOUND2_ERROR_BUS_INVALID_ID);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(12), 0.0f);
}

// The compressor level of bus 8 lowers the chain from -11 to -15 dB, and muting bus 0 takes off
// another 90. The sum is not cut off at the -90 dB of silence, so -105 is expected.
TEST_F(BusGraph, CompressorAndMuteEnterTheChainLevel) {
    ASSERT_EQ(_zvSound2BusSetCompDecibel(8, -4.0f), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetResultVol(5), -15.0f);
    // The -6 dB of bus 8 plus its compressor's -4; the -2 of bus 0, further down the chain, is not
    // included.
    EXPECT_FLOAT_EQ(_zvSound2BusGetVolForComp(8), -10.0f);
    ASSERT_EQ(zvSound2BusMuteOn(0, 0), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetResultVol(5), -105.0f);
    EXPECT_TRUE(zvSound2BusIsMute(5));   // the chain passes a muted bus
    // FX bus 1 ends its own chain and does not pass the muted bus 0.
    EXPECT_FALSE(zvSound2FxBusIsMute(1));
    // The reset removes both the compressor level and the mute, which brings the chain back to its
    // configured -11 dB.
    ASSERT_EQ(zvSound2BusReset(255), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetResultVol(5), -11.0f);
    EXPECT_FALSE(zvSound2BusIsMute(5));
}

// From 0 to -20 dB in 1000 ms is 0.02 dB per ms. After 62 ticks of 16 ms, 992 ms have passed and
// the level is -19.84; the 63rd tick would overshoot to 1008 ms and is held at the target.
TEST_F(BusGraph, FadeReachesItsTargetExactlyOnTheLastTick) {
    ASSERT_EQ(zvSound2BusSetVol(0, 0.0f), ZVD_SOUND2_OK);
    ASSERT_EQ(zvSound2BusFade(0, -20.0f, 1000), ZVD_SOUND2_OK);
    for (int tick = 0; tick < 62; ++tick) {
        _zvSoundBusMain(16);
    }
    EXPECT_NEAR(zvSound2BusGetVol(0), -19.84f, 1e-3f);
    EXPECT_EQ(_zvSoundBusGetParam(0)->nState, ZVD_SOUND_BUS_STATE_FADE);
    _zvSoundBusMain(16);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(0), -20.0f);
    EXPECT_EQ(_zvSoundBusGetParam(0)->nState, ZVD_SOUND_BUS_STATE_READY);
    // A fade time of 0 sets the level within the call, with no tick needed.
    ASSERT_EQ(zvSound2BusFade(0, -3.0f, 0), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetVol(0), -3.0f);
}

// The mute state is not symmetric: muting off clears it at the call, while muting on sets it only
// once the ramp has ended. Going from -90 to 0 dB in 500 ms is 0.18 dB per ms, so 31 ticks leave
// -0.72 dB and the 32nd ends the ramp.
TEST_F(BusGraph, MuteRampsReachTheirStateAtTheirEnd) {
    ASSERT_EQ(zvSound2BusMuteOn(2, 0), ZVD_SOUND2_OK);
    EXPECT_TRUE(zvSound2BusIsMute(2));
    EXPECT_FLOAT_EQ(_zvSoundBusGetParam(2)->fMuteDecibel, -90.0f);
    ASSERT_EQ(zvSound2BusMuteOff(2, 500), ZVD_SOUND2_OK);
    EXPECT_FALSE(zvSound2BusIsMute(2));  // from the call on
    for (int tick = 0; tick < 31; ++tick) {
        _zvSoundBusMain(16);
    }
    EXPECT_NEAR(_zvSoundBusGetParam(2)->fMuteDecibel, -90.0f + 31 * 16 * 0.18f, 1e-3f);
    _zvSoundBusMain(16);
    EXPECT_FLOAT_EQ(_zvSoundBusGetParam(2)->fMuteDecibel, 0.0f);

    ASSERT_EQ(zvSound2BusMuteOn(2, 100), ZVD_SOUND2_OK);
    _zvSoundBusMain(50);
    EXPECT_FALSE(zvSound2BusIsMute(2));  // still ramping
    EXPECT_FLOAT_EQ(_zvSoundBusGetParam(2)->fMuteDecibel, -45.0f);
    _zvSoundBusMain(50);
    EXPECT_TRUE(zvSound2BusIsMute(2));
}

TEST_F(BusGraph, FxBusFunctionsCheckTheFxBusNumber) {
    // A negative type is accepted as "no effect" and stored as -1, whatever its value.
    EXPECT_EQ(zvSound2FxBusSetFxType(0, -5), ZVD_SOUND2_OK);
    EXPECT_EQ(_zvSoundBusGetParam(64)->nEffectIndex, -1);
    EXPECT_TRUE(_zvSoundBusIsOutFxChange(0));
    EXPECT_FALSE(_zvSoundBusIsOutFxChange(0));  // cleared by reading
    EXPECT_EQ(zvSound2FxBusSetFxType(0, 32), ZVD_SOUND2_ERROR_BUS_INVALID_FXTYPE);
    EXPECT_EQ(zvSound2FxBusSetFxType(0, 2), ZVD_SOUND2_ERROR_BUS_INVALID_FXTYPE);  // no record
    // Bit 16 of the argument is dropped, so 0x10001 selects type 1.
    EXPECT_EQ(zvSound2BusSetFx(0, 0x10001), ZVD_SOUND2_OK);
    EXPECT_EQ(_zvSoundBusGetParam(64)->nEffectIndex, 1);
    EXPECT_EQ(zvSound2FxBusSetFxType(2, 0), ZVD_SOUND2_ERROR_BUS_INVALID_FXBUS_ID);  // not configured

    EXPECT_EQ(zvSound2BusSetFxBusNum(4), ZVD_SOUND2_ERROR_BUS_INVALID_FXBUS_NUM);
    // With the count lowered to 1, FX bus 1 is refused although the graph configures it. The
    // setters and the fade report the FX bus error, the mute call the general bus error.
    ASSERT_EQ(zvSound2BusSetFxBusNum(1), ZVD_SOUND2_OK);
    EXPECT_EQ(zvSound2BusSetFxVol(1, -3.0f), ZVD_SOUND2_ERROR_BUS_INVALID_FXBUS_ID);
    EXPECT_EQ(zvSound2FxBusFade(1, -3.0f, 10), ZVD_SOUND2_ERROR_BUS_INVALID_FXBUS_ID);
    EXPECT_EQ(zvSound2FxBusMuteOn(1, 0), ZVD_SOUND2_ERROR_BUS_INVALID_ID);
    EXPECT_FLOAT_EQ(zvSound2BusGetFxVol(1), 0.0f);
    ASSERT_EQ(zvSound2BusSetFxVol(0, -3.0f), ZVD_SOUND2_OK);
    EXPECT_FLOAT_EQ(zvSound2BusGetFxVol(0), -3.0f);
    EXPECT_FLOAT_EQ(zvSound2FxBusGetResultVol(0), -5.0f);
}

TEST(BusConfiguration, LoopingChainIsRefusedAndTheOldGraphStays) {
    auto config = std::make_unique<CzvSound2Config>();
    stSoundConfig good = Graph();
    std::string const goodImage = nsToolkit::WriteSoundConfig(good);
    ASSERT_EQ(config->SetBinData(goodImage.data(), goodImage.size()), ZVD_SOUND2_OK);
    // The loops are a bus feeding itself, the long way round 0 -> 5 -> 8 -> 0, and the pair 0 -> 2
    // -> 0.
    for (auto loop : {std::vector<std::pair<int, int>>{{0, 0}}, {{0, 5}}, {{0, 2}, {2, 0}}}) {
        stSoundConfig bad = Graph();
        for (auto const& link : loop) {
            bad.buses[link.first].next = link.second;
        }
        std::string const image = nsToolkit::WriteSoundConfig(bad);
        EXPECT_EQ(config->SetBinData(image.data(), image.size()), ZVD_SOUND2_ERROR_BUS_OUTPUT_NAME_ERROR);
        // Bus 0 still ends the chain as in the good image, so a refused load has not overwritten
        // the earlier data.
        EXPECT_EQ(config->GetBusParam()[0].nNextBusNo, -1);
    }
    stSoundConfig fxLoop = Graph();
    fxLoop.fxBuses[0].next = 64;  // the FX bus feeds itself
    std::string const image = nsToolkit::WriteSoundConfig(fxLoop);
    EXPECT_EQ(config->SetBinData(image.data(), image.size()), ZVD_SOUND2_ERROR_BUS_OUTPUT_NAME_ERROR);
}

// The compressor: bus 1 is the input, bus 0 the target.
class Compressor : public ::testing::Test {
protected:
    void SetUp() override {
        stSoundConfig c;
        c.buses.resize(4);
        std::string const image = nsToolkit::WriteSoundConfig(c);
        ASSERT_EQ(m_Config->SetBinData(image.data(), image.size()), ZVD_SOUND2_OK);
        ASSERT_EQ(_zvSoundBusInit(m_Config.get()), ZVD_SOUND2_OK);
        // The array has no initial values, and -90 dB keeps the inputs below the -20 dB thresholds
        // until a test raises one.
        for (float& level : m_Levels) {
            level = -90.0f;
        }
    }
    // Attack and release are given in seconds, while the compressor's main call takes
    // milliseconds.
    static ZVS_SOUND2_CONFIG_COMP_PARAM Record(int input, int target, float threshold, float attack, float release,
                                               float gain) {
        return ZVS_SOUND2_CONFIG_COMP_PARAM{input, target, threshold, attack, release, gain, 0, 0};
    }
    std::unique_ptr<CzvSound2Config> m_Config = std::make_unique<CzvSound2Config>();
    // Carries the current gain from one run to the next, so a ramp has to be driven through the
    // same object.
    CzvSound2Comp m_Comp;
    float m_Levels[64];
};

// 12 dB in 500 ms is 0.384 dB per run of 16 ms. After 31 runs the gain is -11.904, and the 32nd is
// held at -12 instead of going on to -12.288.
TEST_F(Compressor, AttacksAtTheConfiguredRateAndReleasesBack) {
    ZVS_SOUND2_CONFIG_COMP_PARAM const r[1] = {Record(1, 0, -20.0f, 0.5f, 0.25f, -12.0f)};
    m_Levels[1] = -20.0f;  // exactly at the threshold: active
    for (int run = 1; run <= 31; ++run) {
        m_Comp.Main(16, m_Levels, r, 1);
        ASSERT_NEAR(_zvSound2BusGetCompDecibel(0), -0.384f * run, 1e-3f) << run;
    }
    m_Comp.Main(16, m_Levels, r, 1);
    EXPECT_FLOAT_EQ(_zvSound2BusGetCompDecibel(0), -12.0f);
    EXPECT_FLOAT_EQ(zvSound2BusGetResultVol(0), -12.0f);

    m_Levels[1] = -30.0f;  // below: release at 12 dB over 250 ms
    m_Comp.Main(100, m_Levels, r, 1);
    EXPECT_NEAR(_zvSound2BusGetCompDecibel(0), -7.2f, 1e-3f);
    ZVS_SOUND2_COMP_INFO info{};
    ASSERT_EQ(m_Comp.GetInfo(0, &info), ZVD_SOUND2_OK);
    EXPECT_TRUE(info.bRelease);
    EXPECT_FALSE(info.bComp);
    EXPECT_FLOAT_EQ(info.fInputDecibel, -30.0f);
    // Release gives back 4.8 dB per 100 ms: -7.2, then -2.4, then held at 0, where the release
    // state ends too.
    m_Comp.Main(100, m_Levels, r, 1);
    m_Comp.Main(100, m_Levels, r, 1);
    EXPECT_FLOAT_EQ(_zvSound2BusGetCompDecibel(0), 0.0f);
    m_Comp.GetInfo(0, &info);
    EXPECT_FALSE(info.bRelease);
    EXPECT_EQ(m_Comp.GetInfo(16, &info), ZVD_SOUND2_NG);
}

// An attack time of 0 applies the full gain in one run. A release time of 0 means no release, so
// only the reset takes the gain off the target bus.
TEST_F(Compressor, ZeroTimesJumpOrHold) {
    ZVS_SOUND2_CONFIG_COMP_PARAM const r[1] = {Record(1, 0, -20.0f, 0.0f, 0.0f, -6.0f)};
    m_Levels[1] = -10.0f;
    m_Comp.Main(16, m_Levels, r, 1);
    EXPECT_FLOAT_EQ(_zvSound2BusGetCompDecibel(0), -6.0f);
    m_Levels[1] = -50.0f;
    for (int run = 0; run < 10; ++run) {
        m_Comp.Main(16, m_Levels, r, 1);
    }
    EXPECT_FLOAT_EQ(_zvSound2BusGetCompDecibel(0), -6.0f);  // no release time: held
    m_Comp.Reset(r, 1);
    EXPECT_FLOAT_EQ(_zvSound2BusGetCompDecibel(0), 0.0f);
}

// Both records drive bus 0 and are handled in order. A later, weaker one gives way and takes over
// the gain of -10, while a later, stronger one acts as well and replaces the -6 already written.
TEST_F(Compressor, TheStrongerEarlierCompressorWinsAndTheOtherFollows) {
    m_Levels[1] = 0.0f;
    m_Levels[2] = 0.0f;
    ZVS_SOUND2_CONFIG_COMP_PARAM const strongFirst[2] = {Record(1, 0, -20.0f, 0.0f, 0.0f, -10.0f),
                                                         Record(2, 0, -20.0f, 0.0f, 0.0f, -6.0f)};
    m_Comp.Main(16, m_Levels, strongFirst, 2);
    ZVS_SOUND2_COMP_INFO info0{}, info1{};
    m_Comp.GetInfo(0, &info0);
    m_Comp.GetInfo(1, &info1);
    EXPECT_TRUE(info0.bComp);
    EXPECT_FALSE(info1.bComp);
    EXPECT_FLOAT_EQ(info1.fCurGain, -10.0f);  // follows the active one
    EXPECT_FLOAT_EQ(_zvSound2BusGetCompDecibel(0), -10.0f);

    // A fresh compressor, because the first one still holds the gains of the run above.
    CzvSound2Comp other;
    ZVS_SOUND2_CONFIG_COMP_PARAM const weakFirst[2] = {Record(1, 0, -20.0f, 0.0f, 0.0f, -6.0f),
                                                       Record(2, 0, -20.0f, 0.0f, 0.0f, -10.0f)};
    other.Main(16, m_Levels, weakFirst, 2);
    other.GetInfo(0, &info0);
    other.GetInfo(1, &info1);
    EXPECT_TRUE(info0.bComp);
    EXPECT_TRUE(info1.bComp);
    EXPECT_FLOAT_EQ(_zvSound2BusGetCompDecibel(0), -10.0f);  // record 1 wrote last
}

// Bus 99 lies outside the 64 levels, and its threshold of -200 is below even -90 dB, so treating
// it as an ordinary silent bus would set the compressor off.
TEST_F(Compressor, ZeroGainNeverActsAndUnknownInputBusIsSilent) {
    ZVS_SOUND2_CONFIG_COMP_PARAM const r[2] = {Record(1, 0, -20.0f, 0.0f, 0.0f, 0.0f),
                                               Record(99, 3, -200.0f, 0.0f, 0.0f, -6.0f)};
    m_Levels[1] = 0.0f;
    _zvSound2BusSetCompDecibel(0, -1.0f);
    m_Comp.Main(16, m_Levels, r, 2);
    EXPECT_FLOAT_EQ(_zvSound2BusGetCompDecibel(0), -1.0f);  // not written
    EXPECT_FLOAT_EQ(_zvSound2BusGetCompDecibel(3), 0.0f);
    // A record without gain does not make its bus an input, whereas bus 99 counts because only the
    // record is looked at, not the range of the number.
    EXPECT_FALSE(m_Comp.IsInputBus(r, 2, 1));
    EXPECT_TRUE(m_Comp.IsInputBus(r, 2, 99));
}

}  // namespace
