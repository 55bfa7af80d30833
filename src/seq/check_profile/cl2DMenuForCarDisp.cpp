/*
 * Draws a ring of cars with a photo and badge animation over it. The constructor places the cars,
 * adjusts them from an optional sheet, sets the lights and looks up the own player's record for
 * the badge. Each Draw first renders every car as a mirror image or dim copy, then puts the real
 * matrices back and draws only the driven cars upright. Whether a car counts as driven is read
 * from its model at each draw, so it can change between frames.
 */
#include "seq/check_profile/cl2DMenuForCarDisp.h"

#include "common/clCSVObject.h"
#include "common/clSpriteAnime.h"
#include "draw/clDrawManager.h"
#include "effects/clCarDisp2.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "seq/check_profile/clCarModel.h"
#include "seq/system/SeqOwnEntry.h"
#include "seq/system/SeqPinForStore.h"
#include "seq/system/SeqSheet.h"

#include <algorithm>
#include <cmath>

namespace nsProfile {

namespace {

constexpr float PI = 3.14159265f;
constexpr float DEGREE = PI / 180.0f;
// One past the worst rank, 8, so taking the minimum lets any real rank win.
constexpr int NO_RANK = 9;

// The copy of a car not driven: flipped left to right, upright, turned by its extra turn, standing
// at the car's own place.
clMatrix44f DimCopy(clMatrix44f const& saved, float extraTurn) {
    using Frame = clMenuCarDispFrame;
    // Negating Y and then turning half a circle about Z, which negates X and Y, leaves only X
    // flipped: (1, 2, 3) becomes (1, -2, 3) and then (-1, 2, 3).
    clMatrix44f copy = Frame::RowProduct(saved, Frame::Scale(1.0f, -1.0f, 1.0f));
    copy = Frame::RowProduct(copy, Frame::RotationZ(PI));
    copy = Frame::RowProduct(copy, Frame::RotationY(extraTurn));
    // Elements 12 to 14 are the translation; they are copied back so that the flips and turns do
    // not carry the car away from its place.
    copy[12] = saved[12];
    copy[13] = saved[13];
    copy[14] = saved[14];
    return copy;
}

// The fixed own lights of a ring without a lighting sheet: a point light at the given place.
clLight FixedLight(std::array<float, 3> const& position) {
    clLight light;
    for (int c = 0; c < 3; ++c) {
        light.ambient[c] = 0.2f;
        light.diffuse[c] = 0.5f;
        light.specular[c] = 1.0f;
        light.position[c] = position[static_cast<std::size_t>(c)];
    }
    light.position[3] = 1.0f;
    return light;
}

// The own entry's PIN as the store takes it; no PIN without a play.
std::array<char, 12> OwnPin() {
    std::array<char, 12> pin;
    // These bytes remain when there is no game object, so the record search still gets a filled
    // key.
    pin.fill(static_cast<char>(-1));
    if (clGame const* const game = clGame::getInstance()) {
        pin = SeqOwnPinForStore(*game);
    }
    return pin;
}

}  // namespace

// Place 0 is at -90 degrees, (0, 0, -radius); place 2 is at 0 degrees, (radius, 0, 0); place 4 is
// opposite place 0.
std::array<float, 3> cl2DMenuForCarDisp::RingPlace(float radius, int place) {
    float const angle = (-90.0f + 45.0f * static_cast<float>(place)) * DEGREE;
    return {radius * std::cos(angle), 0.0f, radius * std::sin(angle)};
}

// Ranks outside 1 to 8 count as none. Ranks 0, 3 and 5 become 9, 3 and 5, the best is 3, and the
// image is 785 + 3 - 1 = 787.
int cl2DMenuForCarDisp::BadgeImage(stGhostPinPlayerData const& record) {
    int best = NO_RANK;
    for (stGhostTrail const& trail : record.m_trail) {
        int const rank = static_cast<int>(trail.m_skill.get());
        best = std::min(best, rank >= 1 && rank <= 8 ? rank : NO_RANK);
    }
    return best < NO_RANK ? BADGE_FIRST + best - 1 : BADGE_PLACEHOLDER;
}

cl2DMenuForCarDisp::cl2DMenuForCarDisp(float radius, stProfileCarParam const& param, bool debugMode)
    : m_frame(std::make_unique<clMenuCarDispFrame>(NEAR_CLIP)),
      m_photo(std::make_unique<clSpriteAnime>(nullptr)),
      m_anime_lift(param.anime_lift),
      m_anime_scale(param.anime_scale),
      m_debug(debugMode) {
    m_frame->EnsureShadowManager();
    m_frame->SetCamera(param.eye, param.target, param.height);
    m_photo->setAnime(PHOTO_ANIME, 1, 0, 1, 1);
    m_photo->setImageReplace(PHOTO_PLACEHOLDER, PHOTO_IMAGE);
    m_photo->setScale(m_anime_scale, m_anime_scale);

    for (int i = 0; i < CARS; ++i) {
        clCarConstructParam const carParam = clMenuCarDispFrame::StockCarParam(i + 1, true);
        auto car = std::make_unique<clCarModel>(std::make_unique<clCarDisp2>(carParam, true, -1));
        // The order alternates sides: index 1 goes to place 7 and index 2 to place 1, both next to
        // the first car, and index 7 ends up opposite it at place 4.
        car->m_position = RingPlace(radius, RING_ORDER[static_cast<std::size_t>(i)]);
        car->m_tilt = param.tilt;
        car->m_yaw = param.yaw + PI;
        car->m_scale = {param.scale, param.scale, param.scale};
        car->m_turn_speed = i == 0 ? FIRST_CAR_TURN : 0.0f;
        car->m_shadow = clMenuCarDispFrame::CreateCarShadow(*car->Car(), false);
        m_cars[static_cast<std::size_t>(i)] = std::move(car);
    }

    stSeqSheetCell const matrix = FindSeqSheetCell(clMenuCarDispFrame::CAR_MATRIX_SHEET, "<<car_mat_data>>",
                                                   "<<end_car_mat_data>>", CAR_MATRIX_ROW, "AXIS_X");
    // Without the sheet row the cars keep the plain ring. Car i reads the row i below the first;
    // counted from the found column, +1 is yaw in degrees, +3 to +5 the position offset and +6 the
    // extra turn in degrees.
    if (matrix.sheet != nullptr) {
        for (int i = 0; i < CARS; ++i) {
            clCarModel& car = *m_cars[static_cast<std::size_t>(i)];
            unsigned const row = matrix.row + static_cast<unsigned>(i);
            if (car.Car() != nullptr) {
                car.m_yaw += matrix.sheet->getCellFloat(matrix.column + 1, row) * DEGREE;
                for (unsigned axis = 0; axis < 3; ++axis) {
                    float const offset = matrix.sheet->getCellFloat(matrix.column + 3 + axis, row);
                    // Added to the ring place, not put in its stead; the offset is also kept apart
                    // in the model.
                    car.m_position[axis] += offset;
                    car.m_csv_offset[axis] = offset;
                }
            }
            // Only the dim copy of a car not driven uses this turn in the drawing below.
            car.m_extra_turn += matrix.sheet->getCellFloat(matrix.column + 6, row) * DEGREE;
        }
    }

    m_frame->EnsureLightTable();
    m_frame->View().setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // Without a lighting sheet, both own lights get the same fixed values from the caller's light
    // position.
    if (!IsSeqSheetOpen(clMenuCarDispFrame::LIGHTING_SHEET)) {
        m_frame->SetOwnLight(0, FixedLight(param.light_position));
        m_frame->SetOwnLight(1, FixedLight(param.light_position));
    } else {
        m_frame->ReadLights(LIGHTING_ROW);
    }

    // With no store or no matching record, m_has_record stays or becomes false and the badge keeps
    // its placeholder.
    if (clGhostManager const* const store = clGhostManager::getInstance()) {
        m_has_record = store->searchByPin(OwnPin().data(), m_record);
    }
    if (m_has_record) {
        m_badge = BadgeImage(m_record);
        m_photo->setImageReplace(BADGE_PLACEHOLDER, m_badge);
    }
}

cl2DMenuForCarDisp::~cl2DMenuForCarDisp() {
    // Must come before the frame is released, since the frame is what is told to keep the table.
    // In debug mode the call is left out.
    if (!m_debug) {
        m_frame->KeepLightTable();
    }
    for (auto& car : m_cars) {
        car.reset();
    }
    m_frame.reset();
    m_photo.reset();
}

// Saves each car's matrix before replacing it and leaves the replacement in place; Draw has to
// restore it. Entries of cars without a display are not filled, and Draw skips the same cars.
void cl2DMenuForCarDisp::DrawMirrors(std::array<clMatrix44f, CARS>& saved) {
    for (int i = 0; i < CARS; ++i) {
        clCarModel& model = *m_cars[static_cast<std::size_t>(i)];
        clCarDisp2* const car = model.Car();
        if (car == nullptr) continue;
        clMatrix44f const matrix = car->GetMatrix();
        saved[static_cast<std::size_t>(i)] = matrix;
        car->Update();
        // A driven car is mirrored in the floor, with its car id passed along; any other car gets
        // the dim copy, the only form in which it is drawn.
        car->SetMatrix(model.m_driven
                           ? clMenuCarDispFrame::FloorMirror(matrix, static_cast<int>(car->GetParam().GetCarId()))
                           : DimCopy(matrix, model.m_extra_turn));
        clMenuCarDispFrame::DrawCarParts(*car);
    }
}

void cl2DMenuForCarDisp::DrawDriven() {
    for (auto const& model : m_cars) {
        if (model->Car() != nullptr && model->m_driven) {
            clMenuCarDispFrame::DrawCarParts(*model->Car());
        }
    }
    if (clDrawManager* const draw = clDrawManager::getInstance()) {
        // Alpha meshes are drawn once, after the parts of all driven cars, so that they blend over
        // the finished cars.
        draw->drawAlphaMesh();
    }
}

// The sequence is fixed: the reflection is laid before shadows and driven cars so that they cover
// it, and the car buffer is ended before it is composited. The photo is drawn last, over the cars.
void cl2DMenuForCarDisp::Draw() {
    m_frame->BeginDraw();
    std::array<clMatrix44f, CARS> saved{};
    m_frame->MirrorPass([&] { DrawMirrors(saved); });
    for (int i = 0; i < CARS; ++i) {
        clCarDisp2* const car = m_cars[static_cast<std::size_t>(i)]->Car();
        if (car == nullptr) continue;
        car->Update();
        // Undoes the mirror pass after the update; without it the shadows and driven cars would be
        // drawn with mirrored matrices.
        car->SetMatrix(saved[static_cast<std::size_t>(i)]);
    }
    m_frame->LayReflection();
    m_frame->DrawShadows();
    DrawDriven();
    m_frame->EndCarBuffer();
    m_frame->Composite();
    m_photo->draw();
}

}  // namespace nsProfile
