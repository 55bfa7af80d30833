/*
 * Plays the sounds fixed to places along a race course and switches the reverb for tunnels. The
 * set data of the courses is read into memory once at construction, so a stage change builds its
 * sources without touching the disk. SetStage drops the old sources and turns the course's records
 * into point and line emitters. Update then runs once per frame: it puts the listener at the
 * player's car, passes on tunnel and lap changes, and lets each emitter act on that listener.
 */
#include "audio/clAudioEnvSound.h"

#include "audio/SNDInterface.h"
#include "audio/clAudio.h"
#include "audio/clAudioEnvSoundLine.h"
#include "audio/clAudioEnvSoundPoint.h"
#include "game/clGame.h"
#include "game/clLineManager.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace nsAudio {

namespace {

char const kBankPath[] = "data/sound/sample/SE_ENVIRONMENT.zvb";
char const kSetDataDir[] = "data/editor/sound_bin_file/ajust_game/";
// Indexed by the course id, so the order must match enGameCourseId.
char const* const COURSE_LIST[clAudioEnvSound::COURSE_NUM] = {"-----", "chicago", "london", "sanfrancisco", "newyork"};

float const kAirSpeed = 50.0f;  // the speed from which sources that need speed start

// Assembles a little-endian value byte by byte, so p needs no alignment. The cast through uint8_t
// keeps a byte of 0x80 or more from sign-extending over the higher ones. Bytes 2C 01 00 00 give
// 300.
int32_t I32(char const* p) {
    uint32_t const v = static_cast<uint32_t>(static_cast<uint8_t>(p[0])) |
                       (static_cast<uint32_t>(static_cast<uint8_t>(p[1])) << 8) |
                       (static_cast<uint32_t>(static_cast<uint8_t>(p[2])) << 16) |
                       (static_cast<uint32_t>(static_cast<uint8_t>(p[3])) << 24);
    return static_cast<int32_t>(v);
}

// Copies the bit pattern rather than converting the number: bytes 00 00 80 3F give 1.0.
float F32(char const* p) {
    uint32_t const bits = static_cast<uint32_t>(I32(p));
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

clVector3f V3(char const* p) { return clVector3f(F32(p), F32(p + 4), F32(p + 8)); }

// The flags a source takes from its tone.
void SetToneFlags(clAudioEnvSoundData& emitter) {
    // A tone not listed here keeps the flags its emitter was constructed with.
    switch (emitter.tone()) {
        case 11: case 17: case 18: case 28:
            emitter.SetFlags(false, true, false, false, false);
            break;
        case 10:
            emitter.SetFlags(false, false, false, true, true);
            break;
        case 19:
            emitter.SetFlags(false, false, false, true, false);
            break;
        case 27:
            emitter.SetFlags(false, false, false, false, false);
            break;
        case 1: case 2: case 3: case 6:
            emitter.SetFlags(true, false, true, false, true);
            break;
        default:
            break;
    }
}

bool RaceScene(int32_t scene) { return scene == 20 || scene == 21 || scene == 22; }

// The middleware takes banks and voices only while the sound front runs.
bool SoundRunning() {
    clAudio const* const audio = clAudio::getInstance();
    return audio != nullptr && audio->isStarted();
}

}  // namespace

// The set data is read even when the sound front is not running; only the bank load depends on it.
clAudioEnvSound::clAudioEnvSound(std::string const& root) {
    sm_instance = this;
    if (SoundRunning()) m_bank.LoadBank(root.empty() ? std::string(kBankPath) : root + "/" + kBankPath);
    m_listener.vHead = zvVECTOR3{1.0f, 0.0f, 0.0f};
    m_listener.vUp = zvVECTOR3{0.0f, 1.0f, 0.0f};
    m_listener.nMicType = -1;
    play_max = 0;
    ReadSetData(root);
}

// The sources go first, because their voices must be keyed off before the bank is freed.
clAudioEnvSound::~clAudioEnvSound() {
    Clear();
    m_bank.FreeBank();
}

// A file that cannot be opened leaves its course empty, which LoadSetData later reports as false.
void clAudioEnvSound::ReadSetData(std::string const& root) {
    for (int course = 0; course < COURSE_NUM; ++course) {
        std::string const relative = std::string(kSetDataDir) + COURSE_LIST[course] + ".bin";
        std::ifstream file(root.empty() ? relative : root + "/" + relative, std::ios::binary);
        if (!file) continue;
        m_setData[course].assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
}

// The tunnel flags are kept on purpose: m_tunnelSent must still match what the reverb switch was
// last given, or the next change could be missed.
void clAudioEnvSound::Clear() {
    play_max = 0;
    m_lap = 0;
    m_stopped = false;
    m_emitters.clear();  // each source keys its voice off as it goes
}

bool clAudioEnvSound::SetStage(enGameCourseId course) {
    Clear();
    clGame const* const game = clGame::getInstance();
    if (game != nullptr && game->m_attract_replay) return true;
    return LoadSetData(course);
}

// Appends to m_emitters, so the caller clears first. A file that is present but holds no usable
// record still returns true, with no sources.
bool clAudioEnvSound::LoadSetData(enGameCourseId course) {
    if (static_cast<int>(course) < 0 || static_cast<int>(course) >= static_cast<int>(COURSE_NUM)) return false;
    std::vector<char> const& data = m_setData[course];
    if (data.empty()) return false;
    if (data.size() < 4) return true;
    int32_t const count = I32(data.data());
    if (count <= 0) return true;
    // Only whole records inside the file are read, whatever the count claims.
    size_t const present = data.size() < HEADER_BYTES ? 0 : (data.size() - HEADER_BYTES) / RECORD_BYTES;
    // A 108-byte file has room for (108 - 12) / 48 = 2 records, so a count of 5 is cut to 2. The
    // size test above keeps the unsigned subtraction from wrapping on a file shorter than its
    // header.
    size_t const records = std::min(static_cast<size_t>(count), present);
    for (size_t i = 0; i < records; ++i) {
        // Byte offsets in a record: tone 0, kind 4, position 8, a line's second position 20,
        // radius 32, height 36, decibels 40. The last four bytes are not read.
        char const* const r = data.data() + HEADER_BYTES + i * RECORD_BYTES;
        int32_t const tone = static_cast<int32_t>(static_cast<uint32_t>(I32(r)));
        int32_t const kind = I32(r + 4);
        float const radius = F32(r + 32);
        float const height = F32(r + 36);
        std::unique_ptr<clAudioEnvSoundData> emitter;
        if (kind == 0) {
            emitter = std::make_unique<clAudioEnvSoundPoint>(V3(r + 8), radius, tone, height);
        } else if (kind == 1) {
            emitter = std::make_unique<clAudioEnvSoundLine>(V3(r + 8), V3(r + 20), radius, tone, height);
        } else {
            // Skipping an unknown kind means there can be fewer emitters than records.
            continue;
        }
        emitter->SetDecibel(F32(r + 40));
        SetToneFlags(*emitter);
        m_emitters.push_back(std::move(emitter));
    }
    return true;
}

void clAudioEnvSound::Reset() {
    Clear();
}

// The sources stay in the list; only Clear removes them.
void clAudioEnvSound::StopAll() {
    for (auto const& emitter : m_emitters) emitter->Stop();
}

void clAudioEnvSound::Update() {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr || game->m_attract_replay || !SoundRunning()) return;
    if (m_stopped) return;
    // Tested before the scene, so the sounds stop even if the race scene has already been left.
    // m_stopped makes this happen once and holds until Clear.
    if (game->m_finish || game->m_time_up) {
        StopAll();
        m_stopped = true;
        return;
    }
    clLineManager const* const line = clLineManager::getInstance();
    if (!RaceScene(game->m_scene) || line == nullptr) return;

    clLineManager::stPoint const* const point = line->GetPointData(game->m_own_pcb);
    // An entry the line manager does not track has no position to listen from.
    if (point == nullptr) return;
    clVector3f const ref(point->m_pos[0], point->m_pos[1], point->m_pos[2]);
    m_listener.vPosition = zvVECTOR3{ref.x, ref.y, ref.z};
    m_listener.vVector = zvVECTOR3{0.0f, 0.0f, 0.0f};
    SInfoCarDisp disp;
    game->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(game->m_own_pcb), &disp);
    float const m2 = disp.mBody[2];
    float const m6 = disp.mBody[6];
    float const m10 = disp.mBody[10];
    bool const noHead = m2 == 0.0f && m6 == 0.0f && m10 == 0.0f;
    // The heading is taken from three elements of the body matrix with x mirrored: (0.6, 0, 0.8)
    // becomes (-0.6, 0, 0.8). An all-zero heading has no direction, so the x axis stands in.
    m_listener.vHead = noHead ? zvVECTOR3{1.0f, 0.0f, 0.0f} : zvVECTOR3{-m2, m6, m10};
    m_listener.vUp = zvVECTOR3{0.0f, 1.0f, 0.0f};

    // While the car has no registered course point, the last tunnel state and lap are kept.
    if (point->m_registered) {
        m_tunnel = (line->GetAttribute(point->m_point) & clLineManager::ATTRIBUTE_TUNNEL) != 0;
        // The switch is called only when the state changes, not on each frame.
        if (m_tunnel != m_tunnelSent) {
            SNDEnvReverbSwitch(m_tunnel);
            m_tunnelSent = m_tunnel;
        }
        if (point->m_lap != m_lap) {
            m_lap = point->m_lap;
            m_lapChanged = true;
        }
    }
    // Set before the loop so that the emitters see this frame's speed.
    play_air = game->GetSpeed() >= kAirSpeed;
    for (auto const& emitter : m_emitters) {
        // Cleared before the emitter's own update, so a once-per-lap source is already released in
        // the frame the lap changes.
        if (m_lapChanged && emitter->isOnce()) emitter->ClearPlayed();
        emitter->Update(ref, &m_listener);
    }
    m_lapChanged = false;
}

}  // namespace nsAudio
