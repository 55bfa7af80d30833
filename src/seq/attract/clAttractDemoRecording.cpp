#include "seq/attract/clAttractDemoRecording.h"

#include "common/clFotaviImageResourceManager.h"
#include "seq/attract/AttractRecordBytes.h"

#include <cstdio>
#include <fstream>

namespace {

char const kCourseRoot[] = "data/atract/use_atract/";

// A file image read front to back: each record takes what is left of its size, and the first
// record that finds the file ended leaves the image spent, as a stream in the failed state.
class clFileCursor {
public:
    explicit clFileCursor(std::vector<uint8_t> const& bytes) : m_bytes(bytes) {}

    bool spent() const { return m_spent; }

    // Reads one record over what it holds (a record cut short keeps its remaining bytes);
    // false when the file ended inside or before it.
    template <typename Record>
    bool take(Record* record) {
        std::size_t const left = m_pos < m_bytes.size() ? m_bytes.size() - m_pos : 0;
        if (!m_spent) nsAttractRecord::ReadPartly(m_bytes.data() + m_pos, left, record);
        m_pos += sizeof(Record);
        if (left < sizeof(Record)) m_spent = true;
        return !m_spent;
    }
    bool takeByte(uint8_t* value) {
        if (m_spent || m_pos >= m_bytes.size()) {
            m_spent = true;
            return false;
        }
        *value = m_bytes[m_pos++];
        return true;
    }
    std::size_t position() const { return m_pos; }

private:
    std::vector<uint8_t> const& m_bytes;
    std::size_t m_pos = 0;
    bool m_spent = false;
};

// The display record of a frame the file does not hold: shown, every matrix the identity.
SInfoCarDisp MissingDisp() {
    SInfoCarDisp disp;
    disp.bVisible = 1;
    disp.mBody = clMatrix44f::Identity();
    for (clMatrix44f& m : disp.mWheel) m = clMatrix44f::Identity();
    for (clMatrix44f& m : disp.mWheelDraw) m = clMatrix44f::Identity();
    return disp;
}

// The camera record of a frame the file does not hold: an identity view with the default
// projection values.
SInfoCarCamera MissingCamera() {
    SInfoCarCamera camera;
    camera.mView[0] = camera.mView[5] = camera.mView[10] = camera.mView[15] = 1.0f;
    return camera;
}

int32_t Offset(std::size_t position) {
    return static_cast<int32_t>(position);
}

}  // namespace

bool ReadFileBounded(std::string const& path, std::size_t most, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return false;
    bytes->assign(most, 0);
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(most));
    bytes->resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

clAttractDemoRecording::clAttractDemoRecording() : clAttractDemoRecording(ReadFileBounded) {}

clAttractDemoRecording::clAttractDemoRecording(FileReader reader) : m_reader(std::move(reader)) {}

char const* clAttractDemoRecording::CourseDirectory(int course) {
    if (course == COURSE_LONDON) return "london";
    if (course == COURSE_SANFRANCISCO) return "sanfrancisco";
    return "";
}

int clAttractDemoRecording::FirstFrame(int course) {
    if (course == COURSE_LONDON) return FIRST_FRAME_LONDON;
    if (course == COURSE_SANFRANCISCO) return FIRST_FRAME_SANFRANCISCO;
    return 0;
}

int clAttractDemoRecording::CameraVariant(int course, int loopCount, int cameraNumber) {
    // San Francisco forces variant 0 on loop count 0 and 1 on loop count 2; London forces 0 on
    // loop count 1 and 1 on loop count 3; every other loop keeps the attract camera number.
    if (course == COURSE_SANFRANCISCO) {
        if (loopCount == 0) return 0;
        if (loopCount == 2) return 1;
    } else {
        if (loopCount == 1) return 0;
        if (loopCount == 3) return 1;
    }
    return cameraNumber;
}

std::string clAttractDemoRecording::CoursePath(char const* course, char const* name) {
    return std::string(kCourseRoot) + course + "/" + name;
}

std::string clAttractDemoRecording::CameraPath(char const* course, int variant, int carNumber) {
    char name[48];
    std::snprintf(name, sizeof name, variant == 1 ? "camera2_0%d.bin" : "camera_0%d.bin", carNumber);
    return CoursePath(course, name);
}

std::string clAttractDemoRecording::PhotoPath(int file) {
    char path[80];
    std::snprintf(path, sizeof path, "data/atract/ghost/camera/atr_movie_photo_%d_s.bin", file + 1);
    return path;
}

void clAttractDemoRecording::Clear() {
    m_first = m_last = 0;
    m_player_loaded = m_rivals_loaded = m_camera_loaded = m_valid = false;
    m_player = stRunData();
    for (stRunData& run : m_rivals) run = stRunData();
    m_rival_present.fill(false);
    m_hud = st2DInfoRun();
    m_hud_offset = 0;
    for (auto& wheel : m_wheels) wheel.clear();
    m_camera.clear();
    m_overlay_hidden.clear();
    m_camera_offset = 0;
}

bool clAttractDemoRecording::Load(stLoadParam const& param, PhotoSink const& photos) {
    Clear();
    char const* const course = CourseDirectory(param.course);
    if (!FrameParamLoad(course, param.course)) return false;
    int const n = frameCount();
    RunLoad(course, n);
    RunLoadRival(course, n);
    s2DInfoPlayLoad(course, n);
    RunLoadTireMat(course);
    if (!Validate(param.course)) return false;
    RunUseCameraLoad(course, n, CameraVariant(param.course, param.loopCount, param.cameraNumber), param.carNumber);
    PhotoLoad(param.photoNumber, photos);
    m_valid = true;
    return true;
}

bool clAttractDemoRecording::FrameParamLoad(char const* course, int courseId) {
    m_first = m_last = 0;
    int const first = FirstFrame(courseId);
    std::vector<uint8_t> bytes;
    if (first == 0 || !m_reader(CoursePath(course, "frame_param.bin"), FRAME_PARAM_BYTES, &bytes) ||
        bytes.size() < FRAME_PARAM_BYTES) {
        return false;
    }
    auto word = [&bytes](std::size_t at) {
        return static_cast<int32_t>(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                                    uint32_t(bytes[at + 3]) << 24);
    };
    // Numbers other than the fixed ones are refused before any list is reserved: a lying file
    // could otherwise ask for billions of frames.
    if (word(0) != first || word(4) != LAST_FRAME) return false;
    m_first = word(0);
    m_last = word(4);
    return true;
}

void clAttractDemoRecording::ReadRun(std::string const& path, int n, stRunData* run, bool* opened) const {
    if (n <= 0) return;
    std::size_t const frames = static_cast<std::size_t>(n);
    run->disp.reserve(frames);
    run->effect.reserve(frames);
    run->hit.reserve(frames);
    std::vector<uint8_t> bytes;
    if (!m_reader(path, frames * RUN_FRAME_BYTES, &bytes)) return;
    *opened = true;
    clFileCursor cursor(bytes);
    for (std::size_t i = 0; i < frames; ++i) {
        SInfoCarDisp disp = MissingDisp();
        SInfoCarEffect effect;
        SInfoCarHit hit;
        if (!cursor.spent()) {
            cursor.take(&disp);
            cursor.take(&effect);
            cursor.take(&hit);
        }
        run->disp.push_back(disp);
        run->effect.push_back(effect);
        run->hit.push_back(hit);
    }
    run->offset = Offset(cursor.position());
}

void clAttractDemoRecording::RunLoad(char const* course, int n) {
    ReadRun(CoursePath(course, "player.bin"), n, &m_player, &m_player_loaded);
}

void clAttractDemoRecording::RunLoadRival(char const* course, int n) {
    int present = 0;
    // Files 7 to 10 would feed race entries 11 to 14, which the race does not have: never read.
    for (int k = 0; k < RIVAL_FILES; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "atract_rival%d.bin", k);
        bool opened = false;
        ReadRun(CoursePath(course, name), n, &m_rivals[static_cast<std::size_t>(k)], &opened);
        m_rival_present[static_cast<std::size_t>(k)] = opened;
        if (opened) ++present;
    }
    m_rivals_loaded = present >= RIVAL_FILES;
}

void clAttractDemoRecording::s2DInfoPlayLoad(char const* course, int n) {
    int const wanted = n - HUD_FRAME_SHORTFALL;
    if (wanted <= 0) return;
    std::size_t const frames = static_cast<std::size_t>(wanted);
    std::vector<uint8_t> bytes;
    if (!m_reader(CoursePath(course, "2dinfo_play.bin"), frames * HUD_FRAME_BYTES, &bytes)) return;
    // Whole frames only: frames beyond the count are never read, and a file one frame short (its
    // last frame cut off or missing) repeats the frame before it.
    std::size_t const complete = bytes.size() / HUD_FRAME_BYTES;
    clFileCursor cursor(bytes);
    for (std::size_t i = 0; i < complete; ++i) {
        SPlayState state;
        S2DInfoPlay play;
        S2DInfoMeter meter;
        S2DInfoSign sign;
        S2DInfoRival rival;
        cursor.take(&state);
        cursor.take(&play);
        cursor.take(&meter);
        cursor.take(&sign);
        cursor.take(&rival);
        m_hud.state.push_back(state);
        m_hud.play.push_back(play);
        m_hud.meter.push_back(meter);
        m_hud.sign.push_back(sign);
        m_hud.rival.push_back(rival);
    }
    m_hud_offset = Offset(cursor.position());
    if (complete + 1 == frames && complete > 0) {
        m_hud.state.push_back(m_hud.state.back());
        m_hud.play.push_back(m_hud.play.back());
        m_hud.meter.push_back(m_hud.meter.back());
        m_hud.sign.push_back(m_hud.sign.back());
        m_hud.rival.push_back(m_hud.rival.back());
    }
}

void clAttractDemoRecording::RunLoadTireMat(char const* course) {
    for (auto& wheel : m_wheels) wheel.reserve(CAR_SLOTS);
    std::vector<uint8_t> bytes;
    if (!m_reader(CoursePath(course, "tire_mat.bin"), TIRE_MAT_BYTES, &bytes)) return;
    clFileCursor cursor(bytes);
    for (int slot = 0; slot < CAR_SLOTS; ++slot) {
        for (int w = 0; w < WHEELS; ++w) {
            clMatrix44f m = clMatrix44f::Identity();
            cursor.take(&m);
            m_wheels[static_cast<std::size_t>(w)].push_back(m);
        }
    }
}

void clAttractDemoRecording::RunUseCameraLoad(char const* course, int n, int variant, int carNumber) {
    if (n <= 0) return;
    std::size_t const frames = static_cast<std::size_t>(n);
    std::vector<uint8_t> bytes;
    if (!m_reader(CameraPath(course, variant, carNumber), frames * CAMERA_FRAME_BYTES, &bytes)) return;
    m_camera_loaded = true;
    m_camera.reserve(frames);
    m_overlay_hidden.reserve(frames);
    clFileCursor cursor(bytes);
    for (std::size_t i = 0; i < frames; ++i) {
        SInfoCarCamera camera = MissingCamera();
        uint8_t hidden = 0;
        if (!cursor.spent()) {
            cursor.take(&camera);
            if (!cursor.takeByte(&hidden)) hidden = 0;
        }
        m_camera.push_back(camera);
        m_overlay_hidden.push_back(hidden != 0);
    }
    m_camera_offset = Offset(cursor.position());
}

void clAttractDemoRecording::PhotoLoad(int photoNumber, PhotoSink const& sink) const {
    std::vector<uint8_t> bytes;
    for (int j = 0; j < PHOTOS; ++j) {
        int const file = ((photoNumber + 1 + j) % PHOTO_FILES + PHOTO_FILES) % PHOTO_FILES;
        // A photo that does not open leaves its slot's picture as it was.
        if (!m_reader(PhotoPath(file), static_cast<std::size_t>(FOTAVI_BUFFER_SIZE), &bytes)) continue;
        if (sink) sink(FIRST_PHOTO_ID + j, bytes.data(), static_cast<int>(bytes.size()));
    }
}

bool clAttractDemoRecording::Validate(int course) const {
    int const first = FirstFrame(course);
    if (first == 0) return false;  // only London and San Francisco are recorded
    if (m_first <= 0 || m_last <= 0 || m_last - m_first <= 0) return false;
    if (m_first != first || m_last != LAST_FRAME) return false;
    std::size_t const n = static_cast<std::size_t>(m_last - m_first);
    std::size_t const hud = n - HUD_FRAME_SHORTFALL;
    return m_player.disp.size() == n && m_player.effect.size() == n && m_player.hit.size() == n &&
           m_hud.state.size() == hud && m_hud.play.size() == hud && m_hud.meter.size() == hud &&
           m_hud.sign.size() == hud && m_hud.rival.size() == hud;
}

bool clAttractDemoRecording::ApplyTireMat(int slot, SInfoCarDisp* disp) const {
    if (slot < 0 || slot >= CAR_SLOTS) return false;
    std::size_t const at = static_cast<std::size_t>(slot);
    for (auto const& wheel : m_wheels) {
        if (wheel.size() <= at) return false;
    }
    // Every course's tyre offset table maps slot k to row k of each wheel list.
    for (int w = 0; w < WHEELS; ++w) disp->mWheelDraw[w] = m_wheels[static_cast<std::size_t>(w)][at];
    return true;
}
