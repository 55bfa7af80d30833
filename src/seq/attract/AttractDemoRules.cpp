/*
 * Works out the attract replay's choices from plain values, so apart from the fade cell read from
 * a sheet the results depend on the arguments alone. The background number is clamped once and
 * then selects both course and music, which keeps the two in step. For the rival icons, the rivals
 * ahead are picked first, and a picked rival's position is then projected to the screen and
 * shifted sideways. The order array is owned by the caller and carries values from call to call.
 */
#include "seq/attract/AttractDemoRules.h"

#include "common/MathUtil.h"
#include "race_console/RivalMarkerFrontDraw.h"
#include "seq/system/SeqParamSheet.h"

#include <algorithm>
#include <cmath>

namespace nsAttractDemo {

namespace {

constexpr int COURSE_LONDON = 2;
constexpr int COURSE_SANFRANCISCO = 3;
constexpr int TONE_LONDON = 7;
constexpr int TONE_SANFRANCISCO = 3;
constexpr float ICON_LIFT = 30.0f;       // display units above the rival
constexpr float ICON_OFFSET = 25.0f;     // pixels beside it
constexpr float ICON_SPREAD = 0.08f;     // of the distance from the screen's middle row
constexpr float MARKER_SCALE = 3.0f;
constexpr float MARKER_LIFT = 10.0f;     // display units above the course line

float Dot(clVector3f const& a, clVector3f const& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

clVector3f Minus(clVector3f const& a, clVector3f const& b) {
    return clVector3f(a.x - b.x, a.y - b.y, a.z - b.z);
}

}  // namespace

std::array<stAttractCar, CAR_SLOTS> const attract_car_data = {{
    {1, {1, 1, 1, 1, 2, 1, 1}},
    {2, {1, 1, 1, 1, 1, 1, 1}},
    {4, {1, 1, 1, 1, 1, 1, 1}},
    {3, {3, 7, 1, 1, 2, 1, 8}},
    {7, {1, 1, 2, 1, 3, 2, 4}},
    {8, {1, 1, 2, 1, 1, 3, 6}},
    {5, {1, 1, 2, 1, 1, 1, 3}},
    {6, {3, 1, 2, 1, 2, 3, 4}},
}};

int Background(int background) {
    return std::clamp(background, 0, 1);
}

int Course(int background) {
    return Background(background) == 1 ? COURSE_SANFRANCISCO : COURSE_LONDON;
}

int MusicTone(int background) {
    return Background(background) == 1 ? TONE_SANFRANCISCO : TONE_LONDON;
}

// Entries that sit out do not use up a slot. With car number 6 and only entries 0, 2 and 3 taking
// part, they get slots 6, 7 and 0. With all 11 entries the eight slots run out, so the last three
// cars repeat the first three.
std::array<int, ENTRIES> CarSlots(int carNumber, std::array<int, ENTRIES> const& playerKinds) {
    std::array<int, ENTRIES> slots;
    slots.fill(-1);
    int cursor = carNumber;
    for (int entry = 0; entry < ENTRIES; ++entry) {
        if (playerKinds[static_cast<std::size_t>(entry)] == 0) continue;
        if (cursor < 0 || cursor >= CAR_SLOTS) cursor = 0;
        slots[static_cast<std::size_t>(entry)] = cursor;
        cursor = (cursor + 1) % CAR_SLOTS;
    }
    return slots;
}

int NextCarNumber(int carNumber) {
    int const next = carNumber + 1;
    return next >= CAR_SLOTS || next < 0 ? 0 : next;
}

int TwoSeconds(int frameRate) {
    return frameRate == 60 ? 120 : 2 * frameRate;
}

// At 60 frames a second and a last frame of 1000 this turns true at frame 878: 1000 - 120 - 2.
bool SecondMovieDue(int frameNumber, int lastFrame, int frameRate) {
    return frameNumber >= lastFrame - TwoSeconds(frameRate) - 2;
}

float FadeSeconds(float cell) {
    if (!(cell >= 0.0f)) return 0.0f;  // also a cell that is not a number
    return std::min(cell, 1.0f);
}

float ReadFadeSeconds() {
    return FadeSeconds(SeqSheetFloat(PARAM_SHEET, "<<param_data>>", "<<end_param_data>>", FADE_ROW, FADE_COLUMN, 0.0f));
}

float IconOffset(float screenX, int screenWidth) {
    // A car exactly on the middle column counts as left and gets the negative offset.
    return screenX > static_cast<float>(screenWidth / 2) ? ICON_OFFSET : -ICON_OFFSET;
}

std::array<int, 2> NearestRivalsAhead(stRivalView const& view, std::array<int, ENTRIES>& order) {
    std::array<float, ENTRIES> distance{};
    for (int k = 0; k < ENTRIES; ++k) {
        std::size_t const i = static_cast<std::size_t>(k);
        if (!view.present[i]) continue;
        order[i] = k;
        clVector3f const d = Minus(view.rival[i], view.own);
        distance[i] = Dot(d, d);
    }
    // A stable exchange sort over the present places only: equal distances never swap.
    for (std::size_t i = 0; i < ENTRIES; ++i) {
        // Absent places are stepped over, so the sorted values stay spread over the present
        // places. With places 0, 2 and 5 present at squared distances 9, 4 and 1, order ends as 5
        // at place 0, 2 at place 2 and 0 at place 5.
        if (!view.present[i]) continue;
        for (std::size_t j = i + 1; j < ENTRIES; ++j) {
            if (!view.present[j]) continue;
            if (distance[i] > distance[j]) {
                std::swap(distance[i], distance[j]);
                std::swap(order[i], order[j]);
            }
        }
    }
    std::array<int, 2> ahead = {-1, -1};
    int m = 0;
    for (std::size_t i = 0; i < ENTRIES && m < 2; ++i) {
        if (!view.present[i]) continue;
        int const r = order[i];
        if (r < 0 || r >= ENTRIES) continue;
        clVector3f const d = Minus(view.rival[static_cast<std::size_t>(r)], view.own);
        // Only the sign matters, so forward need not have unit length. A rival level with the own
        // car, or at its very position, gives 0 and is not ahead.
        if (Dot(d, view.forward) > 0.0f) ahead[static_cast<std::size_t>(m++)] = r;
    }
    return ahead;
}

bool IconPosition(clVector3f const& q, clMatrix44f const& view, clMatrix44f const& projection, int screenW,
                  int screenH, float offset, float* x, float* y) {
    int const viewport[4] = {0, 0, screenW, screenH};
    float wx = 0.0f;
    float wy = 0.0f;
    if (ProjectPosition(q.x, q.y + ICON_LIFT, q.z, view, projection, viewport, &wx, &wy, nullptr) == 0) return false;
    // On a screen 768 high, wy = 600 gives down = 168; that is 216 from the middle row, so y
    // becomes 168 + 17.28 = 185.28. The spread is added on both halves of the screen, so it moves
    // the icon down, never up. When the projection fails, x and y stay unwritten.
    float const down = static_cast<float>(screenH) - wy;  // the layer counts y downward
    *x = wx + offset;
    *y = down + ICON_SPREAD * std::fabs(static_cast<float>(screenH / 2) - down);
    return true;
}

clMatrix44f MarkerWorld(clMatrix44f const& view, clVector3f const& p) {
    // The inverse of a singular view is the zero matrix: the card collapses to nothing.
    return nsRivalMarker::MarkerMatrix(MARKER_SCALE, view.inverse(), clVector3f(p.x, p.y + MARKER_LIFT, p.z));
}

}  // namespace nsAttractDemo
