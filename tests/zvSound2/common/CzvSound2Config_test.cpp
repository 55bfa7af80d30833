/*
 * Round-trips sound configuration data: the toolkit writers produce an image, CzvSound2Config or
 * CzvSound2Config3DImage reads it, and the tests compare values and error codes. FullConfig
 * supplies the usual input, and the refusal tests damage copies of a good image at fixed byte
 * offsets, which must follow the image layout if that changes. A CzvSound2Config carries state
 * from one SetBinData call to the next, and two tests depend on this. The 3D reader must be opened
 * on an image before it can hand out sets by index.
 */
#include "zvSound2/common/CzvSound2Config.h"
#include "zvSound2/common/CzvSound2Config3D.h"
#include "toolkit/SoundConfigWriter.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

namespace {

using nsToolkit::stSoundConfig;

// Values differ between neighbouring fields and records so that a mix-up shows. Several tests
// repeat these numbers as literals, such as the head room of 9.0f and the 3 buses, and must change
// along with them.
stSoundConfig FullConfig() {
    stSoundConfig c;
    c.headRoom = 9.0f;
    c.zeroLevel = -96.0f;
    c.downmixRearVolOfs = -4.5f;
    c.progVolTargetGain = -40.0f;
    c.progVolTargetPoint = 0.2f;
    c.wiiControllerGain = 1.5f;
    c.buses = {{-1, -1.0f, 0.0f, 0}, {0, -2.5f, 15.0f, 30}, {1, 3.0f, -45.0f, -1200}};
    c.fxBuses = {{0, -6.0f, 0}, {-1, -7.0f, -1}, {2, -8.0f, 1}, {-1, -9.0f, 1}};
    c.fxPresets = {3, 4};
    c.groups = {{8, 1}, {16, 0}, {4, 1}};
    c.outputModes = {{-30, 30, 0, 0, -110, 110, 0, 0}, {-30, 30, 0, 0, -30, 30, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}};
    c.comps = {{1, 2, -20.0f, 0.5f, 1.0f, -12.0f}};
    c.mics = {{{0.0f, -1.0f, -2.0f, -3.0f, -4.0f, -5.0f, -6.0f}, 2.0f}};
    return c;
}

// Stores value low byte first on any machine: Put32(image, 16, 65) puts 65 at byte 16 and zero at
// bytes 17 to 19. The string is not grown, so at + 3 must lie inside it.
void Put32(std::string& image, uint32_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        image[at + i] = static_cast<char>(value >> (8 * i));
    }
}

TEST(ConfigImage, EveryFieldReadsBackAsWritten) {
    stSoundConfig const c = FullConfig();
    std::string const image = nsToolkit::WriteSoundConfig(c);
    auto config = std::make_unique<CzvSound2Config>();
    ASSERT_EQ(config->SetBinData(image.data(), image.size()), ZVD_SOUND2_OK);

    ZVS_SOUND2_CONFIG_COMMON_PARAM const& common = *config->GetCommonParam();
    // Exact comparison holds even for 0.2f, which has no exact binary form, because the float has
    // to come back with no arithmetic done on it.
    EXPECT_EQ(common.fHeadRoom, 9.0f);
    EXPECT_EQ(common.fZeroLevel, -96.0f);
    EXPECT_EQ(common.fDownmixRearVolOfs, -4.5f);
    EXPECT_EQ(common.fProgVolTargetGain, -40.0f);
    EXPECT_EQ(common.fProgVolTargetPoint, 0.2f);
    EXPECT_EQ(common.fWiiControllerGain, 1.5f);

    // The count is asserted, not just expected, so that a wrong one ends the test before the loop
    // reads records that were not loaded.
    ASSERT_EQ(config->GetBusNum(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(config->GetBusParam()[i].nNextBusNo, c.buses[i].next);
        EXPECT_EQ(config->GetBusParam()[i].fVolDecibel, c.buses[i].vol);
        EXPECT_EQ(config->GetBusParam()[i].fPan, c.buses[i].pan);
        EXPECT_EQ(config->GetBusParam()[i].nPitch, c.buses[i].pitch);
    }
    ASSERT_EQ(config->GetFxBusNum(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(config->GetFxBusParam()[i].nNextBusNo, c.fxBuses[i].next);
        EXPECT_EQ(config->GetFxBusParam()[i].fVolDecibel, c.fxBuses[i].vol);
        EXPECT_EQ(config->GetFxBusParam()[i].nFxType, c.fxBuses[i].fxType);
    }
    ASSERT_EQ(config->GetFxTypeNum(), 2);
    EXPECT_EQ(config->GetFxTypeParam()[1].nFxPreset, 4);
    ASSERT_EQ(config->GetGroupNum(), 3);
    EXPECT_EQ(config->GetGroupPram()[1].nVoiceNum, 16);
    EXPECT_EQ(config->GetGroupPram()[2].nAheadFlag, 1);
    ASSERT_EQ(config->GetOutputModeNum(), 3);
    EXPECT_EQ(config->GetOutputModeParam()[1].nSpAngle[4], -30);
    EXPECT_EQ(config->GetOutputModeParam()[0].nSpAngle[5], 110);
    ASSERT_EQ(config->GetCompNum(), 1);
    ZVS_SOUND2_CONFIG_COMP_PARAM const& comp = config->GetCompParam()[0];
    EXPECT_EQ(comp.nInputBus, 1);
    EXPECT_EQ(comp.nCompBus, 2);
    EXPECT_EQ(comp.fThresholdLevel, -20.0f);
    EXPECT_EQ(comp.fAttackTime, 0.5f);
    EXPECT_EQ(comp.fReleaseTime, 1.0f);
    EXPECT_EQ(comp.fGain, -12.0f);
    ASSERT_EQ(config->GetMicNum(), 1);
    EXPECT_EQ(config->GetMicParam()[0].fAngleVol[6], -6.0f);
    EXPECT_EQ(config->GetMicParam()[0].fMicGain, 2.0f);
}

// SetBinData replaces the count and the records it covers but does not clear the rest of the
// table. After five buses and then three, slots 3 and 4 still hold -33 and -44, so a loop over
// buses must be bounded by GetBusNum and not by slot contents.
TEST(ConfigImage, FewerRecordsLaterKeepTheOldOnesBeyondTheCount) {
    stSoundConfig five = FullConfig();
    five.buses.resize(5);
    five.buses[3] = {-1, -33.0f, 0.0f, 0};
    five.buses[4] = {-1, -44.0f, 0.0f, 0};
    stSoundConfig three = FullConfig();
    auto config = std::make_unique<CzvSound2Config>();
    std::string const first = nsToolkit::WriteSoundConfig(five);
    std::string const second = nsToolkit::WriteSoundConfig(three);
    ASSERT_EQ(config->SetBinData(first.data(), first.size()), ZVD_SOUND2_OK);
    ASSERT_EQ(config->SetBinData(second.data(), second.size()), ZVD_SOUND2_OK);
    EXPECT_EQ(config->GetBusNum(), 3);
    EXPECT_EQ(config->GetBusParam()[3].fVolDecibel, -33.0f);
    EXPECT_EQ(config->GetBusParam()[4].fVolDecibel, -44.0f);
}

// The good image is loaded once, and each refusal must then leave its 3 buses and head room of 9
// in place. The expected codes also fix the order of checks: version comes before byte order, a
// cut header or an unreachable common section gives DATA_NULL, and bad counts or offsets of the
// other sections give plain NG.
TEST(ConfigImage, DamagedImagesAreRefusedAndChangeNothing) {
    std::string const good = nsToolkit::WriteSoundConfig(FullConfig());
    struct Case {
        char const* what;
        std::string image;
        int32_t result;
    };
    // From byte 16 the header holds pairs of count and offset, for example the group count at 40
    // with its offset at 44. Byte 12 holds the offset of the common section.
    auto patched = [&](uint32_t at, uint32_t value) {
        std::string image = good;
        Put32(image, at, value);
        return image;
    };
    auto bytes = [&](uint32_t at, char a, char b) {
        std::string image = good;
        image[at] = a;
        image[at + 1] = b;
        return image;
    };
    std::string wrongEndian = good;
    wrongEndian[4] = 0;
    std::string bothWrong = bytes(5, 2, 1);
    bothWrong[4] = 0;
    // The offset cases leave too little room: size - 31 leaves 31 bytes for the common section,
    // and size - 16 leaves 16 bytes for a microphone record of eight floats, which needs 32. A
    // count of 0xFFFFFFFF reads as -1, so an upper limit alone would let it through as a signed
    // number.
    Case const cases[] = {
        {"bank version", bytes(5, 2, 1), ZVD_SOUND2_ERROR_CONFIG_INVALID_VERSION},
        {"version before byte order", bothWrong, ZVD_SOUND2_ERROR_CONFIG_INVALID_VERSION},
        {"byte order", wrongEndian, ZVD_SOUND2_ERROR_CONFIG_INVALID_ENDIAN},
        {"shorter than the header", good.substr(0, 79), ZVD_SOUND2_ERROR_CONFIG_DATA_NULL},
        {"common section outside", patched(12, static_cast<uint32_t>(good.size()) - 31), ZVD_SOUND2_ERROR_CONFIG_DATA_NULL},
        {"truncated sections", good.substr(0, good.size() - 1), ZVD_SOUND2_NG},
        {"65 buses", patched(16, 65), ZVD_SOUND2_NG},
        {"negative bus count", patched(16, 0xFFFFFFFFu), ZVD_SOUND2_NG},
        {"5 FX buses", patched(24, 5), ZVD_SOUND2_NG},
        {"33 FX types", patched(32, 33), ZVD_SOUND2_NG},
        {"65 groups", patched(40, 65), ZVD_SOUND2_NG},
        {"11 output modes", patched(48, 11), ZVD_SOUND2_NG},
        {"17 compressors", patched(56, 17), ZVD_SOUND2_NG},
        {"9 microphones", patched(64, 9), ZVD_SOUND2_NG},
        {"group offset outside", patched(44, 0xFFFFFFF0u), ZVD_SOUND2_NG},
        {"mic records run past the end", patched(68, static_cast<uint32_t>(good.size()) - 16), ZVD_SOUND2_NG},
    };
    auto config = std::make_unique<CzvSound2Config>();
    ASSERT_EQ(config->SetBinData(good.data(), good.size()), ZVD_SOUND2_OK);
    for (Case const& c : cases) {
        EXPECT_EQ(config->SetBinData(c.image.data(), c.image.size()), c.result) << c.what;
        EXPECT_EQ(config->GetBusNum(), 3) << c.what;
        EXPECT_EQ(config->GetCommonParam()->fHeadRoom, 9.0f) << c.what;
    }
    EXPECT_EQ(config->SetBinData(nullptr, 100), ZVD_SOUND2_ERROR_CONFIG_DATA_NULL);
    EXPECT_EQ(config->DebugSetTextData("bus 0"), ZVD_SOUND2_NG);
}

// Float i holds base + i, so a value read back names its own position: 1069 from the set based at
// 1000 is float 69. One set is 76 floats, or 304 bytes.
std::array<float, 76> NumberedSet(float base) {
    std::array<float, 76> set{};
    for (size_t i = 0; i < set.size(); ++i) {
        set[i] = base + static_cast<float>(i);
    }
    return set;
}

// The stride of 320 is 16 bytes more than a set, so the second set is found only by stepping with
// the stride stored in the header, not by the size of the struct.
TEST(Config3DImage, ReadsHeaderAndSetsFromTheirStride) {
    nsToolkit::stSound3DConfig c;
    c.gameRange = 100.0f;
    c.sonicSpeed = 340.0f;
    c.dopplerLimit = 2.0f;
    c.dynamicsBoostRate = 0.5f;
    c.structSize = 320;
    c.sets = {NumberedSet(0.0f), NumberedSet(1000.0f)};
    std::string const image = nsToolkit::WriteSound3DConfig(c);
    CzvSound2Config3DImage reader;
    ASSERT_EQ(reader.Open(image.data(), image.size()), ZVD_SOUND2_OK);
    EXPECT_EQ(reader.GetHeader().nTypeNum, 2);
    EXPECT_EQ(reader.GetHeader().fGameRange, 100.0f);
    EXPECT_EQ(reader.GetHeader().fSonicSpeed, 340.0f);
    EXPECT_EQ(reader.GetHeader().fDopplerLimit, 2.0f);
    EXPECT_EQ(reader.GetHeader().fDynamicsBoostRate, 0.5f);
    ZVS_SOUND2_3D_CONFIG_PARAM set;
    ASSERT_TRUE(reader.GetParam(1, &set));
    EXPECT_EQ(set.table[0].fDistance, 1000.0f);
    // The table is ten rows of seven floats, so the last field of row 9 is float 9 x 7 + 6 = 69,
    // and the fields after the table begin at float 70.
    EXPECT_EQ(set.table[9].fPriority, 1069.0f);
    EXPECT_EQ(set.fRadiusDistance, 1070.0f);
    EXPECT_EQ(set.fDynamicsThreshold, 1075.0f);
    EXPECT_FALSE(reader.GetParam(2, &set));
}

// With no sets there is nothing to step over, so a stride of 0, or of 303, one byte under a set,
// is no reason to refuse the image. The header stays readable while GetParam refuses index 0.
TEST(Config3DImage, AFileWithoutSetsIsAcceptedWhateverItsStride) {
    nsToolkit::stSound3DConfig c;
    c.gameRange = 250.0f;
    for (uint32_t const stride : {0u, 4u, 303u, 304u, 0xFFFFFFFFu}) {
        c.structSize = stride;
        std::string const image = nsToolkit::WriteSound3DConfig(c);
        CzvSound2Config3DImage reader;
        ASSERT_EQ(reader.Open(image.data(), image.size()), ZVD_SOUND2_OK) << "stride " << stride;
        EXPECT_EQ(reader.GetHeader().nTypeNum, 0);
        EXPECT_EQ(reader.GetHeader().fGameRange, 250.0f);
        ZVS_SOUND2_3D_CONFIG_PARAM set;
        EXPECT_FALSE(reader.GetParam(0, &set));
    }
}

// The set count sits at byte 8 and the stride at byte 12 of a 32-byte header. The huge stride
// needs arithmetic wider than 32 bits: the end of the second set, 32 + 0xFFFFFFFF + 304, would
// otherwise wrap to 335 and seem to fit.
TEST(Config3DImage, DamagedImagesGiveTheirCodes) {
    nsToolkit::stSound3DConfig c;
    c.sets = {NumberedSet(0.0f), NumberedSet(1.0f)};
    std::string const good = nsToolkit::WriteSound3DConfig(c);
    auto with = [&](uint32_t at, uint32_t value) {
        std::string image = good;
        Put32(image, at, value);
        return image;
    };
    std::string version = good;
    version[6] = 1;
    std::string endian = good;
    endian[4] = 2;
    struct Case {
        char const* what;
        std::string image;
        int32_t result;
    } const cases[] = {
        {"version", version, ZVD_SOUND2_ERROR_3D_CONFIG_INVALID_VERSION},
        {"byte order", endian, ZVD_SOUND2_ERROR_3D_CONFIG_INVALID_ENDIAN},
        {"header cut", good.substr(0, 31), ZVD_SOUND2_ERROR_3D_CONFIG_DATA_NULL},
        {"last set cut", good.substr(0, good.size() - 4), ZVD_SOUND2_NG},
        {"three sets promised", with(8, 3), ZVD_SOUND2_NG},
        {"negative count", with(8, 0xFFFFFFFFu), ZVD_SOUND2_NG},
        {"stride below a set", with(12, 300), ZVD_SOUND2_NG},
        {"huge stride", with(12, 0xFFFFFFFFu), ZVD_SOUND2_NG},
    };
    CzvSound2Config3DImage reader;
    for (Case const& k : cases) {
        EXPECT_EQ(reader.Open(k.image.data(), k.image.size()), k.result) << k.what;
    }
    EXPECT_EQ(reader.Open(nullptr, 0), ZVD_SOUND2_ERROR_3D_CONFIG_DATA_NULL);
    ZVS_SOUND2_3D_CONFIG_PARAM set;
    EXPECT_FALSE(reader.GetParam(0, &set));  // nothing opened
}

}  // namespace
