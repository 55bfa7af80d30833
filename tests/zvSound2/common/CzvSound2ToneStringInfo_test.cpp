/*
 * Reads tone and wave names straight out of an image made by the toolkit writer. Each call of
 * CzvSound2ToneStringInfo takes the image pointer and its size, keeps no state between calls, and
 * answers -1 or a null pointer when the index or the size does not fit.
 */
#include "zvSound2/common/CzvSound2ToneStringInfo.h"

#include "toolkit/SoundConfigWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ToneNames, EntriesFollowTheHeaderAtTheirFieldLengths) {
    nsToolkit::stToneNames names;
    names.bankId = 12;
    names.bankName = "engine";
    names.toneNameLength = 16;
    names.waveNameLength = 32;
    names.names = {{"idle", "idle.wav"}, {"low", "low.wav"}, {"high", "high_rpm.wav"}};
    std::string const image = nsToolkit::WriteToneNames(names);
    void const* const p = image.data();
    EXPECT_EQ(CzvSound2ToneStringInfo::GetBankID(p, image.size()), 12);
    EXPECT_EQ(CzvSound2ToneStringInfo::GetToneNum(p, image.size()), 3);
    EXPECT_STREQ(CzvSound2ToneStringInfo::GetBankName(p, image.size()), "engine");
    // Compares addresses, not text. An entry is 16 + 32 = 48 bytes after a 64-byte header, so
    // entry 2 starts at 64 + 2 x 48 = 160 and its wave name 16 bytes later.
    EXPECT_EQ(CzvSound2ToneStringInfo::GetToneName(p, image.size(), 2), image.data() + 160);
    EXPECT_EQ(CzvSound2ToneStringInfo::GetWaveName(p, image.size(), 2), image.data() + 176);
    EXPECT_STREQ(CzvSound2ToneStringInfo::GetWaveName(p, image.size(), 2), "high_rpm.wav");
    EXPECT_EQ(CzvSound2ToneStringInfo::GetToneName(p, image.size(), 3), nullptr);
    EXPECT_EQ(CzvSound2ToneStringInfo::GetToneName(p, image.size(), -1), nullptr);
    // An entry cut off by the end of the image is not read.
    EXPECT_EQ(CzvSound2ToneStringInfo::GetWaveName(p, image.size() - 1, 2), nullptr);
    EXPECT_STREQ(CzvSound2ToneStringInfo::GetToneName(p, image.size() - 1, 2), "high");
}

TEST(ToneNames, EmptyOrMissingImagesGiveNothing) {
    nsToolkit::stToneNames names;
    std::string const image = nsToolkit::WriteToneNames(names);
    EXPECT_EQ(CzvSound2ToneStringInfo::GetToneName(image.data(), image.size(), 0), nullptr);
    EXPECT_EQ(CzvSound2ToneStringInfo::GetBankID(nullptr, 0), -1);
    EXPECT_EQ(CzvSound2ToneStringInfo::GetToneNum(image.data(), 63), -1) << "shorter than its header";
    EXPECT_EQ(CzvSound2ToneStringInfo::GetBankName(nullptr, 0), nullptr);
}

}  // namespace
