#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

#include <functional>

class clCSVObject;
class clGame;

// What the rival markers in front and behind share: their tuning table, the course facts they
// fold distances with, the cars' positions, and the guarded interpolation of their ramps.
namespace nsRivalMarker {

constexpr int ENTRY_COUNT = 11;
constexpr char const* TABLE_PATH = "data/csv/rival_marker/rival_marker.csv";

// Finds, inside the table's "<<menu_param>>" .. "<<end_menu_param>>" section, the row holding
// item and the column of the first cell holding key (searched from the section's first row), and
// hands them to read. False, calling nothing, when the table, the section, the row or the key is
// missing. The table comes from the CSV cache when there is one.
bool ReadSectionRow(char const* item, char const* key,
                    std::function<void(clCSVObject const&, unsigned column, unsigned row)> const& read);

// The straight line through (x0, y0) and (x1, y1) at x. Where the two distances are equal the
// line has no slope to speak of: the value steps at that distance instead, y0 below it and y1 at
// or beyond it.
float Interpolate(float x, float x0, float y0, float x1, float y1);

// Orders the eleven entries by their keys with the fixed exchange sort (for a, then b > a, swap
// when the pair is out of order): largest first when descending, else smallest first. Equal keys
// keep the order the exchanges leave them in. order[i] starts as i.
void ExchangeSort(float (&keys)[ENTRY_COUNT], int (&order)[ENTRY_COUNT], bool descending);

// lo when v is below it, else the smaller of hi and v.
float Hold(float v, float lo, float hi);

// London (2) and New York (4) are laps around one loop: distances along them are folded.
bool IsLoopCourse(int course);

// The own distance to goal (m) once the play record holds one: not the cleared record's 0 and not
// the engine's empty value (the largest float). False otherwise. Attract replays copy recorded
// records, so the value is judged, not the validity flag.
bool FilledOwnDistance(clGame const& game, float* distance);

// The entry should carry a marker: in use, racing, and not this cabinet's own car.
bool IsRacingRival(clGame const& game, int entry);

// The car position of entry 0..10 as the course line's tracking holds it (scene units); the
// origin without a course line.
clVector3f EntryPosition(int entry);

// The current view matrix of the matrix stack (identity without one).
clMatrix44f CurrentViewMatrix();

}  // namespace nsRivalMarker
