/*
 * Builds made-up recordings in memory and serves them to clAttractDemoRecording in place of the
 * disk. The file builders turn records into bytes through Append, MakeRecording stores the results
 * under the paths that the recording class itself computes, and AddRecording copies a cached set
 * into a stFakeFiles, whose Reader hands out the bytes. Car, frame and variant numbers are written
 * into the values, so a loaded record tells which file and position it came from.
 */
#pragma once

#include "common/clFotaviImageResourceManager.h"
#include "seq/attract/AttractRecordBytes.h"
#include "seq/attract/clAttractDemoRecording.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Attract demo files held in memory, read through the recording's file reader, with a log of
// every path asked for.
namespace nsAttractDemoFixture {

using Bytes = std::vector<uint8_t>;
using Recording = clAttractDemoRecording;

struct stFakeFiles {
    std::map<std::string, Bytes> files;
    std::vector<std::string> asked;

    // The returned function holds a pointer to this object, so the object must outlive the
    // recording's use of it and must not be moved meanwhile. Files added later are still found.
    Recording::FileReader Reader() {
        return [this](std::string const& path, std::size_t most, Bytes* bytes) {
            // Logged before the lookup, so WasAsked also reports paths that had no file.
            asked.push_back(path);
            auto const found = files.find(path);
            if (found == files.end()) return false;
            // A file shorter than the limit is no failure: 4 bytes asked for with a limit of 10
            // give 4 bytes and true.
            bytes->assign(found->second.begin(),
                          found->second.begin() + static_cast<std::ptrdiff_t>(std::min(most, found->second.size())));
            return true;
        };
    }
    bool WasAsked(std::string const& path) const {
        for (std::string const& p : asked) {
            if (p == path) return true;
        }
        return false;
    }
};

// The image takes the record's size in memory as its size in the file, so Write has to fill
// exactly sizeof(Record) bytes.
template <typename Record>
void Append(Bytes* out, Record const& record) {
    uint8_t image[sizeof(Record)];
    nsAttractRecord::Write(record, image);
    out->insert(out->end(), image, image + sizeof image);
}

// LAST_FRAME itself is not counted: a first frame of 100 and a last of 400 would give 300 records,
// indexed 0 to 299.
inline int32_t FrameCount(int course) {
    return Recording::LAST_FRAME - Recording::FirstFrame(course);
}

// Frame i of car `car` (0 the own car): recognisable by its body position.
inline SInfoCarDisp RunDisp(int car, int i) {
    SInfoCarDisp disp;
    disp.bVisible = 1;
    disp.mBody = clMatrix44f::Identity();
    disp.mBody[12] = static_cast<float>(i);
    disp.mBody[13] = static_cast<float>(car);
    disp.mBody[14] = 7.0f;
    for (clMatrix44f& m : disp.mWheelDraw) m[0] = 2.0f + static_cast<float>(car);
    return disp;
}

// Each frame is three records in the order display, effect, hit. Frame 10 carries smoke 5.0 and
// outline 1.
inline Bytes RunFile(int car, int frames) {
    Bytes out;
    for (int i = 0; i < frames; ++i) {
        Append(&out, RunDisp(car, i));
        SInfoCarEffect effect;
        effect.fSmoke[0] = static_cast<float>(i) * 0.5f;
        Append(&out, effect);
        SInfoCarHit hit;
        hit.nOutline = i % 9;
        Append(&out, hit);
    }
    return out;
}

// HUD frame i: its meter shows i km/h.
inline Bytes HudFile(int frames) {
    Bytes out;
    for (int i = 0; i < frames; ++i) {
        Append(&out, SPlayState());
        Append(&out, S2DInfoPlay());
        S2DInfoMeter meter;
        meter.fKmh = static_cast<float>(i);
        Append(&out, meter);
        Append(&out, S2DInfoSign());
        Append(&out, S2DInfoRival());
    }
    return out;
}

// A camera run whose field of view names its file: variant + 0.1 x car number + 0.5, and whose
// overlay hides on frames 10 to 19.
inline Bytes CameraFile(int variant, int car, int frames) {
    Bytes out;
    for (int i = 0; i < frames; ++i) {
        SInfoCarCamera camera;
        // Variant 1 with car 3 gives 1.8.
        camera.fFov = 0.5f + static_cast<float>(variant) + 0.1f * static_cast<float>(car);
        camera.mView[12] = static_cast<float>(i);
        Append(&out, camera);
        // The overlay flag is a single byte straight after each camera record.
        out.push_back(i >= 10 && i < 20 ? 1 : 0);
    }
    return out;
}

// Two 32-bit values, low byte first: 256 becomes 0, 1, 0, 0. The unsigned cast keeps the shift
// well defined for negative values.
inline Bytes Word(int32_t a, int32_t b) {
    Bytes out;
    for (int32_t v : {a, b}) {
        for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> shift));
    }
    return out;
}

inline std::string At(int course, char const* name) {
    return Recording::CoursePath(Recording::CourseDirectory(course), name);
}

// A complete recording of the course with every camera file and every photo (photo k filled with
// the byte k).
inline std::map<std::string, Bytes> MakeRecording(int course) {
    stFakeFiles made;
    stFakeFiles* const fake = &made;
    int const n = FrameCount(course);
    fake->files[At(course, "frame_param.bin")] = Word(Recording::FirstFrame(course), Recording::LAST_FRAME);
    fake->files[At(course, "player.bin")] = RunFile(0, n);
    for (int k = 0; k < Recording::RIVAL_FILES; ++k) {
        // Car 0 is the own car, so rival file k holds car k + 1.
        fake->files[At(course, ("atract_rival" + std::to_string(k) + ".bin").c_str())] = RunFile(1 + k, n);
    }
    fake->files[At(course, "2dinfo_play.bin")] = HudFile(n - Recording::HUD_FRAME_SHORTFALL);
    Bytes tires;
    for (int slot = 0; slot < Recording::CAR_SLOTS; ++slot) {
        for (int w = 0; w < Recording::WHEELS; ++w) {
            clMatrix44f m = clMatrix44f::Identity();
            m[12] = static_cast<float>(slot);
            m[13] = static_cast<float>(w);
            Append(&tires, m);
        }
    }
    fake->files[At(course, "tire_mat.bin")] = tires;
    for (int variant = 0; variant < 2; ++variant) {
        for (int car = 0; car < Recording::CAR_SLOTS; ++car) {
            fake->files[Recording::CameraPath(Recording::CourseDirectory(course), variant, car)] =
                CameraFile(variant, car, n);
        }
    }
    for (int k = 0; k < Recording::PHOTO_FILES; ++k) {
        // Photo paths do not depend on the course, so recordings of two courses share these
        // entries.
        fake->files[Recording::PhotoPath(k)] = Bytes(FOTAVI_BUFFER_SIZE, static_cast<uint8_t>(k));
    }
    return made.files;
}

// Adds the complete recording of the course (built once per program) to the files.
inline void AddRecording(stFakeFiles* fake, int course) {
    // Callers get copies, so a test may damage or remove its own files without touching the cached
    // set.
    static std::map<int, std::map<std::string, Bytes>> built;
    auto found = built.find(course);
    if (found == built.end()) found = built.emplace(course, MakeRecording(course)).first;
    for (auto const& file : found->second) fake->files[file.first] = file.second;
}

}  // namespace nsAttractDemoFixture
