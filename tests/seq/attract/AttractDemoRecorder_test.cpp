/*
 * Records the attract demos of London and San Francisco with the toolkit and checks the generated
 * files by loading them through the same class that replays them. Recorded keeps one result for
 * each course, GeneratedFiles wraps it in an in-memory file set, and each parameterised test loads
 * that set afresh. The loaded cars are then held against the course's road, the meter against the
 * car's movement, and the two camera variants against each other. The last two tests need no
 * replay: they check that recording is repeatable and that the photos differ.
 */
#include "toolkit/AttractDemoRecorder.h"

#include "Zevi/Area/vxCAreaProcessorLoop.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCSlit.h"
#include "common/clFotaviImageResourceManager.h"
#include "seq/attract/AttractDemoFixture.h"
#include "seq/attract/clAttractDemoRecording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

using namespace nsAttractDemoFixture;

namespace {

// Both courses' recordings, made once for the program.
nsToolkit::stAttractRecording const& Recorded(int course) {
    // The first call records both courses, whichever is asked for. A failed recording is kept too,
    // with its error text, and at() throws for a course that is not in the map.
    static std::map<int, nsToolkit::stAttractRecording> const recordings = [] {
        std::map<int, nsToolkit::stAttractRecording> made;
        for (int c : {Recording::COURSE_LONDON, Recording::COURSE_SANFRANCISCO}) made[c] = nsToolkit::RecordAttractDemo(c);
        return made;
    }();
    return recordings.at(course);
}

// The generated files of a course (and the photos), readable by the replay's reader.
stFakeFiles GeneratedFiles(int course) {
    stFakeFiles fake;
    for (auto const& file : Recorded(course).files) {
        // The recorder names its files without a directory, so At puts the course's directory in
        // front. The photos below go to one directory for both courses.
        fake.files[At(course, file.first.c_str())] = Bytes(file.second.begin(), file.second.end());
    }
    for (auto const& photo : nsToolkit::AttractDemoPhotos()) {
        fake.files["data/atract/ghost/camera/" + photo.first] = Bytes(photo.second.begin(), photo.second.end());
    }
    return fake;
}

class GeneratedAttractDemo : public ::testing::TestWithParam<int> {};

// Follows one car along the course with the race engine's course tracker: PX and the road's
// edges under each recorded position.
class clRoadTracker {
public:
    explicit clRoadTracker(int course) {
        vx::Init_AllArea();
        m_loop.Init(vx::StageAry[course].pAreaList);
        m_area = vx::StageAry[course].pAreaList[0];
        m_slit.Init(m_loop);
    }
    // Places the tracker at the course point nearest to the first position (display units).
    void Start(float x, float z) {
        // A coarse search: the slit is set on the centre line every 2000 units of the first area
        // and the nearest sample wins. Squared distances are enough for comparing.
        float best = 1.0e30f;
        float bestOdo = 0.0f;
        for (float odo = 0.0f; odo < m_area->fLength; odo += 2000.0f) {
            m_slit.SetFirst(m_area, odo, 0.0f, 0.0f);
            // Display units are 0.1 m and course positions are in mm, so 12.5 becomes 1250.
            float const dz = m_slit.vPos.z - z * 100.0f;
            float const dx = m_slit.vPos.x - x * 100.0f;
            if (dz * dz + dx * dx < best) {
                best = dz * dz + dx * dx;
                bestOdo = odo;
            }
        }
        // The loop leaves the slit at its last sample, so it has to be set back to the best one.
        m_slit.SetFirst(m_area, bestOdo, 0.0f, 0.0f);
    }
    // mm outside the road (0 on it).
    float Outside(float x, float z) {
        // The vector takes z first, then x. The slit keeps its place between calls, so positions
        // are to be passed in frame order after Start.
        m_slit.Consist(geo::CVector2(z * 100.0f, x * 100.0f));
        // With edges at -4000 and 4000, a position of -4300 gives 300 and one of 4100 gives 100. A
        // car exactly on an edge is still on the road.
        if (m_slit.fPX < m_slit.fPXLeft) return m_slit.fPXLeft - m_slit.fPX;
        if (m_slit.fPX > m_slit.fPXRight) return m_slit.fPX - m_slit.fPXRight;
        return 0.0f;
    }

private:
    vx::CAreaProcessorLoop m_loop;
    vx::SAreaData const* m_area = nullptr;
    vx::CSlit m_slit;
};

}  // namespace

TEST_P(GeneratedAttractDemo, RecordingValidatesWithEveryFile) {
    int const course = GetParam();
    ASSERT_TRUE(Recorded(course).ok) << Recorded(course).error;
    stFakeFiles fake = GeneratedFiles(course);
    Recording recording(fake.Reader());
    std::map<int, int> photos;
    Recording::stLoadParam param;
    param.course = course;
    // Photos are stored by id, so one delivered twice counts once. The load delivers seven,
    // although the toolkit generates eight.
    ASSERT_TRUE(recording.Load(param, [&photos](int id, uint8_t const*, int length) { photos[id] = length; }));
    EXPECT_TRUE(recording.m_player_loaded);
    EXPECT_TRUE(recording.m_rivals_loaded);
    EXPECT_TRUE(recording.m_camera_loaded);
    EXPECT_EQ(photos.size(), 7u);
    for (auto const& photo : photos) EXPECT_EQ(photo.second, FOTAVI_BUFFER_SIZE);
    std::size_t const n = static_cast<std::size_t>(FrameCount(course));
    auto const& files = Recorded(course).files;
    // A car's frame takes 924 bytes for its display, effect and hit records together.
    EXPECT_EQ(files.at("player.bin").size(), n * 924);
    EXPECT_EQ(files.at("atract_rival6.bin").size(), n * 924);
    EXPECT_EQ(files.at("2dinfo_play.bin").size(), (n - 16) * 200);
    // 2048 bytes are 32 matrices of 16 floats, one for each wheel of every car slot.
    EXPECT_EQ(files.at("tire_mat.bin").size(), 2048u);
    // 93 bytes are the camera record and its one-byte overlay flag.
    EXPECT_EQ(files.at("camera_07.bin").size(), n * 93);
    EXPECT_EQ(files.at("camera2_00.bin").size(), n * 93);
    // Frame range, own car, seven rivals, HUD, wheel matrices and sixteen camera runs make 27
    // files; the photos are kept apart.
    EXPECT_EQ(files.size(), 1u + 1u + 7u + 1u + 1u + 16u);
}

// Every car of every recorded frame stands on the course's road.
TEST_P(GeneratedAttractDemo, EveryCarStaysOnTheRoadInEveryFrame) {
    int const course = GetParam();
    stFakeFiles fake = GeneratedFiles(course);
    Recording recording(fake.Reader());
    ASSERT_TRUE(recording.Load({course, 0, 0, 0, 0}, nullptr));
    // The pointers refer into the recording, which has to stay alive. Index 0 is the own car, so
    // "car 3" in a failure message is rival file 2.
    std::vector<stRunData const*> cars{&recording.m_player};
    for (int k = 0; k < Recording::RIVAL_FILES; ++k) cars.push_back(&recording.m_rivals[static_cast<std::size_t>(k)]);
    for (std::size_t car = 0; car < cars.size(); ++car) {
        std::vector<SInfoCarDisp> const& run = cars[car]->disp;
        // Each car gets its own tracker, because the slit's place belongs to the car it follows.
        clRoadTracker tracker(course);
        tracker.Start(run[0].mBody[12], run[0].mBody[14]);
        float worst = 0.0f;
        std::size_t worstFrame = 0;
        for (std::size_t i = 0; i < run.size(); ++i) {
            EXPECT_EQ(run[i].bVisible, 1);
            float const outside = tracker.Outside(run[i].mBody[12], run[i].mBody[14]);
            if (outside > worst) {
                worst = outside;
                worstFrame = i;
            }
        }
        // Outside returns a literal 0 on the road, so the exact comparison needs no tolerance.
        EXPECT_EQ(worst, 0.0f) << "car " << car << " is " << worst << " mm off the road in frame " << worstFrame;
    }
}

// The HUD's meter shows the speed at which the own car moves between recorded frames, and the HUD
// records advance one race frame each. (The meter reads the driven wheels, which spin up to about
// 8 % faster than the car travels near its top speed.)
TEST_P(GeneratedAttractDemo, MeterSpeedMatchesTheOwnCarsMovement) {
    int const course = GetParam();
    stFakeFiles fake = GeneratedFiles(course);
    Recording recording(fake.Reader());
    ASSERT_TRUE(recording.Load({course, 0, 0, 0, 0}, nullptr));
    std::vector<SInfoCarDisp> const& run = recording.m_player.disp;
    std::vector<S2DInfoMeter> const& meter = recording.m_hud.meter;
    // Sized by the meter records, which are 16 fewer than the car's frames, so every index is also
    // valid in the run. Entry 0 stays 0, as it has no frame before it.
    std::vector<float> moved(meter.size(), 0.0f);
    for (std::size_t i = 1; i < meter.size(); ++i) {
        // A move of 5 display units in one frame is 0.5 m, or 30 m/s, which is 108 km/h.
        float const dx = run[i].mBody[12] - run[i - 1].mBody[12];
        float const dy = run[i].mBody[13] - run[i - 1].mBody[13];
        float const dz = run[i].mBody[14] - run[i - 1].mBody[14];
        // Display units are 0.1 m; 60 frames a second.
        moved[i] = std::sqrt(dx * dx + dy * dy + dz * dz) * 0.1f * 60.0f * 3.6f;
    }
    float worst = 0.0f;
    float slowest = 1.0e9f;
    float fastest = 0.0f;
    for (std::size_t i = 1; i < meter.size(); ++i) {
        // The error is relative to the meter, but to no less than 20 km/h, so that slow frames do
        // not inflate it: 1 km/h off at 5 km/h counts as 5 %, not 20 %.
        worst = std::max(worst, std::fabs(moved[i] - meter[i].fKmh) / std::max(meter[i].fKmh, 20.0f));
        slowest = std::min(slowest, meter[i].fKmh);
        fastest = std::max(fastest, meter[i].fKmh);
    }
    std::printf("course %d: meter %.1f to %.1f km/h, at most %.1f %% from the car's movement\n", course,
                static_cast<double>(slowest), static_cast<double>(fastest), static_cast<double>(worst) * 100.0);
    EXPECT_GT(fastest, 100.0f) << "the recorded stretch is raced";
    // The limit leaves room for the wheel spin of about 8 %.
    EXPECT_LT(worst, 0.10f);
    std::vector<S2DInfoPlay> const& play = recording.m_hud.play;
    for (std::size_t i = 1; i < play.size(); ++i) {
        ASSERT_NEAR(play[i].fRaceTime - play[i - 1].fRaceTime, 1.0f / 60.0f, 1.0e-4f) << "frame " << i;
    }
}

// The two camera variants are different runs, each with a stretch that hides the overlay.
TEST_P(GeneratedAttractDemo, CameraVariantsDifferAndEachHidesTheOverlayForAStretch) {
    int const course = GetParam();
    stFakeFiles fake = GeneratedFiles(course);
    std::vector<std::vector<SInfoCarCamera>> runs;
    for (int loop : {1, 3}) {
        Recording::stLoadParam param{course, 2, 0, loop, 0};
        // Loop counts 1 and 3 pick one variant each on London, and the camera number on San
        // Francisco: ask for the other variant there through the camera number.
        if (course == Recording::COURSE_SANFRANCISCO) param.cameraNumber = loop == 1 ? 0 : 1;
        Recording recording(fake.Reader());
        ASSERT_TRUE(recording.Load(param, nullptr));
        int hidden = 0;
        int stretches = 0;
        for (std::size_t i = 0; i < recording.m_overlay_hidden.size(); ++i) {
            if (recording.m_overlay_hidden[i]) {
                ++hidden;
                // A stretch is counted where a hidden frame follows a shown one or opens the run:
                // 0 1 1 0 1 has three hidden frames in two stretches.
                if (i == 0 || !recording.m_overlay_hidden[i - 1]) ++stretches;
            }
        }
        EXPECT_EQ(stretches, 1);
        EXPECT_GE(hidden, 120) << "at least two seconds";
        EXPECT_LT(hidden, static_cast<int>(recording.m_camera.size()) / 2);
        runs.push_back(recording.m_camera);
    }
    int differing = 0;
    // Both runs cover the same frames of the course, so one size bounds both.
    for (std::size_t i = 0; i < runs[0].size(); ++i) {
        float eye = 0.0f;
        // Adds up the absolute differences of the view matrix's translation, which is not the
        // straight distance: differences of 3, 4 and 4 give 11 and pass the threshold.
        for (int e = 12; e < 15; ++e) eye += std::fabs(runs[0][i].mView[e] - runs[1][i].mView[e]);
        if (eye > 10.0f) ++differing;  // a metre apart
    }
    // Multiplying before dividing keeps the integer result exact enough: of 600 frames, more than
    // 540 must differ.
    EXPECT_GT(differing, static_cast<int>(runs[0].size()) * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Courses, GeneratedAttractDemo,
                         ::testing::Values(Recording::COURSE_LONDON, Recording::COURSE_SANFRANCISCO),
                         [](::testing::TestParamInfo<int> const& info) {
                             // Test name suffixes may hold only letters, digits and underscores,
                             // hence no space in the second name.
                             return std::string(info.param == Recording::COURSE_LONDON ? "London" : "SanFrancisco");
                         });

TEST(GeneratedAttractDemoFiles, TwoRecordingsAreByteIdentical) {
    // Recorded directly, since Recorded would only hand back its cached result.
    nsToolkit::stAttractRecording const again = nsToolkit::RecordAttractDemo(Recording::COURSE_LONDON);
    ASSERT_TRUE(again.ok);
    EXPECT_TRUE(again.files == Recorded(Recording::COURSE_LONDON).files);
    EXPECT_TRUE(nsToolkit::AttractDemoPhotos() == nsToolkit::AttractDemoPhotos());
}

TEST(GeneratedAttractDemoFiles, PhotosAreEightDifferentFaces) {
    auto const photos = nsToolkit::AttractDemoPhotos();
    ASSERT_EQ(photos.size(), 8u);
    // Starts empty, so the first photo passes; each later one is compared with the photo just
    // before it.
    std::string previous;
    for (int k = 1; k <= 8; ++k) {
        std::string const& photo = photos.at("atr_movie_photo_" + std::to_string(k) + "_s.bin");
        ASSERT_EQ(photo.size(), 57600u);
        EXPECT_NE(photo, previous);
        // The face's skin tone at its centre.
        std::size_t const centre = (68 * 120 + 60) * 3;
        // Row 68, column 60 of a picture 120 pixels wide, three bytes a pixel, is byte 24660. The
        // cast is needed because char may be signed, and 232 would then read as -24.
        EXPECT_EQ(static_cast<uint8_t>(photo[centre]), 232);
        previous = photo;
    }
}
