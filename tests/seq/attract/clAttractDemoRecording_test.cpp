/*
 * Loads attract demo recordings from files held in memory and checks what the loader keeps, fills
 * in or refuses. The fixture builds a complete recording of a course, a test removes, shortens or
 * replaces some of its files, and the load that follows fills the recording's lists and flags and
 * hands photos to a callback. Changes to the files have to come before the load, as nothing is
 * read again afterwards. The fixture's values carry their own position, such as frame, run, slot
 * or wheel number, so a value read from the wrong place shows up. Two tests check the byte layout
 * of single records, and the last two read from the real file system.
 */
#include "seq/attract/clAttractDemoRecording.h"

#include "common/clFotaviImageResourceManager.h"
#include "seq/attract/AttractDemoFixture.h"
#include "seq/attract/AttractRecordBytes.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <cstring>
#include <map>

using namespace nsAttractDemoFixture;

namespace {

constexpr int LONDON = Recording::COURSE_LONDON;
constexpr int SANFRANCISCO = Recording::COURSE_SANFRANCISCO;

// Bundles the files, the recording reading them and the photos it delivered. The order of the
// members matters: fake has to be constructed before recording, whose initialiser calls
// fake.Reader(). The reader is made while the file map is still empty, yet it serves files added
// or changed later, which lets tests edit fake.files after construction.
struct stLoaded {
    stFakeFiles fake;
    Recording recording{fake.Reader()};
    std::map<int, Bytes> photos;  // by image id
    bool valid = false;

    explicit stLoaded(int course) { AddRecording(&fake, course); }
    bool Load(Recording::stLoadParam const& param) {
        // Copies the pixels into a buffer of the test's own, so photos can be examined after the
        // load without relying on the pointer passed to the callback. An id that is missing from
        // the map means that no photo was delivered for that slot.
        valid = recording.Load(param, [this](int id, uint8_t const* pixels, int length) {
            photos[id] = Bytes(pixels, pixels + length);
        });
        return valid;
    }
    // Leaves loop count, camera, car and photo number at their defaults. The tests below rely on
    // these giving London's first camera file for car 0, and photo file 1 in slot 1609.
    bool Load(int course) {
        Recording::stLoadParam param;
        param.course = course;
        return Load(param);
    }
};

bool IsIdentity(clMatrix44f const& m) {
    return m == clMatrix44f::Identity();
}

}  // namespace

// The fields the replay reads sit at the offsets of the file format.
TEST(AttractRecordBytes, FieldsLieAtTheirFileOffsets) {
    // The copy through memcpy reads a float at any byte offset without alignment or aliasing
    // trouble.
    auto f32At = [](uint8_t const* bytes, std::size_t at) {
        float v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    };
    SInfoCarDisp disp;
    disp.bVisible = 1;
    disp.mBody[12] = 11.0f;
    disp.mBody[13] = 12.0f;
    disp.mBody[14] = 13.0f;
    disp.mWheelDraw[0][0] = 20.0f;
    disp.mWheelDraw[1][0] = 21.0f;
    disp.mWheelDraw[2][0] = 22.0f;
    disp.mWheelDraw[3][0] = 23.0f;
    uint8_t d[nsAttractRecord::DISP_BYTES];
    nsAttractRecord::Write(disp, d);
    // The body matrix starts at byte 4, so its element 12 lies at 4 + 12 * 4 = 52. The drawn wheel
    // matrices start at 328 and follow one another at 64 bytes, the size of 16 floats: 328, 392,
    // 456, 520.
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(f32At(d, 52), 11.0f);
    EXPECT_EQ(f32At(d, 56), 12.0f);
    EXPECT_EQ(f32At(d, 60), 13.0f);
    EXPECT_EQ(f32At(d, 328), 20.0f);
    EXPECT_EQ(f32At(d, 392), 21.0f);
    EXPECT_EQ(f32At(d, 456), 22.0f);
    EXPECT_EQ(f32At(d, 520), 23.0f);

    SInfoCarEffect effect;
    effect.fSmoke[0] = 1.0f;
    effect.fSmoke[3] = 4.0f;
    effect.fNitro[1] = 9.0f;
    uint8_t e[nsAttractRecord::EFFECT_BYTES];
    nsAttractRecord::Write(effect, e);
    // Smoke starts at 64, so its element 3 lies at 64 + 3 * 4 = 76. Element 1 of the nitro values
    // at 92 puts their start at 88.
    EXPECT_EQ(f32At(e, 64), 1.0f);
    EXPECT_EQ(f32At(e, 76), 4.0f);
    EXPECT_EQ(f32At(e, 92), 9.0f);

    SInfoCarCamera camera;
    camera.fNitroBlur[1] = 3.0f;
    uint8_t c[nsAttractRecord::CAMERA_BYTES];
    nsAttractRecord::Write(camera, c);
    // The test never sets the field of view or the distance: 0.8 and 5.0 are the values a new
    // camera record starts with, and the short camera file test below expects the same ones for
    // missing frames.
    EXPECT_EQ(f32At(c, 64), 0.8f);
    EXPECT_EQ(f32At(c, 68), 5.0f);
    EXPECT_EQ(f32At(c, 76), 3.0f);

    SPlayState state;
    state.bFlag0 = 0;
    state.bFlag1 = 7;
    uint8_t s[nsAttractRecord::PLAY_STATE_BYTES];
    nsAttractRecord::Write(state, s);
    // Different values in the two neighbouring flags make a swap of their bytes visible.
    EXPECT_EQ(s[4], 0);
    EXPECT_EQ(s[5], 7);

    S2DInfoMeter meter;
    meter.bNitroOn = 1;
    uint8_t m[nsAttractRecord::METER_BYTES];
    nsAttractRecord::Write(meter, m);
    EXPECT_EQ(m[29], 1);
}

TEST(AttractRecordBytes, EveryRecordReadsBackAsWritten) {
    // A run file holds 924 bytes a frame with the display record in front, so offset 924 is the
    // start of frame 1, whose matrix element 12 carries the frame number 1. Writing the record
    // back has to give the same bytes, which shows that reading loses nothing.
    Bytes const run = RunFile(3, 2);
    SInfoCarDisp disp;
    nsAttractRecord::Read(run.data() + 924, &disp);
    Bytes again;
    Append(&again, disp);
    EXPECT_TRUE(std::equal(again.begin(), again.end(), run.begin() + 924));
    EXPECT_EQ(disp.mBody[12], 1.0f);

    Bytes const hud = HudFile(3);
    S2DInfoMeter meter;
    // A HUD frame takes 200 bytes and its meter starts 92 bytes into it. Offset 400 + 92 is
    // therefore the meter of frame 2, whose speed is the frame number.
    nsAttractRecord::Read(hud.data() + 400 + 92, &meter);
    EXPECT_EQ(meter.fKmh, 2.0f);
}

TEST(AttractDemoRecording, CompleteRecordingsOfBothCoursesValidate) {
    for (int course : {LONDON, SANFRANCISCO}) {
        SCOPED_TRACE(course);
        stLoaded loaded(course);
        ASSERT_TRUE(loaded.Load(course));
        std::size_t const n = static_cast<std::size_t>(FrameCount(course));
        Recording const& r = loaded.recording;
        EXPECT_EQ(r.frameCount(), static_cast<int>(n));
        EXPECT_TRUE(r.m_player_loaded);
        EXPECT_TRUE(r.m_rivals_loaded);
        EXPECT_TRUE(r.m_camera_loaded);
        EXPECT_EQ(r.m_player.disp.size(), n);
        // Matrix element 12 holds the frame number and element 13 the run number, 0 for the player
        // and 1 + k for rival k. The two checks together would catch shifted frames as well as
        // rivals stored under the wrong index.
        EXPECT_EQ(r.m_player.disp[n - 1].mBody[12], static_cast<float>(n - 1));
        for (int k = 0; k < Recording::RIVAL_FILES; ++k) {
            EXPECT_TRUE(r.m_rival_present[static_cast<std::size_t>(k)]);
            EXPECT_EQ(r.m_rivals[static_cast<std::size_t>(k)].disp.size(), n);
            EXPECT_EQ(r.m_rivals[static_cast<std::size_t>(k)].disp[5].mBody[13], static_cast<float>(1 + k));
        }
        // The HUD run is 16 frames shorter than the car and camera runs, so a frame number valid
        // for those can lie past the end of the HUD lists.
        EXPECT_EQ(r.m_hud.meter.size(), n - 16);
        EXPECT_EQ(r.m_camera.size(), n);
        EXPECT_EQ(r.m_overlay_hidden.size(), n);
        EXPECT_TRUE(r.m_overlay_hidden[10]);
        EXPECT_FALSE(r.m_overlay_hidden[20]);
        // The wheel lists are indexed by wheel first and slot second. Element 12 of the fixture's
        // matrices holds the slot and element 13 the wheel, so the two checks below would notice
        // swapped indices.
        for (auto const& wheel : r.m_wheels) EXPECT_EQ(wheel.size(), 8u);
        EXPECT_EQ(r.m_wheels[2][5][12], 5.0f);
        EXPECT_EQ(r.m_wheels[2][5][13], 2.0f);
    }
}

// A run file that ends early still gives n frames: the frame cut inside keeps what it read over
// a shown, identity-matrix record, and the missing ones are shown with identity matrices.
TEST(AttractDemoRecording, ShortRunFileYieldsAllFramesWithIdentityMatrices) {
    stLoaded loaded(LONDON);
    Bytes& player = loaded.fake.files[At(LONDON, "player.bin")];
    // The 60 bytes are the 4 in front of the body matrix plus 14 * 4 of its floats, so element 13
    // is the last one read and element 14 the first one left at its default.
    player.resize(10 * 924 + 60);  // ten frames and the body matrix's first 14 floats of the 11th
    ASSERT_TRUE(loaded.Load(LONDON));
    Recording const& r = loaded.recording;
    ASSERT_EQ(r.m_player.disp.size(), 1888u);
    EXPECT_EQ(r.m_player.disp[9].mBody[12], 9.0f);
    SInfoCarDisp const& cut = r.m_player.disp[10];
    EXPECT_EQ(cut.mBody[12], 10.0f);
    EXPECT_EQ(cut.mBody[14], 0.0f) << "the unread part of the matrix is the identity's, not the file's 7";
    EXPECT_EQ(cut.mBody[15], 1.0f);
    EXPECT_TRUE(IsIdentity(cut.mWheelDraw[0]));
    for (std::size_t i : {11u, 500u, 1887u}) {
        SInfoCarDisp const& missing = r.m_player.disp[i];
        EXPECT_EQ(missing.bVisible, 1);
        EXPECT_TRUE(IsIdentity(missing.mBody));
        for (clMatrix44f const& m : missing.mWheel) EXPECT_TRUE(IsIdentity(m));
        for (clMatrix44f const& m : missing.mWheelDraw) EXPECT_TRUE(IsIdentity(m));
        // The effect and hit lists are filled up along with the display list, so one frame number
        // can index all of them.
        EXPECT_EQ(r.m_player.effect[i].fSmoke[0], 0.0f);
        EXPECT_EQ(r.m_player.hit[i].nOutline, 0);
    }
}

// The HUD file must hold n - 16 frames; one frame short (with or without a cut-off last frame)
// repeats the frame before it; more frames are never read.
TEST(AttractDemoRecording, HudFileFrameCounts) {
    // The counts are relative to n because the two courses differ in length. For London, n is 1888
    // and 1872 HUD frames are wanted. A file of 1871 frames ends with speed 1870, which is
    // repeated in the last place, hence n - 18. A file of 1893 frames is read up to frame 1871,
    // hence n - 17.
    struct stCase {
        char const* what;
        int complete;   // whole frames relative to n
        int partial;    // bytes of one more frame
        bool valid;
        int lastKmh;    // the meter of the last frame (relative to n), when valid
    };
    stCase const cases[] = {
        {"n - 16 complete", -16, 0, true, -17},
        {"n - 17 complete and a partial one", -17, 120, true, -18},
        {"n - 17 complete", -17, 0, true, -18},
        {"n - 18 complete", -18, 0, false, 0},
        {"n - 18 complete and a partial one", -18, 199, false, 0},
        {"n + 5 complete", 5, 0, true, -17},
    };
    for (int course : {LONDON, SANFRANCISCO}) {
        int const n = FrameCount(course);
        for (stCase const& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " of course " + std::to_string(course));
            stLoaded loaded(course);
            // (The rivals play no part here: left out, the load is quicker and still validates.)
            for (int k = 0; k < Recording::RIVAL_FILES; ++k) {
                loaded.fake.files.erase(At(course, ("atract_rival" + std::to_string(k) + ".bin").c_str()));
            }
            Bytes hud = HudFile(n + c.complete);
            Bytes const more = HudFile(n + c.complete + 1);
            // The longer file's last 200 bytes are the frame that follows the complete ones, and
            // its first c.partial bytes are appended. Even 199 of the 200 bytes do not count as a
            // frame: with n - 18 whole frames the recording is still refused.
            hud.insert(hud.end(), more.end() - 200, more.end() - 200 + c.partial);
            loaded.fake.files[At(course, "2dinfo_play.bin")] = hud;
            EXPECT_EQ(loaded.Load(course), c.valid);
            if (!c.valid) {
                // A refusal over the HUD file leaves both the camera and the photos unloaded, so a
                // caller gets no photo from a recording it cannot play.
                EXPECT_FALSE(loaded.recording.m_camera_loaded) << "no camera run for a refused recording";
                EXPECT_TRUE(loaded.photos.empty());
                continue;
            }
            st2DInfoRun const& run = loaded.recording.m_hud;
            ASSERT_EQ(run.meter.size(), static_cast<std::size_t>(n - 16));
            // All five HUD lists have to keep the same length, the repeated last frame included,
            // because one frame number addresses them together.
            EXPECT_EQ(run.state.size(), run.meter.size());
            EXPECT_EQ(run.play.size(), run.meter.size());
            EXPECT_EQ(run.sign.size(), run.meter.size());
            EXPECT_EQ(run.rival.size(), run.meter.size());
            EXPECT_EQ(run.meter.back().fKmh, static_cast<float>(n + c.lastKmh));
        }
    }
}

TEST(AttractDemoRecording, MissingHudFileFailsValidation) {
    stLoaded loaded(SANFRANCISCO);
    loaded.fake.files.erase(At(SANFRANCISCO, "2dinfo_play.bin"));
    EXPECT_FALSE(loaded.Load(SANFRANCISCO));
    EXPECT_TRUE(loaded.recording.m_hud.meter.empty());
}

// A short player file is filled up with default frames, but a missing one is not: the load fails
// and the list stays empty. Rivals, camera and tire matrices, by contrast, may be missing from a
// valid recording.
TEST(AttractDemoRecording, MissingPlayerFileFailsValidation) {
    stLoaded loaded(LONDON);
    loaded.fake.files.erase(At(LONDON, "player.bin"));
    EXPECT_FALSE(loaded.Load(LONDON));
    EXPECT_FALSE(loaded.recording.m_player_loaded);
    EXPECT_TRUE(loaded.recording.m_player.disp.empty());
}

TEST(AttractDemoRecording, CameraVariantFollowsCourseAndLoopCount) {
    struct stCase {
        int course;
        int loop;
        int camera;
        int variant;
    };
    // Over loops 0 to 3 San Francisco's pair of variants for cameras 0 and 1 runs 0/0, 0/1, 1/1,
    // 0/1. London goes through the same cycle one step ahead: its pair at loop 3 is the one San
    // Francisco has at loop 2.
    stCase const cases[] = {
        {SANFRANCISCO, 0, 0, 0}, {SANFRANCISCO, 0, 1, 0}, {SANFRANCISCO, 1, 0, 0}, {SANFRANCISCO, 1, 1, 1},
        {SANFRANCISCO, 2, 0, 1}, {SANFRANCISCO, 2, 1, 1}, {SANFRANCISCO, 3, 0, 0}, {SANFRANCISCO, 3, 1, 1},
        {LONDON, 0, 0, 0},       {LONDON, 0, 1, 1},       {LONDON, 1, 0, 0},       {LONDON, 1, 1, 0},
        {LONDON, 2, 0, 0},       {LONDON, 2, 1, 1},       {LONDON, 3, 0, 1},       {LONDON, 3, 1, 1},
    };
    for (stCase const& c : cases) {
        EXPECT_EQ(Recording::CameraVariant(c.course, c.loop, c.camera), c.variant)
            << "course " << c.course << ", loop " << c.loop << ", camera " << c.camera;
    }
}

// The loaded camera run is the file of the variant and the attract car number.
TEST(AttractDemoRecording, CameraRunIsReadFromTheVariantsFileOfTheCarNumber) {
    struct stCase {
        int course;
        int loop;
        int camera;
        int car;
        char const* file;
    };
    stCase const cases[] = {
        {SANFRANCISCO, 2, 0, 0, "camera2_00.bin"}, {SANFRANCISCO, 2, 1, 5, "camera2_05.bin"},
        {LONDON, 1, 1, 0, "camera_00.bin"},        {LONDON, 1, 0, 6, "camera_06.bin"},
        {LONDON, 0, 0, 3, "camera_03.bin"},        {LONDON, 0, 1, 3, "camera2_03.bin"},
        {SANFRANCISCO, 1, 1, 7, "camera2_07.bin"},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.file);
        stLoaded loaded(c.course);
        Recording::stLoadParam param;
        param.course = c.course;
        param.loopCount = c.loop;
        param.cameraNumber = c.camera;
        param.carNumber = c.car;
        ASSERT_TRUE(loaded.Load(param));
        std::string const path = At(c.course, c.file);
        EXPECT_TRUE(loaded.fake.WasAsked(path));
        // Variant 0 reads camera_NN.bin and variant 1 camera2_NN.bin, with the car number in two
        // digits.
        bool const second = std::string(c.file).find("camera2") == 0;
        // The fixture writes the file's identity into the field of view: 0.5, plus 1.0 for the
        // second variant, plus 0.1 for each car number. London at loop 0 with camera 1 and car 3
        // therefore gives 1.8. This proves which file's contents were kept, beyond which path was
        // asked for.
        EXPECT_FLOAT_EQ(loaded.recording.m_camera[0].fFov, 0.5f + (second ? 1.0f : 0.0f) + 0.1f * static_cast<float>(c.car));
    }
}

TEST(AttractDemoRecording, ShortCameraFileYieldsAllFramesWithDefaultCameras) {
    stLoaded loaded(LONDON);
    Bytes& camera = loaded.fake.files[Recording::CameraPath("london", 0, 0)];
    // A camera record is 92 bytes of camera followed by one flag byte. Frame 15 therefore arrives
    // with its whole camera but without its flag, and frame 16 is the first one made up of
    // defaults alone.
    camera.resize(15 * 93 + 92);  // 15 frames and a record without its flag
    ASSERT_TRUE(loaded.Load(LONDON));
    Recording const& r = loaded.recording;
    ASSERT_EQ(r.m_camera.size(), 1888u);
    ASSERT_EQ(r.m_overlay_hidden.size(), 1888u);
    EXPECT_TRUE(r.m_overlay_hidden[14]);
    EXPECT_FALSE(r.m_overlay_hidden[15]) << "a flag the file does not hold is 0";
    EXPECT_EQ(r.m_camera[15].mView[12], 15.0f);
    SInfoCarCamera const& missing = r.m_camera[16];
    EXPECT_EQ(missing.mView[0], 1.0f);
    EXPECT_EQ(missing.mView[12], 0.0f);
    EXPECT_EQ(missing.fFov, 0.8f);
    EXPECT_EQ(missing.fDistance, 5.0f);
    EXPECT_EQ(missing.fNitroBlur[0], 0.0f);
    EXPECT_FALSE(r.m_overlay_hidden[16]);
}

// A missing camera file does not make the load fail, but it gives no default frames either, unlike
// a short one. Code that plays the recording has to check m_camera_loaded or the list's size
// before indexing it.
TEST(AttractDemoRecording, MissingCameraFileLeavesTheCameraRunEmpty) {
    stLoaded loaded(LONDON);
    loaded.fake.files.erase(Recording::CameraPath("london", 0, 0));
    EXPECT_TRUE(loaded.Load(LONDON));
    EXPECT_FALSE(loaded.recording.m_camera_loaded);
    EXPECT_TRUE(loaded.recording.m_camera.empty());
}

// Only rival files 0 to 6 feed race entries; files 7 to 10 are never opened.
TEST(AttractDemoRecording, RivalFilesSevenToTenChangeNothing) {
    stLoaded plain(LONDON);
    ASSERT_TRUE(plain.Load(LONDON));
    stLoaded extra(LONDON);
    for (int k = 7; k <= 10; ++k) {
        // The extra files are of full length, so they would be usable if opened, and their run
        // numbers from 27 up differ from those of the player and the seven rivals.
        extra.fake.files[At(LONDON, ("atract_rival" + std::to_string(k) + ".bin").c_str())] = RunFile(20 + k, 1888);
    }
    ASSERT_TRUE(extra.Load(LONDON));
    for (int k = 7; k <= 10; ++k) {
        EXPECT_FALSE(extra.fake.WasAsked(At(LONDON, ("atract_rival" + std::to_string(k) + ".bin").c_str())));
    }
    for (std::size_t k = 0; k < Recording::ENTRIES; ++k) {
        EXPECT_EQ(extra.recording.m_rival_present[k], plain.recording.m_rival_present[k]);
        EXPECT_EQ(extra.recording.m_rivals[k].disp.size(), plain.recording.m_rivals[k].disp.size());
    }
    EXPECT_TRUE(extra.recording.m_rivals_loaded);
}

// With fewer than seven rival files the recording still validates, flagged as without rivals.
TEST(AttractDemoRecording, FewerThanSevenRivalFilesValidateAndAreFlagged) {
    stLoaded loaded(SANFRANCISCO);
    // A gap in the middle shows that rivals keep the index of their file: rival 3 stays in place
    // and index 4 stays empty, with no later rival moving up. A loop over the rivals has to check
    // m_rival_present for each index.
    loaded.fake.files.erase(At(SANFRANCISCO, "atract_rival4.bin"));
    ASSERT_TRUE(loaded.Load(SANFRANCISCO));
    Recording const& r = loaded.recording;
    EXPECT_FALSE(r.m_rivals_loaded);
    EXPECT_FALSE(r.m_rival_present[4]);
    EXPECT_TRUE(r.m_rivals[4].disp.empty()) << "a missing rival gets no frames";
    EXPECT_TRUE(r.m_rival_present[3]);
    EXPECT_EQ(r.m_rivals[3].disp.size(), 1696u);
}

// Photo j (slot 1609 + j) comes from file (p + 1 + j) mod 8; a missing file leaves its slot alone.
TEST(AttractDemoRecording, PhotosFillSlotsFromTheFilesAfterThePhotoNumber) {
    struct stCase {
        int photoNumber;
        int missingFile;  // -1 none
    };
    // With photo number 7 the files wrap to 0 to 6, and file 7 itself is not shown. With photo
    // number 5 and file 0 missing, the gap falls at j = 2, slot 1611, because (5 + 1 + 2) mod 8 is
    // 0.
    stCase const cases[] = {{0, -1}, {0, 3}, {7, -1}, {5, 0}};
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.photoNumber);
        stLoaded loaded(LONDON);
        if (c.missingFile >= 0) loaded.fake.files.erase(Recording::PhotoPath(c.missingFile));
        Recording::stLoadParam param;
        param.course = LONDON;
        param.photoNumber = c.photoNumber;
        ASSERT_TRUE(loaded.Load(param));
        for (int j = 0; j < 7; ++j) {
            int const file = (c.photoNumber + 1 + j) % 8;
            auto const found = loaded.photos.find(1609 + j);
            if (file == c.missingFile) {
                EXPECT_EQ(found, loaded.photos.end()) << "slot " << 1609 + j;
                continue;
            }
            ASSERT_NE(found, loaded.photos.end()) << "slot " << 1609 + j;
            ASSERT_EQ(found->second.size(), static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
            // The first byte of a fixture photo is its file number, which tells which file filled
            // the slot.
            EXPECT_EQ(found->second[0], file);
        }
        // The seven photos take slots 1609 to 1615, and the neighbours on both sides must stay
        // untouched.
        EXPECT_EQ(loaded.photos.count(1608), 0u);
        EXPECT_EQ(loaded.photos.count(1616), 0u);
    }
}

TEST(AttractDemoRecording, PhotoLongerThanAPhotoIsCutToThePhotoSize) {
    stLoaded loaded(LONDON);
    // The default photo number 0 puts file 1 into the first slot, 1609. The 500 surplus bytes must
    // not reach the callback, whose receiver may count on one photo's size.
    loaded.fake.files[Recording::PhotoPath(1)] = Bytes(FOTAVI_BUFFER_SIZE + 500, 9);
    ASSERT_TRUE(loaded.Load(LONDON));
    EXPECT_EQ(loaded.photos.at(1609).size(), static_cast<std::size_t>(FOTAVI_BUFFER_SIZE));
}

// Frame numbers other than the fixed ones stop the load before anything else is read.
TEST(AttractDemoRecording, WrongFrameNumbersLoadNothingFurther) {
    struct stCase {
        char const* what;
        int course;
        bool present;
        int32_t first;
        int32_t last;
    };
    // The frame count is last minus first: 4033 - 2145 = 1888 for London and 4033 - 2337 = 1696
    // for San Francisco. A plausible pair is not enough, as the numbers are fixed for each course:
    // San Francisco's first frame is refused on London.
    stCase const cases[] = {
        {"first 2146", LONDON, true, 2146, 4033},
        {"last 0", LONDON, true, 2145, 0},
        {"first 0", SANFRANCISCO, true, 0, 4033},
        {"San Francisco's first on London", LONDON, true, 2337, 4033},
        {"last beyond the recording", SANFRANCISCO, true, 2337, 2000000000},
        {"negative first", SANFRANCISCO, true, -5, 4033},
        {"missing file", LONDON, false, 0, 0},
    };
    for (stCase const& c : cases) {
        SCOPED_TRACE(c.what);
        stLoaded loaded(c.course);
        std::string const path = At(c.course, "frame_param.bin");
        if (c.present) {
            loaded.fake.files[path] = Word(c.first, c.last);
        } else {
            loaded.fake.files.erase(path);
        }
        EXPECT_FALSE(loaded.Load(c.course));
        // The frame number file has to be the first one asked for, and after a refusal the only
        // one.
        ASSERT_EQ(loaded.fake.asked.size(), 1u);
        EXPECT_EQ(loaded.fake.asked[0], path);
        EXPECT_TRUE(loaded.recording.m_player.disp.empty());
        // The capacity is checked as well as the size, because a last frame of 2000000000 must be
        // refused before it is used to reserve memory.
        EXPECT_EQ(loaded.recording.m_player.disp.capacity(), 0u) << "nothing reserved";
        EXPECT_TRUE(loaded.recording.m_hud.meter.empty());
        EXPECT_TRUE(loaded.photos.empty());
    }
}

TEST(AttractDemoRecording, ShortFrameParamFileLoadsNothingFurther) {
    stLoaded loaded(LONDON);
    // The file holds two 32-bit numbers, 8 bytes in all. These 7 are one short, and a partly read
    // number must not be accepted.
    loaded.fake.files[At(LONDON, "frame_param.bin")] = Bytes{0x61, 0x08, 0, 0, 0xC1, 0x0F, 0};
    EXPECT_FALSE(loaded.Load(LONDON));
    EXPECT_EQ(loaded.fake.asked.size(), 1u);
}

TEST(AttractDemoRecording, CourseWithoutARecordingIsRefused) {
    // The course is turned down before any file is asked for, even though London's files are there
    // to be read.
    for (int course : {1, 4, 0, -1, 99}) {
        stLoaded loaded(LONDON);
        EXPECT_FALSE(loaded.Load(course)) << course;
        EXPECT_STREQ(Recording::CourseDirectory(course), "");
        EXPECT_TRUE(loaded.fake.asked.empty());
    }
}

TEST(AttractDemoRecording, TireMatricesReplaceTheDrawnWheelsOfTheirSlot) {
    stLoaded loaded(LONDON);
    ASSERT_TRUE(loaded.Load(LONDON));
    // Frame 3 of the player's run as the fixture writes it. Its drawn wheels have 2.0 in element 0
    // where the tire matrices have 1.0, so the check of that element shows that the matrix was
    // replaced.
    SInfoCarDisp disp = RunDisp(0, 3);
    ASSERT_TRUE(loaded.recording.ApplyTireMat(6, &disp));
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(disp.mWheelDraw[w][12], 6.0f);
        EXPECT_EQ(disp.mWheelDraw[w][13], static_cast<float>(w));
        EXPECT_EQ(disp.mWheelDraw[w][0], 1.0f);
    }
    // There are 8 slots, so 7 is the last valid one. A slot outside 0 to 7 is reported by the
    // return value instead of being wrapped or clamped.
    EXPECT_FALSE(loaded.recording.ApplyTireMat(8, &disp));
    EXPECT_FALSE(loaded.recording.ApplyTireMat(-1, &disp));
}

// Without tire_mat.bin the replayed car keeps its recorded wheel matrices.
TEST(AttractDemoRecording, MissingTireFileKeepsTheRecordedWheels) {
    stLoaded loaded(LONDON);
    loaded.fake.files.erase(At(LONDON, "tire_mat.bin"));
    ASSERT_TRUE(loaded.Load(LONDON));
    SInfoCarDisp const recorded = loaded.recording.m_player.disp[3];
    SInfoCarDisp disp = recorded;
    // Even slot 0 is refused when there are no tire matrices. The caller can go on with the record
    // it passed in, as its wheels are left as they were.
    EXPECT_FALSE(loaded.recording.ApplyTireMat(0, &disp));
    for (int w = 0; w < 4; ++w) EXPECT_EQ(disp.mWheelDraw[w], recorded.mWheelDraw[w]);
    EXPECT_EQ(disp.mWheelDraw[0][0], 2.0f);
}

TEST(AttractDemoRecording, ShortTireFileKeepsIdentityWhereItEnds) {
    stLoaded loaded(LONDON);
    // The file is ordered by slot and then by wheel: a slot takes 4 * 64 = 256 bytes and one wheel
    // 64. The last 52 bytes are 13 floats, so wheel 1 of slot 1 keeps element 12 from the file and
    // element 13 from the identity.
    loaded.fake.files[At(LONDON, "tire_mat.bin")].resize(256 + 64 + 52);  // slot 0, wheel 0 of slot 1, a part
    ASSERT_TRUE(loaded.Load(LONDON));
    Recording const& r = loaded.recording;
    for (auto const& wheel : r.m_wheels) ASSERT_EQ(wheel.size(), 8u);
    EXPECT_EQ(r.m_wheels[0][1][12], 1.0f);
    EXPECT_EQ(r.m_wheels[1][1][12], 1.0f) << "the first 13 floats were read";
    EXPECT_EQ(r.m_wheels[1][1][13], 0.0f) << "the rest is the identity's";
    EXPECT_TRUE(IsIdentity(r.m_wheels[2][1]));
    EXPECT_TRUE(IsIdentity(r.m_wheels[3][7]));
}

// Loading again starts from empty lists.
TEST(AttractDemoRecording, LoadingAgainReplacesTheLists) {
    stLoaded loaded(LONDON);
    AddRecording(&loaded.fake, SANFRANCISCO);
    // The longer course goes first, so frames left over from it would show: lists that were not
    // emptied would hold 1888 + 1696 frames, and 16 slots for each wheel.
    ASSERT_TRUE(loaded.Load(LONDON));
    ASSERT_TRUE(loaded.Load(SANFRANCISCO));
    EXPECT_EQ(loaded.recording.m_player.disp.size(), 1696u);
    EXPECT_EQ(loaded.recording.m_camera.size(), 1696u);
    for (auto const& wheel : loaded.recording.m_wheels) EXPECT_EQ(wheel.size(), 8u);
}

TEST(AttractDemoRecording, ReadsFilesFromTheWorkingDirectoryBounded) {
    // The file system reader stops at the bound and says when a file does not open.
    Bytes bytes;
    EXPECT_FALSE(ReadFileBounded("/nonexistent/attract/file.bin", 10, &bytes));
    // This file exists on Linux for any running process, so the test needs no file of its own. The
    // bound of 3 is what limits the result.
    EXPECT_TRUE(ReadFileBounded("/proc/self/cmdline", 3, &bytes));
    EXPECT_LE(bytes.size(), 3u);
}

// The replay's own reader takes the files from ./data under the working directory.
TEST(AttractDemoRecording, LoadsARecordingFromTheWorkingDirectory) {
    // Serves here just as a list of paths and contents to write to disk; the recording below does
    // not read through it.
    stFakeFiles fake;
    AddRecording(&fake, SANFRANCISCO);
    TempDir dir;
    for (auto const& file : fake.files) {
        std::filesystem::path const path = std::filesystem::path(dir.path()) / file.first;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<char const*>(file.second.data()), static_cast<std::streamsize>(file.second.size()));
        ASSERT_TRUE(out.good()) << path;
    }
    // Entered after the files are written, since the recording's paths are relative. Being
    // declared after dir, it is destroyed before it.
    ScopedWorkingDirectory const here(dir.path());
    // Constructed without a reader, so it uses its own, which goes to the file system.
    Recording recording;
    int photos = 0;
    Recording::stLoadParam param;
    param.course = SANFRANCISCO;
    param.loopCount = 2;
    param.carNumber = 4;
    ASSERT_TRUE(recording.Load(param, [&photos](int, uint8_t const*, int) { ++photos; }));
    EXPECT_EQ(recording.m_player.disp.size(), 1696u);
    // San Francisco at loop 2 with the default camera 0 uses the second variant, so car 4 gives
    // 0.5 + 1.0 + 0.4 = 1.9.
    EXPECT_FLOAT_EQ(recording.m_camera[0].fFov, 1.9f);
    EXPECT_EQ(photos, 7);
}
