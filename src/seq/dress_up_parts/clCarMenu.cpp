/*
 * Moves one car of the display: its depth stroke when it changes places, its turning, and its
 * drive-off after the decision. Update turns yaw, tilt, pitch, position and fly-in offsets into
 * one world matrix and hands it to the car. LaunchCar changes only the position, pitch and wheel
 * state, so its movement shows at the next Update. Once decided, a car no longer moves in depth by
 * itself.
 */
#include "seq/dress_up_parts/clCarMenu.h"

#include "common/clCSVObject.h"
#include "effects/clCarDisp2.h"
#include "seq/system/SeqSheet.h"
#include "seq/system/clMenuCarDispFrame.h"
#include "seq/util/menu/dress_up/clEquipIcon.h"
#include "system/clAppSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace nsDressUpParts {

namespace {

constexpr float PI = 3.14159265f;
constexpr float DEGREE = PI / 180.0f;
constexpr int FLY_IN_YAW = 4;  // the one applied angle of the fly-in offsets, degrees

}  // namespace

// Builds the real display car and passes its ownership to the constructor below, which takes any
// clCarDispInterface.
clCarMenu::clCarMenu(int const index, clCarConstructParam const& car, enGetPartsType const kind,
                     stDressUpCarParam const& param)
    : clCarMenu(index, std::make_unique<clCarDisp2>(car, true, -1), kind, param) {}

clCarMenu::clCarMenu(int const index, std::unique_ptr<clCarDispInterface> car, enGetPartsType const kind,
                     stDressUpCarParam const& param)
    : m_slot(index), m_icon(std::make_unique<clEquipIcon>(index)), m_car(std::move(car)) {
    std::size_t const k = static_cast<std::size_t>(std::clamp(static_cast<int>(kind), 0, GET_PARTS_TYPE_COUNT - 1));
    // Only vinyl and aero awards turn the car in the centre; for the other kinds the speed is 0
    // and the car keeps its display yaw.
    bool const turns = kind == GET_PARTS_VINYL || kind == GET_PARTS_AERO;
    m_turn_speed = turns ? param.turn_speed : 0.0f;
    m_display_yaw = param.display_yaw[k];
    m_yaw = m_display_yaw;
    m_spin_step = param.spin_step;
    m_spin_step_growth = param.spin_step_growth;
    m_spin_step_limit = param.spin_step_limit;
    m_launch_speed = param.launch_speed;
    m_launch_acceleration = param.launch_acceleration;
    // Only the car that starts in the centre stands in front and gets fly-in offsets.
    if (index == CENTRE) {
        m_position[2] = DEPTH_FRONT;
        ReadFlyIn(kind);
    }
}

clCarMenu::~clCarMenu() = default;

void clCarMenu::ReadFlyIn(enGetPartsType const kind) {
    std::string const label = std::string("Dress Up ") + DressUpKindWord(kind);
    stSeqSheetCell const cell = FindSeqSheetCell(clMenuCarDispFrame::CAR_MATRIX_SHEET, "<<car_mat_data>>",
                                                 "<<end_car_mat_data>>", label, "AXIS_X");
    // Without a row for the kind the offsets keep their initial values.
    if (cell.sheet == nullptr) {
        return;
    }
    // The sheet gives three angles and then the position offset; the record keeps the position first.
    for (unsigned c = 0; c < 6; ++c) {
        float const value = cell.sheet->getCellFloat(cell.column + c, cell.row);
        // Columns 0-2 go to 3-5 and columns 3-5 to 0-2, so the second angle lands in index 4,
        // which is FLY_IN_YAW.
        m_fly_in[c < 3 ? c + 3 : c - 3] = value;
    }
}

int clCarMenu::Place() const {
    return ((m_slot % PLACES) + PLACES) % PLACES;
}

// Adds one slice of a half sine, so the car starts softly, is fastest at count 10 and comes to
// rest. The target gives direction and strength rather than an end point: at count 10 and frame
// factor 1, target 45 adds 45 / 14, about 3.2. The clamp sets the real limits.
void clCarMenu::MoveDepth(float const f) {
    float& z = m_position[2];
    float const d = m_depth_target;
    int const m = m_depth_counter;
    // The stroke's last sine, sin(pi), is 0; computed in float it would leave a drift of a few
    // millionths per update for as long as the car stands.
    float const wave = m >= STROKE_UPDATES ? 0.0f : std::sin(static_cast<float>(m) * PI / 20.0f);
    float k = 0.0f;
    if (d > z) {
        k = m < 3 ? 0.125f : 1.0f / 14.0f;
    } else if (z > d) {
        float const x = f * static_cast<float>(m);
        // The car moving back into the left place starts slowly for longer and then hurries;
        // elsewhere the speed rises in three stages.
        if (Place() == 0) {
            k = x < 14.0f ? 1.0f / 30.0f : 0.2f;
        } else {
            k = x < 5.0f ? 1.0f / 30.0f : (x < 13.0f ? 0.05f : 0.125f);
        }
    }
    z += f * wave * k * d;
    z = std::clamp(z, DEPTH_BACK, DEPTH_FRONT);
    // The counter stops at the stroke's end, where the sine is 0, so the car stands still until
    // Change resets it.
    if (m_depth_counter < STROKE_UPDATES) {
        ++m_depth_counter;
    }
}

void clCarMenu::Update() {
    float const f = clAppSystem::CurrentFramePer();
    m_icon->Update();
    if (!m_decided) {
        MoveDepth(f);
    } else {
        m_depth_target = 0.0f;
        // Eases back to the display yaw by a share of the remaining angle, so a turning car stops
        // without a jerk.
        m_yaw += TURN_GAIN * f * (m_display_yaw - m_yaw);
    }
    m_tilt = m_car != nullptr ? clMenuCarDispFrame::StandTilt(static_cast<int>(m_car->GetParam().GetCarId())) : 0.0f;
    if (Place() == CENTRE) {
        if (!m_decided) {
            m_yaw += f * m_turn_speed;
        }
    } else {
        m_yaw += TURN_GAIN * f * (m_display_yaw - m_yaw);
    }
    if (m_car != nullptr) {
        m_car->Update();
    }
    // Keeps the yaw within half a turn of the display yaw, so that easing back takes the short
    // way: with display yaw 0, 3.2 becomes about -3.08.
    if (m_yaw > m_display_yaw + PI) {
        m_yaw -= 2.0f * PI;
    } else if (m_yaw < m_display_yaw - PI) {
        m_yaw += 2.0f * PI;
    }
    using Frame = clMenuCarDispFrame;
    // Applied from left to right: launch pitch, stand tilt, yaw, then translation. Moving the
    // translation forward would swing the car around the origin instead of turning it on the spot.
    clMatrix44f world = Frame::RowProduct(m_pitch_matrix, Frame::RotationX(m_tilt));
    world = Frame::RowProduct(world, Frame::RotationY(m_yaw + m_fly_in[FLY_IN_YAW] * DEGREE));
    world = Frame::RowProduct(world, Frame::Translation(m_position[0] + m_fly_in[0], m_position[1] + m_fly_in[1],
                                                        m_position[2] + m_fly_in[2]));
    m_world = world;
    if (m_car != nullptr) {
        m_car->SetMatrix(world);
    }
}

void clCarMenu::LaunchCar() {
    if (Place() != CENTRE) {
        return;
    }
    float const f = clAppSystem::CurrentFramePer();
    // Keeps the wheels on the floor while the body pitches.
    float const lift = std::sin(std::sin(m_pitch * DEGREE));
    if (m_car != nullptr) {
        for (int t = 0; t < 4; ++t) {
            m_car->SetTireSpeedRotate(static_cast<clCarDispInterface::emTireID>(t), m_tire_speed);
        }
        for (int t = 0; t < 4; ++t) {
            auto const tire = static_cast<clCarDispInterface::emTireID>(t);
            m_car->SetTireLocalMatrix(tire,
                                      clMenuCarDispFrame::Translation(0.0f, -lift * m_car->GetLocalTirePos(tire).z, 0.0f));
        }
    }
    m_tire_speed += f * m_spin_step;
    m_spin_step += f * m_spin_step_growth;
    // Here m_spin_step_limit is the lower bound and SPIN_STEP_MAX the upper one.
    m_spin_step = m_spin_step < m_spin_step_limit ? m_spin_step_limit : std::min(m_spin_step, SPIN_STEP_MAX);
    m_pitch_matrix = clMatrix44f::Identity();
    if (m_car != nullptr) {
        clMatrix44f const& w = m_car->GetMatrix();
        // Row 2 of the renderer's matrix (the car's heading) lies in elements 8-10.
        m_position[0] -= w[8] * f * m_launch_speed;
        m_position[2] -= w[10] * f * m_launch_speed;
    }
    m_launch_speed += f * m_launch_acceleration;
    // Closes a tenth of the gap per call, so from 0 the pitch reaches 10 % and then 19 % of the
    // target.
    m_pitch += (PITCH_TARGET - m_pitch) * 0.1f;
    // The sine serves as the angle, which for small pitches is nearly the pitch in radians: 10
    // degrees gives 0.174.
    m_pitch_matrix = clMenuCarDispFrame::RotationX(std::sin(m_pitch * DEGREE));
}

}  // namespace nsDressUpParts
