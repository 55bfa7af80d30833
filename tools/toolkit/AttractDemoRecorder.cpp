/*
 * Runs a headless race per course and turns what the engine reports into the attract replay's
 * files. RecordAttractDemo hangs stCapture::Step on the race, which appends each wanted frame's
 * records to byte strings in memory. The camera files are made only after the race, because
 * VariantCamera needs the player's later positions as well as the current one. WriteAttractDemo
 * does this for both courses, then adds the painted photos, and stops at the first failure.
 */
#include "toolkit/AttractDemoRecorder.h"

#include "Zevi/vxCIdExc.h"
#include "Zevi/vxCSeq.h"
#include "common/MathUtil.h"
#include "common/clFotaviImageResourceManager.h"
#include "seq/attract/AttractRecordBytes.h"
#include "seq/attract/clAttractDemoRecording.h"
#include "toolkit/ByteWriter.h"
#include "toolkit/HeadlessRace.h"
#include "toolkit/LabelFont.h"

#include <boost/filesystem.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

namespace nsToolkit {

namespace {

using Recording = clAttractDemoRecording;

constexpr int CAMERA_FILES = 8;
constexpr int HIDDEN_FRAMES = 300;  // the stretch of each camera run with the overlay hidden

// Adds sizeof(Record) bytes for each record, so a file's frames all have the same length and a
// frame's offset is its index times that length.
template <typename Record>
void Append(std::string* out, Record const& record) {
    uint8_t bytes[sizeof(Record)];
    nsAttractRecord::Write(record, bytes);
    out->append(reinterpret_cast<char const*>(bytes), sizeof bytes);
}

// A point or direction in display units.
struct stV3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    stV3 operator+(stV3 const& o) const { return {x + o.x, y + o.y, z + o.z}; }
    stV3 operator-(stV3 const& o) const { return {x - o.x, y - o.y, z - o.z}; }
    stV3 operator*(float s) const { return {x * s, y * s, z * s}; }
};

// Elements 12 to 14 are the matrix's translation row, in display units.
stV3 Position(SInfoCarDisp const& disp) {
    return {disp.mBody[12], disp.mBody[13], disp.mBody[14]};
}

// The car's forward direction on the ground (display units, unit length).
stV3 Forward(SInfoCarDisp const& disp) {
    // The z axis row of the body matrix, with its y part left out so that a slope doesn't tilt the
    // direction.
    float const x = disp.mBody[8];
    float const z = disp.mBody[10];
    float const length = std::sqrt(x * x + z * z);
    // A car standing on its nose or tail has no direction on the ground; +z is returned instead of
    // dividing by nearly zero.
    if (length < 1.0e-6f) return {0.0f, 0.0f, 1.0f};
    return {x / length, 0.0f, z / length};
}

// The up vector is +y, so eye must not stand straight above or below target: the view would have
// no defined sideways axis.
SInfoCarCamera LookAt(stV3 const& eye, stV3 const& target, float fov) {
    clMatrix44f view;
    CreateLookAtMatrix(&view, eye.x, eye.y, eye.z, target.x, target.y, target.z, 0.0f, 1.0f, 0.0f);
    SInfoCarCamera camera;
    for (int i = 0; i < 16; ++i) camera.mView[i] = view[i];
    camera.fFov = fov;
    return camera;
}

// The camera of one recorded frame of a variant: variant 0 is the race's own chase camera with a
// stretch shot from a point beside the road the car passes; variant 1 follows the car from high
// up on its right, with a stretch looking back at it from ahead. The overlay hides during the
// stretches.
SInfoCarCamera VariantCamera(int variant, int frame, int frames, SInfoCarCamera const& chase,
                             std::vector<SInfoCarDisp> const& player, bool* hidden) {
    SInfoCarDisp const& car = player[static_cast<std::size_t>(frame)];
    stV3 const at = Position(car);
    stV3 const ahead = Forward(car);
    // The ground direction turned by a quarter, still of unit length: ahead (0, 0, 1) gives (-1,
    // 0, 0).
    stV3 const right{-ahead.z, 0.0f, ahead.x};
    if (variant == 0) {
        // The stretch starts halfway through: in a run of 1888 frames it covers frames 944 to
        // 1243.
        int const start = frames / 2;
        *hidden = frame >= start && frame < start + HIDDEN_FRAMES;
        if (!*hidden) return chase;
        // The roadside point: 12 m to the side of where the car is 2.5 s into the stretch.
        SInfoCarDisp const& mark = player[static_cast<std::size_t>(std::min(start + 150, frames - 1))];
        stV3 const markAhead = Forward(mark);
        stV3 const markRight{-markAhead.z, 0.0f, markAhead.x};
        // Ten display units make a metre, so 120 is the 12 m to the side and 25 puts the eye 2.5 m
        // above the car's position there.
        stV3 const eye = Position(mark) + markRight * 120.0f + stV3{0.0f, 25.0f, 0.0f};
        return LookAt(eye, at + stV3{0.0f, 8.0f, 0.0f}, 0.5f);
    }
    *hidden = frame >= 180 && frame < 180 + HIDDEN_FRAMES;
    if (*hidden) {
        // 9 m in front of the car and 1.2 m up; as the target is the car itself, the camera looks
        // back along the road.
        stV3 const eye = at + ahead * 90.0f + stV3{0.0f, 12.0f, 0.0f};
        return LookAt(eye, at + stV3{0.0f, 6.0f, 0.0f}, 0.7f);
    }
    // 7 m to the right, 6 m behind and 6 m up, all from the car's current position, so the camera
    // turns with it.
    stV3 const eye = at + right * 70.0f - ahead * 60.0f + stV3{0.0f, 60.0f, 0.0f};
    return LookAt(eye, at, 0.9f);
}

// Gathers the recording while the race runs. Step must run exactly once per race step, as its own
// counter is what tells it which frame it is at. Frame f of the race ends up at index f - first in
// both playerDisp and chase.
struct stCapture {
    int first = 0;
    int last = 0;
    int frame = 0;  // the step just run, from 0
    std::vector<SInfoCarDisp> playerDisp;
    std::string player;
    std::array<std::string, Recording::RIVAL_FILES> rivals;
    std::string hud;
    std::vector<SInfoCarCamera> chase;
    std::array<clMatrix44f, Recording::WHEELS> restWheels{};
    std::string error;

    void Step() {
        // The counter moves on even for steps outside the range; returning before it did would
        // leave the capture stuck before first.
        int const f = frame++;
        // The range leaves last out, so a complete capture holds last - first frames.
        if (f < first || f >= last) return;
        SInfoCarDisp disp;
        SInfoCarEffect effect;
        SInfoCarHit hit;
        // An error doesn't end the step: the records are still appended to keep the strings in
        // step with each other, and RecordAttractDemo throws the whole capture away once it sees
        // the message.
        if (!vx::CSeq::GetInfoMyCarDisp(&disp, &effect)) error = "no player record";
        vx::CSeq::GetInfoCarHit(vx::CIdExc::nVIdMyCar, &hit);
        Append(&player, disp);
        Append(&player, effect);
        Append(&player, hit);
        playerDisp.push_back(disp);
        if (f == first) {
            // The wheels as they stand in the body with no steer: the drawing matrices' places.
            for (int w = 0; w < Recording::WHEELS; ++w) {
                clMatrix44f m = clMatrix44f::Identity();
                // Only the translation is copied. The rotation stays identity, so the angle the
                // wheel happens to have at this frame doesn't get into the file.
                for (int i = 12; i < 15; ++i) m[i] = disp.mWheelDraw[w][i];
                restWheels[static_cast<std::size_t>(w)] = m;
            }
        }
        for (int k = 0; k < Recording::RIVAL_FILES; ++k) {
            SInfoCarDisp rivalDisp;
            SInfoCarEffect rivalEffect;
            SInfoCarHit rivalHit;
            int const vid = vx::CIdExc::nVIdTargetAry[k];
            if (!vx::CSeq::GetInfoRivalCarDisp(vid, &rivalDisp, &rivalEffect)) error = "no rival record";
            vx::CSeq::GetInfoCarHit(vid, &rivalHit);
            std::string& out = rivals[static_cast<std::size_t>(k)];
            Append(&out, rivalDisp);
            Append(&out, rivalEffect);
            Append(&out, rivalHit);
        }
        // The HUD file ends HUD_FRAME_SHORTFALL frames before the others. Its five records follow
        // one another without any marker, so their order is part of the format; HudFrame in the
        // fuzz seeds uses the same one.
        if (f < last - Recording::HUD_FRAME_SHORTFALL) {
            SPlayState state;
            S2DInfoPlay play;
            S2DInfoMeter meter;
            S2DInfoSign sign;
            S2DInfoRival rival;
            vx::CSeq::GetPlayState(&state);
            vx::CSeq::Get2DInfoPlay(&play);
            vx::CSeq::Get2DInfoMeter(&meter);
            vx::CSeq::Get2DInfoSign(&sign);
            vx::CSeq::Get2DInfoRival(&rival);
            Append(&hud, state);
            Append(&hud, play);
            Append(&hud, meter);
            Append(&hud, sign);
            Append(&hud, rival);
        }
        // Kept as a record and not as bytes, since variant 0 returns it unchanged outside its
        // hidden stretch.
        SInfoCarCamera camera;
        vx::CSeq::GetInfoCarCamera(&camera);
        chase.push_back(camera);
    }
};

}  // namespace

// Returns ok only when every frame from first up to last was captured without an error; otherwise
// files stays empty and error gives the reason.
stAttractRecording RecordAttractDemo(int course) {
    stAttractRecording result;
    stCapture capture;
    capture.first = Recording::FirstFrame(course);
    capture.last = Recording::LAST_FRAME;
    // A first frame of 0 marks a course that has no attract recording, so it is turned away before
    // a race is run for it.
    if (capture.first == 0) {
        result.error = "no attract recording for this course";
        return result;
    }
    stHeadlessRace race;
    race.course = static_cast<enGameCourseId>(course);
    race.opponents.assign(Recording::RIVAL_FILES, stHeadlessOpponent{});
    // The seed depends on the course alone, 102 for course 2 and 103 for course 3, so that
    // recording again gives the same race.
    race.seed = 100 + static_cast<uint32_t>(course);
    // The race runs just past the last recorded frame.
    race.seconds = static_cast<float>(capture.last + 2) / race.frameRate;
    // The callback holds a reference to the local capture, which is still alive because
    // RunHeadlessRace returns only when the race is over.
    race.afterStep = [&capture] { capture.Step(); };
    stHeadlessResult const run = RunHeadlessRace(race);
    int const n = capture.last - capture.first;
    // The size test must pass before the camera loop below, which reads n entries of chase and
    // playerDisp without a check.
    if (!run.started || static_cast<int>(capture.playerDisp.size()) != n || !capture.error.empty()) {
        // A race that didn't start is named first, then an error noted by Step; with neither, too
        // few frames are the only cause left.
        result.error = !run.started ? run.error : (capture.error.empty() ? "the race ended early" : capture.error);
        return result;
    }
    clByteWriter frames;
    frames.i32(capture.first);
    frames.i32(capture.last);
    result.files["frame_param.bin"] = frames.bytes();
    result.files["player.bin"] = capture.player;
    for (int k = 0; k < Recording::RIVAL_FILES; ++k) {
        result.files["atract_rival" + std::to_string(k) + ".bin"] = capture.rivals[static_cast<std::size_t>(k)];
    }
    result.files["2dinfo_play.bin"] = capture.hud;
    // Every attract car slot takes the same wheel places: the race engine builds every car on the
    // same wheel geometry.
    std::string tires;
    // The file is ordered by slot, then wheel: matrix w of a slot is at index slot * WHEELS + w.
    for (int slot = 0; slot < Recording::CAR_SLOTS; ++slot) {
        for (clMatrix44f const& m : capture.restWheels) Append(&tires, m);
    }
    result.files["tire_mat.bin"] = tires;
    for (int variant = 0; variant < 2; ++variant) {
        std::string run;
        for (int f = 0; f < n; ++f) {
            bool hidden = false;
            Append(&run, VariantCamera(variant, f, n, capture.chase[static_cast<std::size_t>(f)], capture.playerDisp,
                                       &hidden));
            // One byte follows each camera record, 1 where the overlay is hidden, so a frame is
            // one byte longer than the record.
            run.push_back(hidden ? 1 : 0);
        }
        // Both variants are shot around the player's car, so one run serves for all eight car
        // numbers and only the file name differs.
        for (int car = 0; car < CAMERA_FILES; ++car) {
            char name[32];
            std::snprintf(name, sizeof name, variant == 1 ? "camera2_0%d.bin" : "camera_0%d.bin", car);
            result.files[name] = run;
        }
    }
    result.ok = true;
    return result;
}

std::map<std::string, std::string> AttractDemoPhotos() {
    std::map<std::string, std::string> photos;
    // The background's channels fit a byte for k from 1 to 8: red rises to 40 + 200 = 240 and
    // green falls to 200 - 144 = 56. A longer range would wrap round.
    for (int k = 1; k <= Recording::PHOTO_FILES; ++k) {
        // A face: a skin-toned oval with eyes and a mouth on a background of its own hue, and the
        // photo's number under it.
        Rgba const background{static_cast<uint8_t>(40 + 25 * k), static_cast<uint8_t>(200 - 18 * k),
                              static_cast<uint8_t>(90 + 15 * (k % 4)), 255};
        stImage picture = LabelledImage(FOTAVI_SIZE_W, FOTAVI_SIZE_H, {}, background, Rgba{255, 255, 255, 255});
        auto put = [&picture](int x, int y, Rgba c) {
            // Pixels are stored row after row with 4 bytes each, and put doesn't check its
            // coordinates.
            std::size_t const at = (static_cast<std::size_t>(y) * FOTAVI_SIZE_W + static_cast<std::size_t>(x)) * 4;
            for (int i = 0; i < 4; ++i) picture.rgba[at + static_cast<std::size_t>(i)] = c[static_cast<std::size_t>(i)];
        };
        for (int y = 0; y < FOTAVI_SIZE_H; ++y) {
            for (int x = 0; x < FOTAVI_SIZE_W; ++x) {
                // The oval is centred on (60, 68) with radii 38 and 50. Pixels outside it are
                // skipped, so eyes and mouth can't spill onto the background.
                float const dx = (static_cast<float>(x) - 60.0f) / 38.0f;
                float const dy = (static_cast<float>(y) - 68.0f) / 50.0f;
                if (dx * dx + dy * dy > 1.0f) continue;
                put(x, y, Rgba{232, 190, 150, 255});
                // The absolute value folds the face at x = 60, so one circle test paints both
                // eyes, centred at x = 46 and x = 74.
                float const ex = std::fabs(static_cast<float>(x) - 60.0f) - 14.0f;
                float const ey = static_cast<float>(y) - 56.0f;
                if (ex * ex + ey * ey < 25.0f) put(x, y, Rgba{30, 30, 40, 255});
                float const my = static_cast<float>(y) - 88.0f;
                // Covers x from 45 to 75 and y from 89 to 91, as each bound is left out.
                if (std::fabs(static_cast<float>(x) - 60.0f) < 16.0f && my > 0.0f && my < 4.0f) {
                    put(x, y, Rgba{150, 40, 40, 255});
                }
            }
        }
        DrawLabel(picture, "PHOTO " + std::to_string(k), 12, 132, 3, Rgba{255, 255, 255, 255});
        std::string bytes;
        bytes.reserve(FOTAVI_BUFFER_SIZE);
        // Steps over 4 bytes but copies 3, which drops the alpha.
        for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
            bytes.append(reinterpret_cast<char const*>(&picture.rgba[i]), 3);
        }
        photos["atr_movie_photo_" + std::to_string(k) + "_s.bin"] = bytes;
    }
    return photos;
}

namespace {

// A failure to create the directory isn't reported by itself; it shows when the file can't be
// opened.
bool Write(std::string const& path, std::string const& bytes, std::string* error) {
    boost::system::error_code code;
    boost::filesystem::create_directories(boost::filesystem::path(path).parent_path(), code);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the test, so that an error in flushing the last bytes is seen as well as one
    // in opening or writing.
    out.close();
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

// Files are written as soon as their course is recorded, so after a failure the earlier ones stay
// on disk.
bool WriteAttractDemo(std::string const& root, std::string* error) {
    for (int course : {Recording::COURSE_LONDON, Recording::COURSE_SANFRANCISCO}) {
        stAttractRecording const recording = RecordAttractDemo(course);
        if (!recording.ok) {
            *error = std::string(Recording::CourseDirectory(course)) + ": " + recording.error;
            return false;
        }
        for (auto const& file : recording.files) {
            if (!Write(root + "/" + Recording::CoursePath(Recording::CourseDirectory(course), file.first.c_str()),
                       file.second, error)) {
                return false;
            }
        }
    }
    for (auto const& photo : AttractDemoPhotos()) {
        if (!Write(root + "/data/atract/ghost/camera/" + photo.first, photo.second, error)) return false;
    }
    return true;
}

}  // namespace nsToolkit
