#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

#include <array>
#include <string>

// The attract replay's fixed rules that need no scene: which course and music the attract
// background chooses, which attract car each race entry drives, when the second movie starts,
// the final fade, which rivals ahead get the two icons and where the icons and the photo card go.
namespace nsAttractDemo {

constexpr int ENTRIES = 11;
constexpr int CAR_SLOTS = 8;
constexpr int JOIN_STATE = 6;
constexpr int PCB_COUNT = 4;

constexpr int START_TRIES = 61;     // looks for a cabinet showing its start flag
constexpr int RELEASE_TRIES = 181;  // looks until every linked cabinet has lowered it
constexpr int BATTLE_FRAMES = 10;   // frames passed after a battle entry is seen

constexpr char const* PARAM_SHEET = "data/csv/load_csv/seq_param.csv";
constexpr char const* FADE_ROW = "Attract";
constexpr char const* FADE_COLUMN = "fade_time_";

// The attract background clamped to 0 (London) or 1 (San Francisco).
int Background(int background);
// Course 2 (London) for background 0, 3 (San Francisco) for 1; the value is clamped first.
int Course(int background);
// The music tone of the course: 7 for London, 3 for San Francisco.
int MusicTone(int background);

// One attract car slot: the car id and the seven part ids (body colour, vinyl, aero, fin, wing,
// bonnet, wheel).
struct stAttractCar {
    int car;
    std::array<int, 7> parts;
};
// The eight attract car slots.
extern std::array<stAttractCar, CAR_SLOTS> const attract_car_data;

// The car slot of every race entry that takes part (player kind not 0), in entry order from the
// attract car number on, 8 wrapping to 0; -1 for entries that do not take part. A number outside
// 0..7 starts at slot 0.
std::array<int, ENTRIES> CarSlots(int carNumber, std::array<int, ENTRIES> const& playerKinds);
// The attract car number after the replay: one on, 8 wrapping to 0.
int NextCarNumber(int carNumber);

// Two seconds in frames: 120 at 60 frames a second, else twice the frame rate.
int TwoSeconds(int frameRate);
// Whether the replay at frame number has reached the start of the second movie (and its ending).
bool SecondMovieDue(int frameNumber, int lastFrame, int frameRate);

// The final fade in seconds: the sheet's cell clamped to 0..1.
float FadeSeconds(float cell);
// The fade read from the parameter sheet ("Attract" row, "fade_time_" column); 0 without one.
float ReadFadeSeconds();

// Horizontal offset of a rival icon from its car: +25 right of the screen's middle, else -25.
float IconOffset(float screenX, int screenWidth);

// The own car and the rivals as the rival icons see them in one frame.
struct stRivalView {
    clVector3f own;      // the own car's position
    clVector3f forward;  // the own car's forward axis (third row of its body matrix)
    std::array<clVector3f, ENTRIES> rival;
    std::array<bool, ENTRIES> present{};
};
// Sorts the present rivals by squared distance from the own car (equal distances keep their
// order; absent rivals keep their previous order value) into order, and returns the first two of
// them that lie ahead ((Q - P) . F > 0) as rival numbers, -1 where there are fewer.
std::array<int, 2> NearestRivalsAhead(stRivalView const& view, std::array<int, ENTRIES>& order);

// Where a rival icon goes for a rival at position q: the point 30 above it projected with the
// view and projection over the screen, then offset; false when it does not project.
bool IconPosition(clVector3f const& q, clMatrix44f const& view, clMatrix44f const& projection, int screenW,
                  int screenH, float offset, float* x, float* y);

// The photo card's world matrix above the own car's course-line point p: scaled by 3, turned to
// face the camera of view (its inverse's rotation; zero when view is singular) and moved to
// (p.x, p.y + 10, p.z). Memory order as the matrix stack multiplies it.
clMatrix44f MarkerWorld(clMatrix44f const& view, clVector3f const& p);

}  // namespace nsAttractDemo
