#pragma once

#include "common/clFotaviImageResourceManager.h"
#include "seq/attract/clAttractDemoRecording.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Reads one input as the files of an attract demo recording and loads it the way the replay
// does. The input: a course byte (even London, odd San Francisco), a byte of the replay's choices
// (bits 0-1 the loop count, bit 2 the camera number, bits 3-5 the car number, bits 6-7 the photo
// number), then files, each a file byte (its index in nsAttractWalk::FileNames modulo their
// count), a little-endian u32 length, a u16 pattern length and the pattern, repeated to the
// length (zeros without one; at most maxFileBytes). An entry cut short ends the list. Every list the
// load fills must stay within its frame count. Returns whether the recording validates.
namespace nsAttractWalk {

constexpr std::size_t MAX_FILE_BYTES = 2u << 20;  // above the longest read, n frames of a run file
// A fuzz run keeps its files short: most of an input's time went into filling and copying
// megabytes of repeated pattern, while the readers' checks lie in the headers and the first
// frames.
constexpr std::size_t FUZZ_FILE_BYTES = 64u << 10;

inline std::vector<std::string> FileNames(int course) {
    using Recording = clAttractDemoRecording;
    char const* const dir = Recording::CourseDirectory(course);
    std::vector<std::string> names{Recording::CoursePath(dir, "frame_param.bin"), Recording::CoursePath(dir, "player.bin")};
    for (int k = 0; k <= 10; ++k) names.push_back(Recording::CoursePath(dir, ("atract_rival" + std::to_string(k) + ".bin").c_str()));
    names.push_back(Recording::CoursePath(dir, "2dinfo_play.bin"));
    names.push_back(Recording::CoursePath(dir, "tire_mat.bin"));
    for (int variant = 0; variant < 2; ++variant) {
        for (int car = 0; car < 8; ++car) names.push_back(Recording::CameraPath(dir, variant, car));
    }
    for (int k = 0; k < Recording::PHOTO_FILES; ++k) names.push_back(Recording::PhotoPath(k));
    return names;
}

inline bool WalkAttractDemoWithin(uint8_t const* data, std::size_t size, std::size_t maxFileBytes) {
    using Recording = clAttractDemoRecording;
    if (size < 2) return false;
    int const course = (data[0] & 1) != 0 ? Recording::COURSE_SANFRANCISCO : Recording::COURSE_LONDON;
    Recording::stLoadParam param;
    param.course = course;
    param.loopCount = data[1] & 3;
    param.cameraNumber = (data[1] >> 2) & 1;
    param.carNumber = (data[1] >> 3) & 7;
    param.photoNumber = data[1] >> 6;
    std::vector<std::string> const names = FileNames(course);
    std::map<std::string, std::vector<uint8_t>> files;
    std::size_t at = 2;
    while (size - at >= 7) {
        std::string const& name = names[data[at] % names.size()];
        uint32_t const length = uint32_t(data[at + 1]) | uint32_t(data[at + 2]) << 8 | uint32_t(data[at + 3]) << 16 |
                                uint32_t(data[at + 4]) << 24;
        std::size_t const pattern = std::size_t(data[at + 5]) | std::size_t(data[at + 6]) << 8;
        at += 7;
        if (size - at < pattern) break;
        std::vector<uint8_t> bytes(std::min<std::size_t>(length, maxFileBytes), 0);
        for (std::size_t i = 0; pattern > 0 && i < bytes.size(); ++i) bytes[i] = data[at + i % pattern];
        files[name] = std::move(bytes);
        at += pattern;
    }
    Recording recording([&files](std::string const& path, std::size_t most, std::vector<uint8_t>* bytes) {
        auto const found = files.find(path);
        if (found == files.end()) return false;
        bytes->assign(found->second.begin(), found->second.begin() + static_cast<std::ptrdiff_t>(
                                                                         std::min(most, found->second.size())));
        return true;
    });
    bool const valid = recording.Load(param, [](int id, uint8_t const* pixels, int length) {
        if (id < Recording::FIRST_PHOTO_ID || id >= Recording::FIRST_PHOTO_ID + Recording::PHOTOS ||
            length < 0 || length > FOTAVI_BUFFER_SIZE || (length > 0 && pixels == nullptr)) {
            __builtin_trap();
        }
    });
    std::size_t const n = recording.frameCount() > 0 ? static_cast<std::size_t>(recording.frameCount()) : 0;
    auto within = [n](stRunData const& run) {
        return run.disp.size() <= n && run.effect.size() == run.disp.size() && run.hit.size() == run.disp.size();
    };
    bool sane = within(recording.m_player) && recording.m_camera.size() <= n &&
                recording.m_overlay_hidden.size() == recording.m_camera.size() &&
                recording.m_hud.meter.size() + Recording::HUD_FRAME_SHORTFALL <= std::max<std::size_t>(n, 16);
    for (std::size_t k = 0; k < recording.m_rivals.size(); ++k) {
        sane = sane && within(recording.m_rivals[k]);
        if (k >= static_cast<std::size_t>(Recording::RIVAL_FILES)) {
            sane = sane && recording.m_rivals[k].disp.empty() && !recording.m_rival_present[k];
        }
    }
    for (auto const& wheel : recording.m_wheels) sane = sane && wheel.size() <= Recording::CAR_SLOTS;
    if (!sane || valid != recording.m_valid) __builtin_trap();
    return valid;
}

// The whole walk, as the corpus replay runs it.
inline bool WalkAttractDemo(uint8_t const* data, std::size_t size) {
    return WalkAttractDemoWithin(data, size, MAX_FILE_BYTES);
}

}  // namespace nsAttractWalk
