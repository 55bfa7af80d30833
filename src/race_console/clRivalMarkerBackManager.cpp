/*
 * Places and draws the photo badges of the rivals. Update sets x, size and opacity from a rival's
 * sideways offset and its gap along the course, then moves the badge. Draw finds the distance
 * along the own car's length axis, the height and an opacity step from the camera, and draws the
 * badges sorted by size. What Draw sets reaches the sprite at the next Update, so each of the two
 * works on values the other left.
 */
#include "race_console/clRivalMarkerBackManager.h"

#include "common/MathUtil.h"
#include "common/clCSVObject.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"
#include "race_console/clRivalMarkerBack.h"
#include "common/ScreenSize.h"

#include <cmath>

namespace {

constexpr float ALPHA_FULL = 256.0f;
constexpr float HALF_KEPT_MARGIN = 6.0f;  // m taken off half the course on a fold across the half
constexpr float SAME_HALF_AHEAD = 100.0f; // m ahead in the same half from which a car counts as a lap behind

struct stGround {
    float x;
    float z;
};

// The player car's body matrix in row-vector form: memory element 4r + c is row r, column c.
clMatrix44f OwnBody() {
    clGame const* const game = clGame::getInstance();
    SInfoCarDisp disp;
    if (game != nullptr) {
        game->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(game->OwnEntry()), &disp);
    }
    return disp.mBody;
}

// The parameter t of the foot point of p on the car's length axis (q - a x t), with a the length
// axis and q the car's place on the ground; false for a matrix without a length axis.
bool AxisParameter(clMatrix44f const& m, clVector3f const& p, float* t) {
    // Elements 8 and 10 are the ground part of the length axis, 12 and 14 the car's place; height
    // plays no part.
    stGround const a{m[8], m[10]};
    stGround const q{m[12], m[14]};
    // Points in the direction of a get a negative t: with a = (0, 1), q = (0, 0) and p = (3, 5), t
    // is -5 and the foot point is (0, 5).
    float const lengthSq = a.x * a.x + a.z * a.z;
    if (lengthSq == 0.0f) {
        return false;
    }
    *t = ((p.x - q.x) * -a.x + (p.z - q.z) * -a.z) / lengthSq;
    return true;
}

clVector3f Normalised(clVector3f v) {
    float const length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length != 0.0f) {
        v = {v.x / length, v.y / length, v.z / length};
    }
    return v;
}

}  // namespace

clRivalMarkerBackManager::clRivalMarkerBackManager()
    : m_loop_course(clGame::getInstance() != nullptr && nsRivalMarker::IsLoopCourse(clGame::getInstance()->m_course)) {
    for (int i = 0; i < nsRivalMarker::ENTRY_COUNT; ++i) {
        m_marker[i] = std::make_unique<clRivalMarkerBack>(i, rival_img_id[i]);
    }
    ReadConfiguration();
    // PlaceMarker compares this limit with the cosine between two unit vectors, which lies in the
    // same range.
    m_view_cos = nsRivalMarker::Hold(m_view_cos, -1.0f, 1.0f);
}

clRivalMarkerBackManager::~clRivalMarkerBackManager() = default;

void clRivalMarkerBackManager::ReadConfiguration() {
    // The cells are found by their offset from the column of bscale_max, so the order of the
    // columns matters; c + 4 is passed over.
    nsRivalMarker::ReadSectionRow("Back", "bscale_max", [this](clCSVObject const& t, unsigned c, unsigned r) {
        m_scale_max = t.getCellFloat(c, r);
        m_scale_min = t.getCellFloat(c + 1, r);
        m_dist_min = t.getCellFloat(c + 2, r);
        m_dist_max = t.getCellFloat(c + 3, r);
        m_move_rate_x = t.getCellFloat(c + 5, r);
        m_move_rate_y = t.getCellFloat(c + 6, r);
        m_alpha_step = t.getCellInt(c + 7, r);
        m_camera_back = t.getCellFloat(c + 8, r);
    });
    nsRivalMarker::ReadSectionRow("Back_Alpha", "alpha_len_A", [this](clCSVObject const& t, unsigned c, unsigned r) {
        for (unsigned k = 0; k < 4; ++k) {
            m_alpha_len[k] = t.getCellFloat(c + k, r);
        }
        m_line_scale = t.getCellFloat(c + 4, r);
        m_view_cos = t.getCellFloat(c + 5, r);
    });
}

clRivalMarkerBack const* clRivalMarkerBackManager::GetMarker(int entry) const {
    return entry >= 0 && entry < nsRivalMarker::ENTRY_COUNT ? m_marker[entry].get() : nullptr;
}

// Returns how many metres the rival is behind, negative when it is ahead: own 500 and rest 530
// give 30. On a loop course the gap is folded according to the half of the course in which each
// car is.
float clRivalMarkerBackManager::CalcAdvantage(float rest) const {
    clGame const* const game = clGame::getInstance();
    float const own = game != nullptr ? game->m_info_play.fGoalDistance : 0.0f;
    float const diff = own - rest;
    // Folding needs the course length; until a filled record gave it the distance stands unfolded.
    if (!m_loop_course || m_first_update) {
        return -diff;
    }
    float const half = m_course_length * 0.5f;
    float const across = half - HALF_KEPT_MARGIN;
    bool const ownAbove = own > half;
    bool const ownBelow = own < half;
    bool const restAbove = rest > half;
    bool const restBelow = rest < half;
    if ((ownAbove && restAbove) || (ownBelow && restBelow)) {
        // With a course of 4000 m, own 1800 and rest 1750 give -50, a rival just ahead. A rest of
        // 1500 is 300 ahead and becomes 2000 - 300 = 1700 behind.
        return diff >= SAME_HALF_AHEAD ? half - diff : -diff;
    }
    if (ownAbove && restBelow) {
        // For the same course across is 1994. Own 2100 and rest 1900 give 1794. Own 3900 and rest
        // 100 give -1806, so across is added once more and 188 remains: the 200 m over the line
        // less both margins.
        float const e = across - diff;
        return e > -SAME_HALF_AHEAD ? e : e + across;
    }
    if (ownBelow && restAbove) {
        // Own 1900 and rest 2100 give 200 behind; own 100 and rest 3900 differ by 3800, which is
        // folded to 1806.
        return std::fabs(diff) < across ? std::fabs(diff) : std::fabs(diff + across);
    }
    // Left for a distance of exactly half the course, which counts as neither above nor below.
    return 0.0f;
}

float clRivalMarkerBackManager::CalcMyCarVecZDist(clVector3f const& p) const {
    clMatrix44f const m = OwnBody();
    float t = 0.0f;
    if (!AxisParameter(m, p, &t)) {
        return 0.0f;
    }
    // Multiplying by the length of the axis turns the parameter into scene units even if the
    // matrix is scaled. The sign is turned around, so a car ahead along the axis gives a positive
    // distance.
    float const along = std::fabs(t) * std::sqrt(m[8] * m[8] + m[10] * m[10]);
    return t < 0.0f ? along : -along;
}

float clRivalMarkerBackManager::CalcMyCarLineDist(clVector3f const& p) const {
    clMatrix44f const m = OwnBody();
    float t = 0.0f;
    if (!AxisParameter(m, p, &t)) {
        return 0.0f;
    }
    // The foot point is the nearest place on the axis line, so the offset from it is square to the
    // axis and its length is the sideways distance. It counts as positive against the direction of
    // row 0.
    stGround const foot{m[12] - m[8] * t, m[14] - m[10] * t};
    stGround const off{p.x - foot.x, p.z - foot.z};
    float const length = std::sqrt(off.x * off.x + off.z * off.z);
    return off.x * -m[0] + off.z * -m[2] > 0.0f ? length : -length;
}

bool clRivalMarkerBackManager::Shown(int entry) const {
    clGame const* const game = clGame::getInstance();
    return game != nullptr && m_marker[entry] != nullptr && nsRivalMarker::IsRacingRival(*game, entry);
}

void clRivalMarkerBackManager::Update() {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr) {
        return;
    }
    // Taken once: the flag keeps a later, shorter distance from replacing the course length.
    if (m_first_update && nsRivalMarker::FilledOwnDistance(*game, &m_course_length)) {
        m_first_update = false;
    }
    for (int i = 0; i < nsRivalMarker::ENTRY_COUNT; ++i) {
        if (Shown(i)) {
            UpdateMarker(i);
        }
    }
}

// Needs the play state and this entry's marker to exist; Update checks both through its own test
// and Shown.
void clRivalMarkerBackManager::UpdateMarker(int entry) {
    clGame const& game = *clGame::getInstance();
    clRivalMarkerBack& marker = *m_marker[entry];
    SInfoCarDisp disp;
    game.m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(entry), &disp);
    clVector3f const position{disp.mBody[12], disp.mBody[13], disp.mBody[14]};
    float const sideways = CalcMyCarLineDist(position) * m_line_scale;
    float const behind = CalcAdvantage(game.m_info_play.fDistance[entry]);
    float const targetX = sideways + static_cast<float>(SCREEN_W / 2);
    float const size = nsRivalMarker::Interpolate(behind, m_dist_max, m_scale_max, m_dist_min, m_scale_min);
    float const alpha = nsRivalMarker::Hold(
        nsRivalMarker::Interpolate(behind, m_alpha_len[2], ALPHA_FULL, m_alpha_len[3], 0.0f), 0.0f, ALPHA_FULL);
    // The length distance is the one from the last Draw. Nearer than this limit the opacity is
    // left to the steps of PlaceMarker.
    if (marker.GetLenZ() <= RAMP_BEHIND) {
        marker.SetAlpha(static_cast<int>(alpha));
    }
    // This comes after the ramp so that it overrides it, and the absolute value hides a rival far
    // ahead as well.
    if (std::fabs(behind) > FAR_BEHIND) {
        marker.SetAlpha(0);
    }
    marker.SetScale(nsRivalMarker::Hold(size, m_scale_min, m_scale_max));
    marker.SetPosX(targetX);
    // Called after the setters, so that this frame's targets and opacity are used; the height is
    // still the one from the last Draw.
    marker.Update(m_move_rate_x, m_move_rate_y);
}

void clRivalMarkerBackManager::Draw() {
    clGame const* const game = clGame::getInstance();
    clMatrixStack const* const stack = clMatrixStack::getInstance();
    if (game == nullptr || stack == nullptr) {
        return;
    }
    float keys[nsRivalMarker::ENTRY_COUNT];
    int order[nsRivalMarker::ENTRY_COUNT];
    for (int i = 0; i < nsRivalMarker::ENTRY_COUNT; ++i) {
        keys[i] = m_marker[i] != nullptr ? m_marker[i]->GetScale() : 0.0f;
    }
    // Fills order with the entries sorted by target scale. A missing marker takes part with key 0
    // and is skipped later by Shown.
    nsRivalMarker::ExchangeSort(keys, order, false);

    clMatrix44f const w = stack->GetMatrix(MATRIX_VIEW).inverse();
    // The inverse view matrix is the camera's pose: 12 to 14 hold its place and 8 to 10 its z
    // axis. As the camera looks down negative z, a positive m_camera_back moves the eye backward.
    clVector3f const eye{w[12] + m_camera_back * w[8], w[13] + m_camera_back * w[9], w[14] + m_camera_back * w[10]};
    // The camera looks down its negative z axis: all three components are negated, so that a
    // camera pitched down looks down (negating x and z alone would mirror the pitch).
    clVector3f const view = Normalised({-w[8], -w[9], -w[10]});
    for (int i = 0; i < nsRivalMarker::ENTRY_COUNT; ++i) {
        if (Shown(i)) {
            PlaceMarker(i, eye, view);
        }
    }
    // The markers are placed before this return, so their height, distance and opacity stay
    // current even when they are not drawn.
    if (game->m_attract_marker) {
        return;
    }
    for (int const e : order) {
        if (Shown(e)) {
            m_marker[e]->Draw();
        }
    }
}

void clRivalMarkerBackManager::PlaceMarker(int entry, clVector3f const& eye, clVector3f const& view) {
    clRivalMarkerBack& marker = *m_marker[entry];
    clVector3f const p = nsRivalMarker::EntryPosition(entry);
    float const along = CalcMyCarVecZDist(p);
    marker.SetLenZ(along);
    clVector3f const u = Normalised({p.x - eye.x, p.y - eye.y, p.z - eye.z});
    float const facing = u.x * view.x + u.y * view.y + u.z * view.z;
    float const step = static_cast<float>(m_alpha_step);
    // A car within the angle around the view direction fades out, since the camera sees the car
    // itself; outside it the badge fades in. A limit of 0.5 would mean 60 degrees.
    if (facing > m_view_cos) {
        marker.SubAlpha(step);
    } else {
        marker.AddAlpha(step);
    }
    clMatrixStack const& stack = *clMatrixStack::getInstance();
    int const viewport[4] = {0, 0, SCREEN_W, SCREEN_H};
    float windowY = 0.0f;
    if (ProjectPosition(p.x, p.y, p.z, stack.GetMatrix(MATRIX_VIEW), stack.GetMatrix(MATRIX_PROJECTION), viewport,
                        nullptr, &windowY, nullptr) != 0) {
        // Window y counts up from the bottom and the marker's y down from the top: on a screen 720
        // high, 100 becomes 620. If the projection fails, the previous target stays.
        marker.SetPosY(static_cast<float>(SCREEN_H) - windowY);
    }
    // This must follow the projection, because it replaces the projected height with the lower
    // edge for a car this far back.
    if (along <= ON_EDGE) {
        marker.SetPosY(static_cast<float>(SCREEN_H));
    }
}
