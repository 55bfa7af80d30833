/*
 * Checks the trail file format in memory and then through a sampler on disk. A generated trail is
 * encoded, its bytes are inspected or edited, and the decoder must either restore it or refuse it
 * with a given reason. Edits inside the image are normally followed by a new checksum, since
 * otherwise the checksum could hide the check under test. The disk tests record a sampler, save it
 * and load it again, and look at what a failure leaves in the file and in the sampler.
 */
#include "Zevi/vxCSampler.h"
#include "Zevi/vxTrailFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace vx;

// Samples are compared through their serialised bytes, so a difference in any stored field shows
// up without listing the fields.
std::vector<uint8_t> Bytes(SSampleInfo091028 const& s) {
    std::vector<uint8_t> out(SSampleInfo091028::BYTES);
    s.Serialize(out.data());
    return out;
}

// Several fields depend on odo so that neighbouring samples differ and a mix-up between them is
// noticed. At odo 6000 the speed is 27060, the second angle 600 and the wall value 4500. The angle
// is cast to int16_t, so odo must stay below about 327680.
SSampleInfo091028 Sample(float odo, float px, int32_t area) {
    SSampleInfo091028 s;
    s.Odo = odo;
    s.fPX = px;
    s.H = 512.5f;
    s.Speed = 27000.0f + odo * 0.01f;
    s.rot.a[0] = geo::CAngle(int16_t(-300));
    s.rot.a[1] = geo::CAngle(int16_t(odo * 0.1f));
    s.rot.a[2] = geo::CAngle(int16_t(77));
    s.nAreaId = area;
    s.Boost = 0.97f;
    s.Wall = odo > 5000.0f ? 4500.0f : 0.0f;
    s.Hit = 0.0f;
    s.Id = SSampleInfo091028::NO_HIT_ID;
    s.nFlag = 0x8041;
    return s;
}

// List ids run 1, 2, 3, 4 and start again, while a sample's area changes after three samples:
// samples 0 to 2 are in area 1, 3 to 5 in area 2. The list and the samples are filled
// independently, so a short list need not contain each sample's area.
STrailContent Trail(int areas, int samples) {
    STrailContent trail;
    for (int i = 0; i < areas; ++i) {
        trail.areaIds.push_back(1 + i % 4);
    }
    trail.eStage = EStage_London;
    trail.nBranchSeed = 0xdeadbeefu;
    trail.fRunTime = 71.25f;
    trail.fStartOfs = 8.16f;
    trail.fSampleSec = 3.0f / 55.0f;
    for (int i = 0; i < samples; ++i) {
        trail.samples.push_back(Sample(1000.0f * i, -20.0f * i, 1 + (i / 3) % 4));
    }
    return trail;
}

// Each byte is widened before its shift, because a plain byte would be promoted to int and a high
// top byte could overflow it. The result does not depend on the byte order of the machine.
uint32_t Le32(std::vector<uint8_t> const& b, std::size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Inverse of Le32: 0x00091203 is stored as 03 12 09 00. The vector must already reach at + 4, as
// nothing is appended.
void PutLe32(std::vector<uint8_t>& b, std::size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// Writes a fresh checksum over an edited image, so that only the edit itself can be refused.
void Reseal(std::vector<uint8_t>& b) {
    // The checksum is the sum of all bytes before the last four, wrapping at 32 bits. The image
    // must hold at least those four bytes. Any edit has to come before this call, because the sum
    // covers the version and counts too.
    uint32_t sum = 0;
    for (std::size_t i = 0; i + 4 < b.size(); ++i) {
        sum += b[i];
    }
    PutLe32(b, b.size() - 4, sum);
}

// Returns the decoder's verdict and, if asked, hands out its error text. The decoded trail is
// dropped.
bool Decodes(std::vector<uint8_t> const& image, std::string* reason = nullptr) {
    STrailContent out;
    std::string error;
    bool const ok = DecodeTrailFile(image.data(), image.size(), &out, &error);
    if (reason != nullptr) {
        *reason = error;
    }
    return ok;
}

TEST(TrailFile, RoundTripKeepsEveryByteAndTheFileHasItsExactSize) {
    STrailContent const trail = Trail(3, 7);
    std::vector<uint8_t> const image = EncodeTrailFile(trail);
    // The fixed part takes 48 bytes: 44 before the samples and 4 for the checksum. With three area
    // ids and seven samples that makes 48 + 12 + 336 = 396. Fields behind the area list move by 4
    // bytes per id, hence the + 12 in the offsets below.
    ASSERT_EQ(image.size(), 48u + 4 * 3 + 48 * 7);
    EXPECT_EQ(Le32(image, 0), 0x00100115u);
    EXPECT_EQ(Le32(image, 4), 3u);
    EXPECT_EQ(Le32(image, 24 + 12), 0u);  // the three reserved words
    EXPECT_EQ(Le32(image, 28 + 12), 0u);
    EXPECT_EQ(Le32(image, 32 + 12), 0u);

    STrailContent back;
    std::string error;
    ASSERT_TRUE(DecodeTrailFile(image.data(), image.size(), &back, &error)) << error;
    EXPECT_EQ(back.nVersion, TRAIL_VERSION);
    EXPECT_EQ(back.areaIds, trail.areaIds);
    EXPECT_EQ(back.eStage, trail.eStage);
    EXPECT_EQ(back.nBranchSeed, trail.nBranchSeed);
    EXPECT_EQ(back.fRunTime, trail.fRunTime);
    EXPECT_EQ(back.fStartOfs, trail.fStartOfs);
    EXPECT_EQ(back.fSampleSec, trail.fSampleSec);
    // Must hold before the loop, which indexes both sample lists with the same number.
    ASSERT_EQ(back.samples.size(), trail.samples.size());
    for (std::size_t i = 0; i < trail.samples.size(); ++i) {
        EXPECT_EQ(Bytes(back.samples[i]), Bytes(trail.samples[i])) << "sample " << i;
    }
}

TEST(TrailFile, SamplesAreStoredAsDeltaCodedBytePlanes) {
    // Two samples: plane j holds byte j of sample 0 then byte j of sample 1, and every stored byte
    // after the first is the difference to the plane byte before it.
    STrailContent trail = Trail(1, 2);
    trail.samples[0].Odo = 0.0f;
    trail.samples[1].Odo = 2.0f;  // 0x40000000: bytes 00 00 00 40
    std::vector<uint8_t> const image = EncodeTrailFile(trail);
    // The planes start behind 44 fixed bytes and one area id, at offset 48. With two samples, byte
    // j of sample k lies at planes + 2 * j + k.
    std::size_t const planes = 44 + 4 * 1;
    std::vector<uint8_t> const s0 = Bytes(trail.samples[0]);
    std::vector<uint8_t> const s1 = Bytes(trail.samples[1]);
    EXPECT_EQ(image[planes + 0], s0[0]);
    EXPECT_EQ(image[planes + 1], uint8_t(s1[0] - s0[0]));
    EXPECT_EQ(image[planes + 2], uint8_t(s0[1] - s1[0]));
    EXPECT_EQ(image[planes + 6], 0x00);         // byte 3 of sample 0 minus byte 2 of sample 1
    EXPECT_EQ(image[planes + 7], 0x40);         // byte 3 of sample 1 minus byte 3 of sample 0
    EXPECT_EQ(image[planes + 2 * 22], 0);       // the padding of sample 0 is stored as 0
    // The order code (4) is equal in every sample: within its plane the stored bytes are zero.
    STrailContent many = Trail(1, 9);
    std::vector<uint8_t> const manyImage = EncodeTrailFile(many);
    // Starts at 1 because the first byte of a plane is the difference to the last byte of the
    // plane before it, so equal order codes do not make it zero. Plane 24 begins 24 * 9 = 216
    // bytes after the first.
    for (int m = 1; m < 9; ++m) {
        EXPECT_EQ(manyImage[planes + 24 * 9 + m], 0) << "order byte of sample " << m;
    }
}

TEST(TrailFile, ChangingAnySingleByteIsRefused) {
    std::vector<uint8_t> const image = EncodeTrailFile(Trail(2, 3));
    // The untouched image has to decode, or the refusals below would prove nothing.
    ASSERT_TRUE(Decodes(image));
    for (std::size_t at = 0; at < image.size(); ++at) {
        std::vector<uint8_t> damaged = image;
        // Adding 0x5b modulo 256 alters whatever byte is there. No new checksum is written: one
        // altered body byte always changes the byte sum, and an altered checksum byte no longer
        // matches it.
        damaged[at] = static_cast<uint8_t>(damaged[at] + 0x5b);
        EXPECT_FALSE(Decodes(damaged)) << "byte " << at;
    }
}

TEST(TrailFile, OlderVersionHasNoStartOffsetAndNoReservedWords) {
    STrailContent const trail = Trail(2, 3);
    std::vector<uint8_t> const current = EncodeTrailFile(trail);
    // The same trail laid out as version 0x091203: drop the start offset and the reserved words.
    std::size_t const runTimeEnd = 20 + 4 * 2;
    std::vector<uint8_t> older(current.begin(), current.begin() + runTimeEnd);
    older.insert(older.end(), current.begin() + runTimeEnd + 16, current.end());
    PutLe32(older, 0, 0x00091203u);
    // Needed after both the cut and the new version word, since each of them changes the byte sum.
    Reseal(older);
    ASSERT_EQ(older.size(), 32u + 4 * 2 + 48 * 3);
    EXPECT_EQ(Le32(older, 20 + 4 * 2), Le32(current, 36 + 4 * 2));  // the interval follows the run time

    STrailContent back;
    std::string error;
    ASSERT_TRUE(DecodeTrailFile(older.data(), older.size(), &back, &error)) << error;
    EXPECT_EQ(back.nVersion, TRAIL_VERSION_091203);
    // The older layout has no start offset, so the decoder fills in 8.17. The trail was made with
    // 8.16, which shows that the value does not come from the file.
    EXPECT_FLOAT_EQ(back.fStartOfs, 8.17f);
    EXPECT_EQ(back.fSampleSec, trail.fSampleSec);
    EXPECT_EQ(back.fRunTime, trail.fRunTime);
    EXPECT_EQ(Bytes(back.samples[2]), Bytes(trail.samples[2]));
}

TEST(TrailFile, DamagedFilesAreRefusedWithTheirReason) {
    std::vector<uint8_t> const good = EncodeTrailFile(Trail(2, 3));
    // With two areas the sample count lies at 48, the interval four bytes before it at 44, and the
    // planes start at 52.
    std::size_t const countM = 40 + 4 * 2;
    std::size_t const firstPlane = 44 + 4 * 2;
    struct Case {
        char const* name;
        std::vector<uint8_t> image;
        char const* reason;
    };
    std::vector<Case> cases;
    // Builds a case from a fresh copy of the good image, so edits do not add up. The reason is a
    // fragment that must occur in the decoder's message.
    auto edited = [&](char const* name, char const* reason, auto&& edit, bool reseal = true) {
        std::vector<uint8_t> image = good;
        edit(image);
        if (reseal) {
            Reseal(image);
        }
        cases.push_back({name, image, reason});
    };
    cases.push_back({"empty", {}, "shorter than a trail header"});
    cases.push_back({"truncated by one byte", std::vector<uint8_t>(good.begin(), good.end() - 1), "counts"});
    // Ten bytes hold the version and the count of 2 but just two of the eight bytes of area ids.
    cases.push_back({"cut inside the area list", std::vector<uint8_t>(good.begin(), good.begin() + 10),
                     "area count"});
    edited("unknown version", "unknown trail version", [](auto& b) { PutLe32(b, 0, 0x00100116u); });
    // Four times this count does not fit in 32 bits, so the refusal must not depend on a product
    // that could wrap.
    edited("huge area count", "area count", [](auto& b) { PutLe32(b, 4, 0x7fffffffu); });
    edited("negative area count", "area count", [](auto& b) { PutLe32(b, 4, 0xffffffffu); });
    // Three samples are stored, so a count of 4 asks for 48 bytes more than the image has.
    edited("one sample more than stored", "counts", [&](auto& b) { PutLe32(b, countM, 4); });
    edited("negative sample count", "counts", [&](auto& b) { PutLe32(b, countM, 0xfffffff0u); });
    // The one edit left without a new checksum, because the mismatch itself is the case.
    edited("bad checksum", "checksum", [](auto& b) { b.back() ^= 1; }, false);
    edited("area id past the area table", "unknown area 9", [](auto& b) { PutLe32(b, 8, 9); });
    edited("area id that holds no area", "unknown area 5", [](auto& b) { PutLe32(b, 12, 5); });
    edited("negative area id", "unknown area -1", [](auto& b) { PutLe32(b, 8, 0xffffffffu); });
    edited("zero interval", "interval", [&](auto& b) { PutLe32(b, countM - 4, 0); });
    // NaN compares false with everything, so a test for an interval of zero or less would let it
    // through.
    edited("NaN interval", "interval", [&](auto& b) { PutLe32(b, countM - 4, 0x7fc00000u); });
    // Byte j of sample 0 is the first byte of plane j, stored at j x 3. Changing it and taking the
    // change back from the next stored byte changes that one decoded byte only.
    auto sample0Byte = [&](std::vector<uint8_t>& b, std::size_t j, int delta) {
        b[firstPlane + j * 3] = static_cast<uint8_t>(b[firstPlane + j * 3] + delta);
        b[firstPlane + j * 3 + 1] = static_cast<uint8_t>(b[firstPlane + j * 3 + 1] - delta);
    };
    // Byte 28 is the low byte of the sample's area id: 1 + 40 = 41. The next line does the same to
    // the order code in byte 24, 4 - 4 = 0.
    edited("sample in an unknown area", "sample 0 names unknown area 41", [&](auto& b) { sample0Byte(b, 28, 40); });
    edited("sample with angle order 0", "sample 0 has angle order 0", [&](auto& b) { sample0Byte(b, 24, -4); });
    {
        // These trails go through the encoder, which writes them without complaint; the refusal
        // comes from the decoder.
        STrailContent trail = Trail(1, 1);
        cases.push_back({"one sample", EncodeTrailFile(trail), "fewer than two"});
        trail.samples.clear();
        cases.push_back({"no samples", EncodeTrailFile(trail), "fewer than two"});
        trail = Trail(0, 3);
        cases.push_back({"no areas", EncodeTrailFile(trail), "area list is empty"});
        trail = Trail(2, 3);
        trail.samples[1].Odo = NAN;
        cases.push_back({"sample whose odometer is not a number", EncodeTrailFile(trail), "sample 1 holds a value"});
        // Puts sample 1 right again, so that the message has to name sample 2.
        trail.samples[1].Odo = 0.0f;
        trail.samples[2].Hit = INFINITY;
        cases.push_back({"sample with an infinite impact", EncodeTrailFile(trail), "sample 2 holds a value"});
    }
    for (Case const& c : cases) {
        std::string reason;
        EXPECT_FALSE(Decodes(c.image, &reason)) << c.name;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.name << ": " << reason;
    }
}

class TrailFileOnDisk : public ::testing::Test {
protected:
    // Records in the order the sampler is used: name, configuration, start, samples, finish.
    // Nothing is written to disk until the caller calls Save. The 60.0 given here comes back as an
    // interval of 1/60 after loading.
    CSampler Recorded(int samples) {
        CSampler sampler;
        sampler.SetFileName(path.c_str());
        sampler.SamplingConfig(10.0f, 60.0f, 1, 8.16f);
        sampler.SamplingStart(EStage_Chicago, 1.0e9f, 1234);
        for (int i = 0; i < samples; ++i) {
            sampler.Sampling(Sample(100.0f * i, 0.0f, EAreaId_Chicago));
        }
        sampler.SamplingFinish();
        return sampler;
    }
    // Reads in binary so that no line-end translation changes the bytes. A file that cannot be
    // opened gives an empty vector.
    std::vector<uint8_t> ReadFile(std::string const& name) const {
        std::ifstream in(name, std::ios::binary);
        return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool Exists(std::string const& name) const { return std::ifstream(name).good(); }

    // Must stay declared before path, which is built from it; members are initialised in
    // declaration order. Each test gets its own fixture and so its own directory.
    TempDir dir;
    std::string const path = dir.file("own.trail");
};

TEST_F(TrailFileOnDisk, SaveReplacesTheFileWholeAndLeavesNoTemporary) {
    // Puts a shorter file in place first: 292 bytes for five samples, against 484 for the nine
    // that replace it.
    ASSERT_TRUE(Recorded(5).Save());
    ASSERT_EQ(ReadFile(path).size(), 48u + 4 + 48 * 5);
    CSampler longer = Recorded(9);
    ASSERT_TRUE(longer.Save()) << longer.LastError();
    EXPECT_EQ(longer.nVersion, TRAIL_VERSION);
    EXPECT_EQ(ReadFile(path).size(), 48u + 4 + 48 * 9);
    EXPECT_FALSE(Exists(path + ".tmp"));

    CSampler loaded;
    loaded.SetFileName(path.c_str());
    ASSERT_TRUE(loaded.Load()) << loaded.LastError();
    EXPECT_EQ(loaded.nSampleNum, 9);
    // After loading, the maximum equals the number of samples read.
    EXPECT_EQ(loaded.nSampleMax, 9);
    EXPECT_EQ(loaded.nAreaNum, 1);
    // The pointer list has one entry more than nAreaNum, a closing null.
    ASSERT_EQ(loaded.pAreaPtAry.size(), 2u);
    EXPECT_EQ(loaded.pAreaPtAry[0], &Area_Chicago);
    EXPECT_EQ(loaded.pAreaPtAry[1], nullptr);
    EXPECT_EQ(loaded.eStage, EStage_Chicago);
    EXPECT_EQ(loaded.nBranchSeed, 1234u);
    EXPECT_FLOAT_EQ(loaded.fStartOfs, 8.16f);
    EXPECT_FLOAT_EQ(loaded.fSampleSec, 1.0f / 60.0f);
}

TEST_F(TrailFileOnDisk, FailedSavesReturnFalseAndKeepTheOldFile) {
    ASSERT_TRUE(Recorded(5).Save());
    // Kept for the byte comparison at the end, after saves of an empty and a one-sample trail to
    // the same path have failed.
    std::vector<uint8_t> const before = ReadFile(path);

    CSampler empty;
    empty.SetFileName(path.c_str());
    EXPECT_FALSE(empty.Save());
    EXPECT_NE(empty.LastError().find("no samples"), std::string::npos) << empty.LastError();

    CSampler single = Recorded(1);
    EXPECT_FALSE(single.Save());  // the loader would refuse it
    EXPECT_NE(single.LastError().find("fewer than two"), std::string::npos) << single.LastError();

    CSampler unwritable = Recorded(9);
    // The directory is never created, so the file cannot be opened for writing there.
    unwritable.SetFileName(dir.file("missing/own.trail").c_str());
    EXPECT_FALSE(unwritable.Save());
    EXPECT_FALSE(unwritable.LastError().empty());
    EXPECT_EQ(unwritable.nSampleNum, 9);  // the sampler keeps its trail

    EXPECT_EQ(ReadFile(path), before);
    EXPECT_FALSE(Exists(dir.file("missing/own.trail")));
}

TEST_F(TrailFileOnDisk, FailedLoadEmptiesTheSamplerButAMissingFileLeavesItAlone) {
    CSampler sampler = Recorded(6);
    // Only the name changes; the six recorded samples stay in memory and must survive the failed
    // load.
    sampler.SetFileName(dir.file("absent.trail").c_str());
    EXPECT_FALSE(sampler.Load());
    EXPECT_EQ(sampler.nSampleNum, 6);
    EXPECT_EQ(sampler.nAreaNum, 1);

    std::vector<uint8_t> image = EncodeTrailFile(Trail(2, 4));
    // The checksum is left stale on purpose of the order of checks: the expected message names the
    // version, so the version is examined before the sum.
    PutLe32(image, 0, 0x12345678u);
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<char const*>(image.data()),
                                                static_cast<std::streamsize>(image.size()));
    sampler.SetFileName(path.c_str());
    EXPECT_FALSE(sampler.Load());
    EXPECT_NE(sampler.LastError().find("unknown trail version"), std::string::npos) << sampler.LastError();
    // Neither the six samples recorded earlier nor the four in the refused file remain, and the
    // pointer list loses even its closing null.
    EXPECT_EQ(sampler.nSampleNum, 0);
    EXPECT_EQ(sampler.nSampleMax, 0);
    EXPECT_EQ(sampler.nAreaNum, 0);
    EXPECT_TRUE(sampler.pAreaPtAry.empty());
}

}  // namespace
