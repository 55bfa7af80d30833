#pragma once

#include "common/clMatrix44f.h"
#include "game/car_interface/carSeqStatus.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One recorded car of the attract demo: its display, effect and hit records, one of each per
// frame, and the byte offset of the next read in its file.
struct stRunData {
    std::vector<SInfoCarDisp> disp;
    std::vector<SInfoCarEffect> effect;
    std::vector<SInfoCarHit> hit;
    int32_t offset = 0;  // bytes
};

// The recorded HUD records, one of each per frame.
struct st2DInfoRun {
    std::vector<SPlayState> state;
    std::vector<S2DInfoPlay> play;
    std::vector<S2DInfoMeter> meter;
    std::vector<S2DInfoSign> sign;
    std::vector<S2DInfoRival> rival;
};

// The attract demo's recorded race of London or San Francisco, read from the files under
// "data/atract/use_atract/<course>/" exactly as the replay plays it: the frame numbers, the own
// car's run, the rivals' runs, the HUD records, the wheel matrices of the eight attract car slots,
// the camera run with its overlay-hide flags and the rival photos. Every read is bounded by the
// file and by the fixed frame counts; a file that lies about its length never makes a list longer
// than its frame count.
//
// Holds the lists the replay owns; used on the fiber that builds the replay.
class clAttractDemoRecording {
public:
    static constexpr int COURSE_LONDON = 2;
    static constexpr int COURSE_SANFRANCISCO = 3;
    static constexpr int LAST_FRAME = 4033;
    static constexpr int FIRST_FRAME_LONDON = 2145;
    static constexpr int FIRST_FRAME_SANFRANCISCO = 2337;
    static constexpr int HUD_FRAME_SHORTFALL = 16;  // the HUD file holds n - 16 frames
    static constexpr int ENTRIES = 11;
    static constexpr int FIRST_RIVAL_ENTRY = 4;     // rival file k feeds race entry 4 + k
    static constexpr int RIVAL_FILES = 7;           // the race has entries 4 to 10 only
    static constexpr int CAR_SLOTS = 8;
    static constexpr int WHEELS = 4;
    static constexpr std::size_t RUN_FRAME_BYTES = 924;
    static constexpr std::size_t HUD_FRAME_BYTES = 200;
    static constexpr std::size_t CAMERA_FRAME_BYTES = 93;
    static constexpr std::size_t TIRE_MAT_BYTES = 2048;
    static constexpr std::size_t FRAME_PARAM_BYTES = 8;
    static constexpr int PHOTO_FILES = 8;
    static constexpr int PHOTOS = 7;
    static constexpr int FIRST_PHOTO_ID = 1609;     // the photo slots of race entries 4 to 10

    // Reads at most `most` bytes of the file at path into *bytes; false when it does not open.
    using FileReader = std::function<bool(std::string const& path, std::size_t most, std::vector<uint8_t>* bytes)>;
    // Takes one photo's pixels for an image id (the player-photo slots).
    using PhotoSink = std::function<void(int id, uint8_t const* pixels, int length)>;

    // What the replay takes from the attract state and the application.
    struct stLoadParam {
        int course = COURSE_LONDON;
        int carNumber = 0;     // the attract car number, 0..7
        int cameraNumber = 0;  // the attract camera number, 0 or 1
        int loopCount = 0;     // the attract loop count, 0..3
        int photoNumber = 0;
    };

    // Reads through the file system (paths relative to the working directory).
    clAttractDemoRecording();
    explicit clAttractDemoRecording(FileReader reader);

    // "london" for London, "sanfrancisco" for San Francisco, "" for any other course.
    static char const* CourseDirectory(int course);
    // The fixed first frame number of the course; 0 for a course without a recording.
    static int FirstFrame(int course);
    // Camera variant 0 or 1 of the course on that attract loop count for the attract camera number.
    static int CameraVariant(int course, int loopCount, int cameraNumber);
    // "data/atract/use_atract/<dir>/camera_0<car>.bin", or camera2_0<car>.bin for variant 1.
    static std::string CameraPath(char const* course, int variant, int carNumber);
    // "data/atract/ghost/camera/atr_movie_photo_<k + 1>_s.bin".
    static std::string PhotoPath(int file);
    // The file of the course directory, "data/atract/use_atract/<dir>/<name>".
    static std::string CoursePath(char const* course, char const* name);

    // Everything in the replay's order: the frame numbers, the own car's run, the rivals, the HUD
    // records and the wheel matrices; then, only for a recording that validates, the camera run
    // and the photos (into the sink). Starts from empty lists. True when the recording validates.
    bool Load(stLoadParam const& param, PhotoSink const& photos);

    // The frame numbers; false, with nothing kept, for a course without a recording, a missing
    // file or numbers other than the course's fixed ones.
    bool FrameParamLoad(char const* course, int courseId);
    void RunLoad(char const* course, int n);
    void RunLoadRival(char const* course, int n);
    void s2DInfoPlayLoad(char const* course, int n);
    void RunLoadTireMat(char const* course);
    void RunUseCameraLoad(char const* course, int n, int variant, int carNumber);
    void PhotoLoad(int photoNumber, PhotoSink const& sink) const;

    // The checks that decide whether the recording is played.
    bool Validate(int course) const;

    // Puts the recorded wheel matrices of car slot 0..7 into the display record's four drawing
    // matrices; without them (no tire_mat.bin) the record keeps its own. False when nothing was
    // replaced.
    bool ApplyTireMat(int slot, SInfoCarDisp* disp) const;

    int frameCount() const { return m_last - m_first; }

    // The loaded lists and flags, as the replay reads them.
    int32_t m_first = 0;
    int32_t m_last = 0;
    bool m_player_loaded = false;
    bool m_rivals_loaded = false;  // at least 7 rival files opened
    bool m_camera_loaded = false;
    bool m_valid = false;          // the last Load validated
    stRunData m_player;
    std::array<stRunData, ENTRIES> m_rivals;       // by rival file k (entry 4 + k)
    std::array<bool, ENTRIES> m_rival_present{};   // by rival file k
    st2DInfoRun m_hud;
    int32_t m_hud_offset = 0;                      // bytes
    std::array<std::vector<clMatrix44f>, WHEELS> m_wheels;  // per wheel, one matrix per car slot
    std::vector<SInfoCarCamera> m_camera;
    std::vector<bool> m_overlay_hidden;            // per camera frame
    int32_t m_camera_offset = 0;                   // bytes

private:
    void Clear();
    void ReadRun(std::string const& path, int n, stRunData* run, bool* opened) const;

    FileReader m_reader;
};

// The file system's reader: at most `most` bytes of the file.
bool ReadFileBounded(std::string const& path, std::size_t most, std::vector<uint8_t>* bytes);
