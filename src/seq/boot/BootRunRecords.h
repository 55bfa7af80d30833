#pragma once

#include "common/clMatrix44f.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class clCarConstructParam;

// The boot run's recorded drives and the rules that turn them into what a course fiber shows: the
// course files (a count, then per frame the camera matrix and the player car's display record, all
// little-endian), the cars of the race entries, the effect record of a step, the loading dots and
// the percentage. Pure functions; the course fiber and the data generator share them.
namespace nsBoot::nsRun {

constexpr std::size_t HEADER_BYTES = 4;
constexpr std::size_t LOGGER_BYTES = 664;  // 64 bytes camera matrix, 600 bytes display record
constexpr int COURSE_COUNT = 4;
constexpr int ENTRY_COUNT = 11;
constexpr int PLAY_STEP = 10;          // every tenth recorded frame is played
constexpr int VIEW_EVENT_RECORDS = 120;
constexpr int TURN_VIEWS = 5;          // views of a turning event, 72 degrees apart
constexpr int EFFECT_START = 600;      // records up to here only light the start-aid level
constexpr int EFFECT_PHASE = 60;       // records per effect phase, three phases
constexpr float CAMERA_BACK = 15.0f;   // display units the camera is moved back along its z axis

// One recorded frame, copied whole from the course file.
struct stLogger {
    clMatrix44f camera = clMatrix44f::Identity();
    SInfoCarDisp disp = DefaultDisp();

    // The display record a missing part of a file leaves: identity matrices, everything else 0.
    static SInfoCarDisp DefaultDisp();
};

// The course file of course id 0-4, by course id ("" for 0 and any other value).
char const* RunFile(int course);

// Exactly LOGGER_BYTES at out / from in.
void WriteLogger(stLogger const& record, std::uint8_t* out);
void ReadLogger(std::uint8_t const* in, std::size_t available, stLogger* record);
// A whole course file of these records.
std::string WriteRunFile(std::vector<stLogger> const& records);

// Reads a course file's bytes. A file whose count it cannot hold (not even the start of its last
// record) is refused before anything is reserved: false with the reason. A last record cut short
// keeps the default values for its missing bytes.
bool ParseRunFile(std::string const& bytes, std::vector<stLogger>* records, std::string* error);

// The car of race entry 0-10 during the boot run (car, colour, vinyl, aero, fin, wing, bonnet,
// wheel); the screen-environment flag on. Entries outside 0-10 take entry 0's row.
clCarConstructParam GetCarParam(int entry);
extern int const CHANGE_PARTS_LIST[ENTRY_COUNT][8];

// The effect record of the step that plays record `index`.
SInfoCarEffect MakeEffect(SInfoCarDisp const& disp, int index);

// The camera matrix moved back along its own z axis by `back` units.
clMatrix44f MoveBack(clMatrix44f const& view, float back);
// The view turned in place (its position kept) about the vertical axis by `degrees`.
clMatrix44f TurnInPlace(clMatrix44f const& view, float degrees);

// The dot animation after `counter` frames: n = (counter / 5) mod 5 katakana middle dots, one
// ideographic space for n = 0.
std::wstring DotText(int counter);
// The estimated frames of a course run: N / 10 + (N / 120 + c x areas) x 5 - 5 with c = 2 for
// London and New York, else 1; at least 1.
int EstimateFrames(std::uint32_t records, int areas, int course);
// The loading percentage after `counter` frames of course 1-4 whose estimate is `estimate`: each
// course covers its quarter of 0-100 and never shows more than its quarter.
float LoadingPercent(int course, int counter, int estimate);
std::string PercentText(float percent);

}  // namespace nsBoot::nsRun
