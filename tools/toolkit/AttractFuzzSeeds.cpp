/*
 * Builds inputs for the fuzz target of the attract demo readers. An input is a course byte and a
 * choices byte, then file entries one after another, which clSeed appends in call order. Whole
 * makes a complete recording; AttractFuzzSeeds keeps some of these and spoils others, mostly by
 * appending a second entry for a file, which takes the place of the first.
 */
#include "toolkit/AttractFuzzSeeds.h"

#include "common/clFotaviImageResourceManager.h"
#include "seq/attract/AttractRecordBytes.h"
#include "seq/attract/clAttractDemoRecording.h"
#include "toolkit/ByteWriter.h"

#include <cstdint>

namespace nsToolkit {

namespace {

using Recording = clAttractDemoRecording;

// File bytes of the input (the order of the walk's file list).
enum : uint8_t {
    // The gaps between the numbers are runs of files: rivals take 2 to 12, the cameras 15 to 22
    // and 23 to 30, and photos start at 31.
    FILE_FRAME_PARAM = 0,
    FILE_PLAYER = 1,
    FILE_RIVAL0 = 2,
    FILE_HUD = 13,
    FILE_TIRE = 14,
    FILE_CAMERA0 = 15,
    FILE_CAMERA2_0 = 23,
    FILE_PHOTO1 = 31,
};

template <typename Record>
std::string Image(Record const& record) {
    uint8_t bytes[sizeof(Record)];
    nsAttractRecord::Write(record, bytes);
    return std::string(reinterpret_cast<char const*>(bytes), sizeof bytes);
}

// One frame of a player or rival file, its records in the order stCapture::Step writes them. Whole
// counts 924 bytes for it.
std::string RunFrame() {
    SInfoCarDisp disp;
    disp.bVisible = 1;
    disp.mBody = clMatrix44f::Identity();
    disp.mBody[12] = 120.0f;
    SInfoCarEffect effect;
    effect.fSmoke[1] = 0.5f;
    SInfoCarHit hit;
    hit.nOutline = 4;
    return Image(disp) + Image(effect) + Image(hit);
}

std::string HudFrame() {
    S2DInfoMeter meter;
    meter.fKmh = 180.0f;
    meter.bNitroOn = 1;
    return Image(SPlayState()) + Image(S2DInfoPlay()) + Image(meter) + Image(S2DInfoSign()) + Image(S2DInfoRival());
}

// The camera record with an identity view, then the overlay byte set to hidden; Whole counts 93
// bytes for the two.
std::string CameraFrame() {
    SInfoCarCamera camera;
    camera.mView[0] = camera.mView[5] = camera.mView[10] = camera.mView[15] = 1.0f;
    return Image(camera) + std::string(1, '\1');
}

class clSeed {
public:
    clSeed(int course, uint8_t choices) {
        m_out.u8(course == Recording::COURSE_SANFRANCISCO ? 1 : 0);
        m_out.u8(choices);
    }
    // An entry is the file number, the file's length in 4 bytes, the pattern's size in 2 and the
    // pattern. The length is stated apart from the pattern, so one frame of 924 bytes can stand
    // for a whole run in an entry of 931. A pattern must stay under 65536 bytes, or its size is
    // cut to 16 bits.
    clSeed& File(uint8_t id, uint32_t length, std::string const& pattern) {
        m_out.u8(id);
        m_out.u32(length);
        m_out.u16(static_cast<uint16_t>(pattern.size()));
        m_out.put(pattern.data(), pattern.size());
        return *this;
    }
    clSeed& Frames(int32_t first, int32_t last) {
        ByteWriter numbers;
        numbers.i32(first);
        numbers.i32(last);
        return File(FILE_FRAME_PARAM, 8, numbers.bytes());
    }
    std::string const& bytes() const { return m_out.bytes(); }

private:
    using ByteWriter = clByteWriter;
    ByteWriter m_out;
};

// A whole recording of the course: player, seven rivals, HUD, tyres, the camera files of the car
// number for both variants and every photo; the HUD file `hudFrames` long plus `hudPartial` bytes.
clSeed Whole(int course, uint8_t choices, int hudFrames, int hudPartial) {
    int const first = Recording::FirstFrame(course);
    uint32_t const n = static_cast<uint32_t>(Recording::LAST_FRAME - first);
    // Bits 3 to 5 of choices: 2 | (5 << 3) | (1 << 6) is 106, and (106 >> 3) & 7 gives 5. Only
    // this car's two camera files are added.
    int const car = (choices >> 3) & 7;
    clSeed seed(course, choices);
    seed.Frames(first, Recording::LAST_FRAME);
    seed.File(FILE_PLAYER, n * 924, RunFrame());
    for (uint8_t k = 0; k < 7; ++k) seed.File(static_cast<uint8_t>(FILE_RIVAL0 + k), n * 924, RunFrame());
    seed.File(FILE_HUD, static_cast<uint32_t>(hudFrames * 200 + hudPartial), HudFrame());
    seed.File(FILE_TIRE, 2048, Image(clMatrix44f::Identity()));
    seed.File(static_cast<uint8_t>(FILE_CAMERA0 + car), n * 93, CameraFrame());
    seed.File(static_cast<uint8_t>(FILE_CAMERA2_0 + car), n * 93, CameraFrame());
    for (uint8_t k = 0; k < 8; ++k) {
        seed.File(static_cast<uint8_t>(FILE_PHOTO1 + k), FOTAVI_BUFFER_SIZE, std::string{char(40 * k), 'A', 'z'});
    }
    return seed;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> AttractFuzzSeeds() {
    int const L = Recording::COURSE_LONDON;
    int const S = Recording::COURSE_SANFRANCISCO;
    std::vector<std::pair<std::string, std::string>> seeds;
    auto add = [&seeds](char const* name, clSeed const& seed) { seeds.emplace_back(name, seed.bytes()); };
    add("ok_london", Whole(L, 0, 1872, 0));
    // San Francisco, loop count 2 (the second camera variant), car number 5, photo number 1.
    add("ok_sanfrancisco_loop2_car5", Whole(S, 2 | (5 << 3) | (1 << 6), 1680, 0));
    // 1871 whole HUD frames and 77 bytes of the next, one frame under the 1872 of the seed above.
    add("ok_london_hud_one_short_cut", Whole(L, 1 | (3 << 3), 1871, 77));
    add("ok_sanfrancisco_hud_beyond", Whole(S, 4, 1685, 3));
    {
        clSeed seed = Whole(L, 3 | (7 << 3), 1872, 0);
        seed.File(FILE_PLAYER, 10 * 924 + 100, RunFrame());  // replaces the whole run: a short file
        // Entries 9 to 12, the rivals after the seven that Whole adds, each stating the largest
        // length 32 bits can hold.
        for (uint8_t k = 7; k <= 10; ++k) seed.File(static_cast<uint8_t>(FILE_RIVAL0 + k), 0xFFFFFFFFu, RunFrame());
        add("ok_london_short_player_and_rivals_beyond_six", seed);
    }
    {
        clSeed seed(S, 0);
        // Only frame numbers and HUD have content; the player's file is there but empty, unlike in
        // bad_no_player, which has no entry for it.
        seed.Frames(2337, 4033).File(FILE_PLAYER, 0, "").File(FILE_HUD, 1680 * 200, HudFrame());
        add("ok_sanfrancisco_bare", seed);
    }
    {
        clSeed seed = Whole(L, 0, 1872, 0);
        seed.Frames(2146, 4033);
        add("bad_first_2146", seed);
    }
    {
        clSeed seed = Whole(S, 0, 1680, 0);
        seed.Frames(2337, 0);
        add("bad_last_0", seed);
    }
    {
        clSeed seed = Whole(L, 0, 1872, 0);
        seed.Frames(2337, 4033);
        add("bad_sanfrancisco_numbers_on_london", seed);
    }
    {
        clSeed seed = Whole(S, 0, 1680, 0);
        // The last frame claims a run far longer than the files that Whole has already sized.
        seed.Frames(2337, 0x7FFFFFFF);
        add("bad_lying_last_frame", seed);
    }
    // 1870 frames and 199 bytes: a single byte more would make 1871 whole frames.
    add("bad_hud_two_short", Whole(L, 0, 1870, 199));
    add("bad_sanfrancisco_hud_two_short", Whole(S, 0, 1678, 0));
    {
        clSeed seed(L, 0);
        seed.Frames(2145, 4033).File(FILE_HUD, 1872 * 200, HudFrame());
        add("bad_no_player", seed);
    }
    {
        clSeed seed(S, 0);
        // The length is given because the bytes contain zeros, which would otherwise end the
        // string early. Seven bytes leave the second number incomplete.
        seed.File(FILE_FRAME_PARAM, 7, std::string("\x21\x09\0\0\xC1\x0F\0", 7));
        add("bad_short_frame_param", seed);
    }
    {
        // The head takes 2 bytes and the frame entry 15, then the player's entry has 7 before its
        // pattern, so a cut at 40 leaves 16 of the pattern's 924 bytes.
        std::string cut = Whole(L, 0, 1872, 0).bytes();
        cut.resize(40);  // the player's entry cut inside its pattern
        seeds.emplace_back("bad_cut_entry", cut);
    }
    seeds.emplace_back("bad_empty", std::string());
    return seeds;
}

}  // namespace nsToolkit
