// The finish camera's path reader: records in file order at 60 frames per second, resampling to
// other rates, refused files as empty paths, the generated paths and the fuzz corpus.
#include "seq/clProductCamera.h"

#include "support/CorpusReplay.h"
#include "support/CourseTreeFiles.h"
#include "support/TempDir.h"
#include "system/clAppSystem.h"
#include "toolkit/CameraPathWriter.h"

#include "fuzz/CamPathWalk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Writes small camera path files, loads them through Init and compares the records held with known
// values. Numbered gives each record values that reveal its index, so a lost, swapped or blended
// record shows up. Init resamples to the frame rate held by clAppSystem, so the tests set that
// rate before calling it. Resample and Decode are also called directly, without a file.
std::vector<nsToolkit::stCameraKey> Numbered(int count) {
    std::vector<nsToolkit::stCameraKey> keys(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        keys[static_cast<std::size_t>(k)].eye[0] = static_cast<float>(k);
        keys[static_cast<std::size_t>(k)].target[2] = 10.0f * static_cast<float>(k);
        keys[static_cast<std::size_t>(k)].roll = 100.0f + static_cast<float>(k);
    }
    return keys;
}

// Each test gets its own clAppSystem and its own directory, so a frame rate set in one test does
// not carry over to the next.
class ProductCameraTest : public ::testing::Test {
protected:
    void SetUp() override { clAppSystem::create(); }
    void TearDown() override { clAppSystem::destroy(); }

    // Every call writes the same file name, so a new call replaces the earlier file. The temporary
    // stream closes at the end of its statement, so the bytes are written out before the path is
    // returned.
    std::string Write(std::string const& bytes) {
        std::string const path = m_dir.file("cam.bin");
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    TempDir m_dir;
};

TEST_F(ProductCameraTest, AtSixtyFramesPerSecondTheRecordsStayAsRead) {
    clAppSystem::getInstance()->setFrameRate(60);
    clProductCamera camera;
    camera.Init(Write(nsToolkit::WriteCameraPath(Numbered(3))).c_str());
    ASSERT_EQ(camera.GetCount(), 3);
    ASSERT_EQ(camera.GetRecords().size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // Exact comparison is right here: small whole numbers are exact as floats, and at 60
        // frames per second nothing is interpolated.
        EXPECT_EQ(camera.GetKey(k).eye[0], static_cast<float>(k));
        EXPECT_EQ(camera.GetKey(k).target[2], 10.0f * static_cast<float>(k));
        EXPECT_EQ(camera.GetKey(k).roll, 100.0f + static_cast<float>(k));
    }
    // Index 7 lies past the three records, so the last one, with roll 100 + 2, is returned.
    EXPECT_EQ(camera.GetKey(7).roll, 102.0f) << "held at the last record";
}

// At 30 frames per second the step is 60 / 30 = 2 records. Of the positions 0, 2 and 4 only 2
// gives a record; the first and the last record of the file are not among the results.
TEST_F(ProductCameraTest, AtThirtyFramesPerSecondFiveRecordsGiveRecordTwoOnly) {
    clAppSystem::getInstance()->setFrameRate(30);
    clProductCamera camera;
    camera.Init(Write(nsToolkit::WriteCameraPath(Numbered(5))).c_str());
    EXPECT_EQ(camera.GetFileCount(), 5) << "the file's count stays known for the path's length";
    EXPECT_EQ(camera.GetCount(), 1) << "the count is the number of records held";
    ASSERT_EQ(camera.GetRecords().size(), 1u);
    EXPECT_EQ(camera.GetKey(0).eye[0], 2.0f);
    EXPECT_EQ(camera.GetKey(0).roll, 102.0f);
}

TEST_F(ProductCameraTest, ResamplingInterpolatesBetweenNeighbours) {
    std::vector<clProductCamera::stCamData> records(4);
    for (int k = 0; k < 4; ++k) records[static_cast<std::size_t>(k)].eye[1] = 10.0f * static_cast<float>(k);
    // Position 1.5 lies halfway between 10 and 20, which gives 15. The next position, 3.0, is the
    // last record and yields nothing, so one record comes back.
    auto const half = clProductCamera::Resample(records, 1.5f);  // t = 1.5
    ASSERT_EQ(half.size(), 1u);
    EXPECT_FLOAT_EQ(half[0].eye[1], 15.0f);
}

TEST_F(ProductCameraTest, UnusableFilesGiveAnEmptyPathWithTheReason) {
    struct stCase {
        char const* name;
        std::string bytes;
    };
    std::string const three = nsToolkit::WriteCameraPath(Numbered(3));
    std::string negative = three;
    // The count is stored low byte first, so byte 3 holds its sign: 3 becomes 0xff000003, which is
    // -16777213.
    negative[3] = '\xff';
    std::string huge = three;  // a count of 2^31 - 1 over three records
    huge.replace(0, 4, std::string("\xff\xff\xff\x7f", 4));
    std::string nan = three;  // record 1's target y is a quiet NaN
    // The offset skips the 4-byte count, the 28 bytes of record 0 and 16 bytes within record 1:
    // three eye floats and target x. The explicit length is needed because the bytes begin with
    // zeros, which would end a plain literal.
    nan.replace(4 + 28 + 16, 4, std::string("\x00\x00\xc0\x7f", 4));
    std::string infinite = three;  // record 2's roll is +infinity
    // Roll is the seventh float, 24 bytes into its record; 4 + 56 + 24 = 84, so these are the last
    // four bytes of the 88-byte file.
    infinite.replace(4 + 56 + 24, 4, std::string("\x00\x00\x80\x7f", 4));
    // Each bad file is tried at both rates, so it must be refused with and without resampling.
    for (int rate : {60, 30}) {
        clAppSystem::getInstance()->setFrameRate(rate);
        for (stCase const& c : {stCase{"no records", nsToolkit::WriteCameraPath({})}, stCase{"negative", negative},
                                stCase{"count 2^31-1 with 3 records", huge}, stCase{"NaN", nan},
                                stCase{"infinite roll", infinite},
                                stCase{"cut record", three.substr(0, three.size() - 3)},
                                stCase{"cut header", three.substr(0, 2)}}) {
            clProductCamera camera;
            camera.Init(Write(c.bytes).c_str());
            EXPECT_TRUE(camera.IsEmpty()) << c.name << " at " << rate;
            EXPECT_EQ(camera.GetCount(), 0) << c.name;
            EXPECT_EQ(camera.GetFileCount(), 0) << c.name;
            // Reserving 2^31 - 1 records of 28 bytes would ask for about 60 GB, so the count has
            // to be held against the file's size first.
            EXPECT_LT(camera.GetRecords().capacity(), 4u) << c.name << ": nothing reserved for the announced count";
            // An empty path still answers GetKey, with a zeroed eye, so a caller need not check
            // for records first.
            clProductCamera::stCamData const none = camera.GetKey(0);
            EXPECT_EQ(none.eye[0], 0.0f) << c.name;
        }
    }
    clProductCamera missing;
    missing.Init(m_dir.file("none.bin").c_str());
    EXPECT_TRUE(missing.IsEmpty());
    EXPECT_FALSE(missing.GetError().empty());
}

// A path file padded after its records (to a block, say) keeps its camera; one line names the file
// and the bytes left unread.
TEST_F(ProductCameraTest, BytesAfterTheLastRecordAreLeftWithOneLine) {
    clAppSystem::getInstance()->setFrameRate(60);
    // The length is given explicitly because the padding itself starts with a zero byte.
    std::string const path = Write(nsToolkit::WriteCameraPath(Numbered(3)) + std::string("\0\xff\x01x\0", 5));
    clProductCamera camera;
    ::testing::internal::CaptureStdout();
    camera.Init(path.c_str());
    std::string const printed = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(camera.GetCount(), 3) << camera.GetError();
    EXPECT_EQ(camera.GetFileCount(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(camera.GetKey(k).roll, 100.0f + static_cast<float>(k));
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_NE(printed.find(path), std::string::npos) << printed;
    // The leading space keeps a number such as 15 from matching.
    EXPECT_NE(printed.find(" 5 bytes"), std::string::npos) << printed;

    ::testing::internal::CaptureStdout();
    clProductCamera exact;
    exact.Init(Write(nsToolkit::WriteCameraPath(Numbered(3))).c_str());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "a file without padding says nothing";
    EXPECT_EQ(exact.GetCount(), 3);
}

TEST_F(ProductCameraTest, ANotFiniteValueIsRefusedWithItsRecord) {
    std::string bytes = nsToolkit::WriteCameraPath(Numbered(3));
    // Same offset as above, the target y of record 1. Record 0 before it is valid, yet the output
    // must stay empty: one bad value refuses the whole path.
    bytes.replace(4 + 28 + 16, 4, std::string("\x00\x00\xc0\x7f", 4));
    std::vector<clProductCamera::stCamData> records;
    std::string error;
    EXPECT_FALSE(clProductCamera::Decode(reinterpret_cast<uint8_t const*>(bytes.data()), bytes.size(), &records, &error));
    EXPECT_TRUE(records.empty());
    EXPECT_NE(error.find("record 1"), std::string::npos) << error;
}

TEST_F(ProductCameraTest, TheGeneratedPathsCircleTheCarFor600To900Frames) {
    ASSERT_TRUE(nsCourseTree::RunStep(m_dir.path(), "finish_camera"));
    clAppSystem::getInstance()->setFrameRate(60);
    // At 60 frames per second the records are kept one for one, so these are also the counts in
    // the files: 10, 12.5 and 15 seconds.
    int const expected[3] = {600, 750, 900};
    for (int i = 0; i < 3; ++i) {
        clProductCamera camera;
        std::string const path = m_dir.file("data/finish/camera/finish_cam" + std::to_string(i + 1) + ".bin");
        camera.Init(path.c_str());
        ASSERT_EQ(camera.GetCount(), expected[i]) << path;
        float turned = 0.0f;  // the angle the eye sweeps round the car, radians
        // The angle is 0 when the eye stands on the negative z side of the car.
        float previous = std::atan2(camera.GetKey(0).eye[0], -camera.GetKey(0).eye[2]);
        for (int k = 1; k < camera.GetCount(); ++k) {
            clProductCamera::stCamData const key = camera.GetKey(k);
            float const distance = std::hypot(key.eye[0], key.eye[2]);
            EXPECT_GT(distance, 30.0f) << "outside the car, frame " << k;
            float const angle = std::atan2(key.eye[0], -key.eye[2]);
            float step = angle - previous;
            // atan2 jumps by a full turn at plus or minus pi. Going from 3.1 to -3.1 gives a step
            // of -6.2, which becomes about 0.083 after the correction; without it the sum would
            // lose the turn.
            if (step > 3.14159f) step -= 6.28318f;
            if (step < -3.14159f) step += 6.28318f;
            turned += step;
            previous = angle;
        }
        // Steps are added with their sign, so swinging back and forth cancels out, and the
        // absolute value accepts either direction. 4 radians is about 229 degrees.
        EXPECT_GT(std::fabs(turned), 4.0f) << "the camera turns round the car: " << path;
    }
}

// This uses plain TEST, so the walk runs without the fixture's clAppSystem and directory.
TEST(CamPathFuzzCorpus, CameraPathsAreAcceptedOrRefusedAsNamed) {
    ExpectCorpusAsNamed("campath", nsCamPathWalk::WalkCameraPath, 8);
}

}  // namespace
