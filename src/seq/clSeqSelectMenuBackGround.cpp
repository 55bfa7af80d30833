// The menu background of the select-menu host: scene, motion and drawing.
#include "seq/clSeqSelectMenuThread.h"

#include "common/MathUtil.h"
#include "common/clCSVObject.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawObject.h"
#include "draw/clMMVIEW.h"
#include "effects/clCarDisp2.h"
#include "game/clGame.h"
#include "game/ghost/clGhostManager.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "graphics/stFrameBufferObjectParam.h"
#include "seq/clSeqCarSelectThread.h"
#include "seq/system/SeqOwnEntry.h"
#include "seq/system/SeqPinForStore.h"
#include "seq/system/SeqSheet.h"
#include "seq/system/clMenuCarDispFrame.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>

namespace {

using Frame = clMenuCarDispFrame;
using BackGround = clSeqSelectMenuThread::clBackGround;

constexpr float PI = 3.14159265f;
constexpr float DEGREE = PI / 180.0f;
// Smoke alpha at one step per frame: ten steps of 0.1 bring it from 0 to 1, it holds through frame
// 25, and steps of 0.028 then take it back to 0 in 36 frames, by frame 61.
constexpr float SMOKE_FADE_IN_STEP = 0.1f;
constexpr float SMOKE_FADE_OUT_STEP = 0.028f;
constexpr int SMOKE_FADE_IN_FRAMES = 10;
constexpr int SMOKE_HOLD_FRAMES = 25;
// Share of the remaining way that the departing car's tilt covers per frame, so the tilt nears its
// end value ever more slowly.
constexpr float TILT_GAIN = 0.025f;
constexpr float TIRE_RATE_GAIN = 0.01f;
constexpr float FIELD_OF_VIEW = 45.0f;
constexpr float NEAR_CLIP = 1.0f;
constexpr float FAR_CLIP = 10000000.0f;

// Takes the 16 values in storage order. Matrices here are for row vectors, so elements 12 to 14
// hold the translation.
clMatrix44f FromRows(std::array<float, 16> const& rows) {
    clMatrix44f m = clMatrix44f::Identity();
    for (int i = 0; i < 16; ++i) m[i] = rows[static_cast<std::size_t>(i)];
    return m;
}

// The menu position of a car id 1-8 (Car_Tbl); another id is position 0.
int PositionOfCar(int carId) {
    return carId >= 1 && carId <= BackGround::CARS ? nsCarSelectMenu::Car_Tbl[carId - 1] : 0;
}

// The stored PIN player of the own entry into *record; false without one.
bool FindOwnRecord(stGhostPinPlayerData& record) {
    // A false return leaves the record as it was when the game or the store is missing. A true
    // return also proves that the game exists, which SetPartLoad relies on.
    clGame const* const game = clGame::getInstance();
    clGhostManager const* const store = clGhostManager::getInstance();
    if (game == nullptr || store == nullptr) return false;
    std::array<char, 12> const pin = SeqOwnPinForStore(*game);
    return store->searchByPin(pin.data(), record);
}

// The parts of car `carId` (1-8) as the record stores them, in body colour `color`.
stCarParts StoredParts(stGhostPinPlayerData const& record, int carId, int color) {
    // The id indexes the record directly, so callers must check 1-8 first. The stored body colour
    // is replaced, because the player may have picked another since the record was written.
    stCarParts parts = clGame::UnpackParts(record.m_custom[static_cast<std::size_t>(carId - 1)].m_dress);
    parts.m_color = static_cast<enCarPartsBodyColorId>(color);
    return parts;
}

void DrawAlphaMeshes() {
    if (clDrawManager* const draw = clDrawManager::getInstance()) draw->drawAlphaMesh();
}

// A light of the background's own record with its position turned by the inverse of RotY(angle).
clLight TurnedLight(clLight light, float angleDegrees) {
    // Draw turns the view by the ring angle, and this turns the light the other way so that it
    // does not swing round with the cars. The light comes in by value: each frame starts from the
    // sheet's position and no rounding error builds up.
    clMatrix44f const inverse = Frame::RotationY(-angleDegrees * DEGREE);
    float const x = light.position[0];
    float const y = light.position[1];
    float const z = light.position[2];
    // Row-vector product p x M.
    light.position[0] = x * inverse[0] + y * inverse[4] + z * inverse[8];
    light.position[1] = x * inverse[1] + y * inverse[5] + z * inverse[9];
    light.position[2] = x * inverse[2] + y * inverse[6] + z * inverse[10];
    return light;
}

}  // namespace

// The camera's opening pose. SetCarSelect starts the move from here to PoseB, unless the camera
// has already left it.
clMatrix44f BackGround::PoseA() {
    return FromRows({0.990997f, -0.110056f, 0.0762413f, 0.0f, 0.0f, 0.569455f, 0.822023f, 0.0f, -0.133885f,
                     -0.814622f, 0.564328f, 0.0f, -205.169f, 77.1856f, -92.3236f, 1.0f});
}

clMatrix44f BackGround::PoseB() {
    return FromRows({-0.754997f, -0.077808f, -0.651096f, 0.0f, 0.0f, 0.992935f, -0.118659f, 0.0f, 0.655728f,
                     -0.089587f, -0.749663f, 0.0f, 432.912f, 30.317f, 311.277f, 1.0f});
}

BackGround::clBackGround() {
    m_stage = std::make_unique<clDrawObject>(STAGE_MODEL, false, false, false, COURSE_ID_NONE);
    m_scene_buffer = std::make_unique<clFrameBufferObject>(FBO_MENU_CAR_BACK);
    // Without a light table one is made here, and the flag records that this object must destroy
    // it. A table found in place belongs to someone else and is left alone by the destructor.
    if (clLightControl::getInstance() == nullptr) {
        new clLightControl();
        m_created_light_table = true;
        if (clRenderState* const rs = clRenderState::getInstance()) rs->SetLighting(false);
    }
    if (clDrawManager* const draw = clDrawManager::getInstance()) draw->setLDR(false);
    LoadParamFromCSV();
    m_view = std::make_unique<clMMVIEW>(0, 0, SCREEN_W, SCREEN_H, FIELD_OF_VIEW, NEAR_CLIP, FAR_CLIP);
    stFrameBufferObjectParam reflection{};
    reflection.width = SCREEN_W;
    reflection.height = SCREEN_H;
    reflection.format = GL_RGB;
    reflection.internalFormat = GL_RGB;
    reflection.wrapS = GL_CLAMP_TO_EDGE;
    reflection.wrapT = GL_CLAMP_TO_EDGE;
    reflection.minFilter = GL_LINEAR;
    reflection.magFilter = GL_LINEAR;
    reflection.pixelType = GL_UNSIGNED_BYTE;
    // Must exist before the cars are built, since InitCar writes this buffer's colour texture into
    // their materials.
    m_reflection_buffer = std::make_unique<clFrameBufferObject>(reflection);
    for (int j = 0; j < CARS; ++j) {
        m_cars[static_cast<std::size_t>(j)] = std::make_unique<clCarDisp2>(GetCarSelectCarId(j), 1, false, true);
        InitCar(*m_cars[static_cast<std::size_t>(j)], j);
    }
    m_smoke = std::make_unique<clDrawObject>(SMOKE_MODEL, true, false, true, COURSE_ID_NONE);
    // The motion is made from the smoke model, so the model has to come first. The destructor
    // releases the two in the opposite order.
    m_smoke_motion.reset(m_smoke->createMotion(SMOKE_MOTION, 0.0f, 1.0f));
}

BackGround::~clBackGround() {
    if (clDrawManager* const draw = clDrawManager::getInstance()) draw->setLDR(false);
    // A screen is reaped two frames after it ends, when the next screen may already use a light
    // table of its own: only the one created here goes.
    if (m_created_light_table) clLightControl::destroyInstance();
    // The cars' materials hold the reflection buffer's texture name, so the cars go before that
    // buffer does.
    EraseCars();
    // SetCarId ignores a new car while this flag is set, so it must not outlast the background.
    if (clGame* const game = clGame::getInstance()) game->m_car_hold = false;
    m_smoke_motion.reset();
    m_smoke.reset();
    m_reflection_buffer.reset();
    m_scene_buffer.reset();
    m_stage.reset();
    m_view.reset();
}

// Fetch the table through here at each use and do not keep the reference: another screen may
// destroy its table between two frames.
clLightControl& BackGround::LightTable() {
    if (clLightControl* const table = clLightControl::getInstance()) return *table;
    // The table went with a screen that created it; this scene goes on with one of its own.
    m_created_light_table = true;
    return *new clLightControl();
}

// The two sheets are read independently. If a row is not found, its members keep the values they
// had, while the camera poses are set in either case.
void BackGround::LoadParamFromCSV() {
    stSeqSheetCell const lights = FindSeqSheetCell(Frame::LIGHTING_SHEET, "<<lighting_data>>",
                                                   "<<end_lighting_data>>", LIGHT_ROW, "ambient");
    if (lights.sheet != nullptr) {
        clLightControl& table = LightTable();
        int const set = table.getCurrentSet();
        for (int i = 0; i < 2; ++i) {
            // Each light is 12 neighbouring cells starting at the "ambient" column. Light 0 is on
            // the found row and light 1 on the row below it.
            float cells[12];
            for (int c = 0; c < 12; ++c) {
                cells[c] = lights.sheet->getCellFloat(lights.column + static_cast<unsigned>(c),
                                                      lights.row + static_cast<unsigned>(i));
            }
            // This copy stays unturned. Update derives the turned lights from it and writes only
            // those to the table.
            m_lights[static_cast<std::size_t>(i)] = Frame::LightFromCells(cells);
            table.setLight(set, i, m_lights[static_cast<std::size_t>(i)]);
            table.setEnable(set, i, true);
        }
        table.setLighting(set, true);
    }
    m_camera = PoseA();
    m_car_select_camera = PoseB();
    stSeqSheetCell const param =
        FindSeqSheetCell("data/csv/load_csv/seq_param.csv", "<<param_data>>", "<<end_param_data>>", "Select", "car rot y");
    if (param.sheet != nullptr) {
        // Cells are counted from the "car rot y" column, so the order of the sheet's columns
        // matters. Offset 1 is not read.
        auto const cell = [&](unsigned i) { return param.sheet->getCellFloat(param.column + i, param.row); };
        m_car_heading = cell(0);
        m_ring_radius = cell(2);
        m_turn_enabled = cell(3) != 0.0f;
        // Kept twice because the departure changes the working rate, and SetCarPut needs the
        // sheet's value to restore it.
        m_tire_rate = m_tire_rate_reset = cell(4);
        m_steer_angle = cell(5);
        m_stage_rate = cell(6);
    }
}

// With row vectors the product reads left to right: turn the car on the spot, pitch it, move it
// out to the ring radius and up to its height, then swing it round the centre. Places are 40
// degrees apart: position 0 is swung by -120, position 3 by 0 and position 7 by +160. The position
// must be 0-7, as it indexes the tables unchecked.
clMatrix44f BackGround::RingPlace(int position) const {
    std::size_t const j = static_cast<std::size_t>(position);
    clMatrix44f m = Frame::RotationY((m_car_heading + 180.0f) * DEGREE);
    m = Frame::RowProduct(m, Frame::RotationX(car_rotX_tbl[j] * DEGREE));
    m = Frame::RowProduct(m, Frame::Translation(m_ring_radius, tire_transY_tbl[j], 0.0f));
    return Frame::RowProduct(m, Frame::RotationY(-(120.0f - 40.0f * static_cast<float>(position)) * DEGREE));
}

// Needed for every newly built car, including one rebuilt by SetPartLoad: it sets the ring place
// and makes the body mirror the stage.
void BackGround::InitCar(clCarDisp2& car, int position) {
    car.SetMatrix(RingPlace(position));
    GLuint const reflection = m_reflection_buffer != nullptr ? m_reflection_buffer->getColorTexture() : 0;
    for (auto const lod : {clCarDispInterface::LOD_ID_HIGH, clCarDispInterface::LOD_ID_MIDDLE,
                           clCarDispInterface::LOD_ID_LOW}) {
        clDrawObject* const body = car.GetBodyModel(lod);
        if (body == nullptr) continue;
        for (int i = 0; i < body->getMaterialCount(); ++i) {
            clDrawMaterial* const material = body->getMaterial(i);
            if (material != nullptr && (material->flags & clDrawMaterial::FLAG_ENVIRONMENT) != 0) {
                material->textureName[clDrawMaterial::NAME_ENVIRONMENT] = reflection;
                // The reflection buffer is a flat texture, so the material must stop sampling its
                // environment as a cube map.
                material->featureBits &= ~clDrawMaterial::FEATURE_ENVIRONMENT_CUBE;
            }
        }
    }
}

// Null for a position outside 0-7 and for an empty slot, so callers have to test the result.
clCarDisp2* BackGround::GetCar(int position) const {
    return position >= 0 && position < CARS ? m_cars[static_cast<std::size_t>(position)].get() : nullptr;
}

// Returns the id's position even when the selection does not change, which is the case for the
// same car or while the game holds the car.
int BackGround::SetCarId(int carId) {
    int const position = PositionOfCar(carId);
    clGame const* const game = clGame::getInstance();
    bool const hold = game != nullptr && game->m_car_hold;
    if (position != m_selected && !hold) {
        m_selected = position;
        // The turn starts at the present angle, so a new choice in mid-turn does not jump. The
        // target is the opposite of the car's swing in RingPlace, which brings that car to the
        // front. The angle is not wrapped: going from position 0 (120) to 7 (-160) turns 280
        // degrees, past the other cars.
        m_start_ring_angle = m_ring_angle;
        m_turn_countdown = static_cast<float>(TURN_FRAMES);
        m_target_ring_angle = 120.0f - 40.0f * static_cast<float>(position);
    }
    return position;
}

void BackGround::SetCarSelect() {
    // Starts from wherever the camera is now, so the move is continuous even if it is called
    // during another one.
    m_camera_start = m_camera;
    m_camera_countdown = CAMERA_FRAMES;
    m_mode = MODE_CAR_SELECT;
}

// Uses the current selection, so the car must be chosen before this call. The start angle equals
// the car's place on the ring, and the car therefore leaves without a jump.
void BackGround::SetStageSelect() {
    m_departure_countdown = DEPARTURE_FRAMES;
    m_departure_start = 120.0f - 40.0f * static_cast<float>(m_selected);
    m_departure_end = m_departure_start + DEPARTURE_ANGLE;
    m_departure_angle = m_departure_start;
    m_mode = MODE_DEPARTURE;
    m_tilt = 0.001f;
}

// Sets the countdown to 1 and not 0, so that the next Update still runs the closing step that puts
// the camera or the car in its end pose.
void BackGround::SkipChange() {
    if (m_mode == MODE_CAR_SELECT) m_camera_countdown = 1;
    if (m_mode == MODE_DEPARTURE) m_departure_countdown = 1.0f;
}

// Covers the camera move and the departure only. A ring turn still under way reports false.
bool BackGround::IsChangeAction() const {
    if (m_mode == MODE_CAR_SELECT) return m_camera_countdown != 0;
    if (m_mode == MODE_DEPARTURE) return m_departure_countdown > 0.0f;
    return false;
}

// Undoes a departure: cars back on their ring places, tyres and tilt reset, smoke rewound. The
// mode stays as it is.
void BackGround::SetCarPut() {
    m_tilt = 0.0f;
    m_tire_angle = m_tire_angle_reset;
    m_tire_rate = m_tire_rate_reset;
    m_smoke_frames = 0;
    m_smoke_alpha = 0.0f;
    m_smoke_started = false;
    m_smoke_matrix = clMatrix44f::Identity();
    // SetSmokeMatrix adds its shift to this matrix, so without the reset the shift would grow with
    // each departure.
    m_smoke_offset = clMatrix44f::Identity();
    if (m_smoke_motion != nullptr && m_smoke != nullptr) {
        m_smoke_motion->setFrame(0.0f);
        m_smoke->setMotion(m_smoke_motion.get());
        m_smoke->effectMotion();
    }
    for (int j = 0; j < CARS; ++j) {
        if (clCarDisp2* const car = GetCar(j)) car->SetMatrix(RingPlace(j));
    }
}

void BackGround::EraseCars() {
    for (auto& car : m_cars) car.reset();
}

void BackGround::SetPartLoad() {
    // Cleared before the checks, so a request that cannot be met is dropped and not tried again on
    // every Draw.
    m_part_load_request = false;
    int const carId = m_part_load_car;
    if (carId < 1 || carId > CARS || !FindOwnRecord(m_pin_record)) return;
    clGame const* const game = clGame::getInstance();
    stGamePlayer const& own = SeqOwnEntryForRead(*game);
    clCarConstructParam param;
    param.SetCarId(carId);
    param.SetParts(StoredParts(m_pin_record, carId, clGame::GetStGamePlayerColor(&own)));
    param.SetScreenEnv(false);
    param.SetNitro(game->m_use_pin);
    int const position = PositionOfCar(carId);
    auto& slot = m_cars[static_cast<std::size_t>(position)];
    // The old car is freed before the new one is built, so the two never exist side by side.
    slot.reset();
    slot = std::make_unique<clCarDisp2>(param, true, -1);
    InitCar(*slot, position);
}

// The angle is in radians, as RotationY takes it, so the sheet's rate is radians per frame.
void BackGround::RotationStage() {
    if (m_stage != nullptr) *m_stage->getMatrix() = Frame::RotationY(m_stage_angle);
    m_stage_angle += clAppSystem::CurrentFramePer() * m_stage_rate;
}

void BackGround::RotationTire() {
    // The tilt pitches the whole car about its X axis. Each tyre is shifted the opposite way by
    // sin(tilt) times its distance along the car, which keeps it level with the floor while the
    // body leans.
    float const s = std::sin(m_tilt * DEGREE);
    for (auto const& car : m_cars) {
        if (car == nullptr) continue;
        for (int k = 0; k < 4; ++k) {
            auto const tire = static_cast<clCarDispInterface::emTireID>(k);
            car->SetTireSpeedRotate(tire, m_tire_angle);
            clMatrix44f local = Frame::Translation(0.0f, -s * car->GetLocalTirePos(tire).z, 0.0f);
            if (k == 0) local = Frame::RowProduct(Frame::RotationY(m_steer_angle), local);
            car->SetTireLocalMatrix(tire, local);
        }
    }
    m_tire_angle += clAppSystem::CurrentFramePer() * m_tire_rate;
}

// Acts once per departure, at the first call, so the smoke stays where the car set off while the
// car moves on.
void BackGround::SetSmokeMatrix(clMatrix44f const& carMatrix) {
    if (m_smoke_started) return;
    // With the offset at identity this is -1, so positions 0, 2, 5 and 6 shift the smoke by -4
    // along the car's Z axis, position 7 by -3 and the others not at all.
    float const back = -m_smoke_offset[8] - m_smoke_offset[10];
    if (m_selected == 0 || m_selected == 2 || m_selected == 5 || m_selected == 6) m_smoke_offset[14] += back * 4.0f;
    if (m_selected == 7) m_smoke_offset[14] += back * 3.0f;
    m_smoke_started = true;
    m_smoke_matrix = Frame::RowProduct(m_smoke_offset, carMatrix);
}

void BackGround::UpdateSmoke() {
    if (!m_smoke_started) return;
    // Counts on after the motion has reached its end, because NextSmokeAlpha times the fade by
    // this number.
    ++m_smoke_frames;
    if (m_smoke == nullptr || m_smoke_motion == nullptr) return;
    if (m_smoke_motion->getFrame() < m_smoke_motion->getEndFrame()) {
        m_smoke->update();
        m_smoke_motion->shiftFrameToEnd();
        m_smoke->setMotion(m_smoke_motion.get());
        m_smoke->effectMotion();
    }
}

// Matrices and tyres are set before the cars' own Update at the end, which has to see this frame's
// values. The tyres use the tilt of the frame before, since the departure step comes after them.
void BackGround::Update() {
    float const r = clAppSystem::CurrentFramePer();
    RotationStage();
    RotationTire();
    if (m_mode == MODE_CAR_SELECT && m_camera_countdown > 0) {
        --m_camera_countdown;
        // The squared cosine eases both ends: the weight is 0 at countdown 30, 0.5 at 15 and 1 at
        // 0. CAMERA_FRAMES must fit the divisor 60, or the move starts with a jump.
        float const c = std::cos(static_cast<float>(m_camera_countdown) * PI / 60.0f);
        float const w = c * c;
        for (int i = 0; i < 16; ++i) {
            m_camera[i] = m_camera_start[i] + (m_car_select_camera[i] - m_camera_start[i]) * w;
        }
        // The last frame stands exactly on the pose.
        if (m_camera_countdown == 0) m_camera = m_car_select_camera;
    } else if (m_mode == MODE_CAR_SELECT && m_turn_enabled) {
        // The ring turns only once the camera has arrived; a turn asked for earlier waits with its
        // countdown untouched. The factor 0.05 is one over 20 frames: from 120 to 80 degrees the
        // angle is 100 at countdown 10. TURN_FRAMES and this factor must change together.
        m_turn_countdown = std::max(0.0f, m_turn_countdown - r);
        m_ring_angle = m_start_ring_angle +
                       (1.0f - m_turn_countdown * 0.05f) * (m_target_ring_angle - m_start_ring_angle);
        clLightControl& table = LightTable();
        int const set = table.getCurrentSet();
        for (int i = 0; i < 2; ++i) table.setLight(set, i, TurnedLight(m_lights[static_cast<std::size_t>(i)], m_ring_angle));
    }
    if (m_mode == MODE_DEPARTURE) {
        if (m_departure_countdown > 0.0f) {
            m_departure_countdown = std::max(0.0f, m_departure_countdown - r);
            m_tire_rate -= TIRE_RATE_GAIN * r;
        }
        // The weight is the fourth power of the cosine, so the car pulls away slowly: 0 at
        // countdown 70, only 0.25 at 35, and 1 at 0.
        float const c = std::cos(m_departure_countdown * PI / 140.0f);
        float const w = c * c;
        m_departure_angle = m_departure_start + (m_departure_end - m_departure_start) * w * w;
        std::size_t const i = static_cast<std::size_t>(m_selected);
        m_tilt += r * TILT_GAIN * (tire_transY_tbl[i] - m_tilt);
        // The same chain as RingPlace, with the tilt put in front and the departure angle in place
        // of the fixed one. A change to one chain must be made in the other too.
        clMatrix44f m = Frame::RotationX(m_tilt * DEGREE);
        m = Frame::RowProduct(m, Frame::RotationY((m_car_heading + 180.0f) * DEGREE));
        m = Frame::RowProduct(m, Frame::RotationX(car_rotX_tbl[i] * DEGREE));
        m = Frame::RowProduct(m, Frame::Translation(m_ring_radius, tire_transY_tbl[i], 0.0f));
        m = Frame::RowProduct(m, Frame::RotationY(-m_departure_angle * DEGREE));
        if (clCarDisp2* const car = GetCar(m_selected)) car->SetMatrix(m);
        SetSmokeMatrix(m);
    }
    if (m_stage != nullptr) m_stage->update();
    for (auto const& car : m_cars) {
        if (car != nullptr) car->Update();
    }
    UpdateSmoke();
}

// ---- drawing ----

float BackGround::NextSmokeAlpha(float alpha, int frames, float r) {
    // Frame 10 still fades in and frame 25 still holds, so the first step down comes at frame 26
    // and gives 0.972. The clamps keep alpha within 0-1.
    if (frames <= SMOKE_FADE_IN_FRAMES) return std::min(1.0f, alpha + SMOKE_FADE_IN_STEP * r);
    if (frames > SMOKE_HOLD_FRAMES) return std::max(0.0f, alpha - SMOKE_FADE_OUT_STEP * r);
    return alpha;
}

// A new colour is applied in the same call, since its countdown of 1 drops to 0 below. A new car
// waits until the tenth call, and each further change of car restarts the wait, so scrolling
// quickly rebuilds only the last one.
void BackGround::WatchChange() {
    clGame const* const game = clGame::getInstance();
    if (game == nullptr) return;
    stGamePlayer const& own = SeqOwnEntryForRead(*game);
    int const car = clGame::GetStGamePlayerCarId(&own);
    int const color = clGame::GetStGamePlayerColor(&own);
    if (car == m_last_car) {
        if (color != m_last_color) {
            m_last_color = color;
            m_reset_countdown = 1;
        }
    } else {
        m_last_car = car;
        m_last_color = color;
        m_reset_countdown = 10;
    }
    // The fallback below dereferences the selected car. While its slot is empty the countdown
    // stands still and the change stays pending.
    if (GetCar(m_selected) == nullptr) return;
    // Fires only on the step to exactly 0. Afterwards the count runs on below zero and does
    // nothing until the next change.
    if (--m_reset_countdown != 0) return;
    bool const found = FindOwnRecord(m_pin_record);
    if (((found && game->m_continue) || game->m_profile_shown) && car >= 1 && car <= CARS) {
        if (clCarDisp2* const shown = GetCar(PositionOfCar(car))) {
            shown->ResetCarParts(StoredParts(m_pin_record, car, color));
        }
        return;
    }
    clCarDisp2& shown = *GetCar(m_selected);
    clCarConstructParam param = shown.GetParam();
    // The player's colour counts from 1 and GetCarColorId is given an index from 0. The other
    // parts stay as the shown car has them.
    param.SetColorId(GetCarColorId(color - 1));
    shown.ResetCarParts(param);
}

void BackGround::ApplyLights() { Frame::ApplyLightTable(LightTable()); }

void BackGround::DrawCar() {
    // The part is the outer loop, so one kind of part is drawn for all cars before the next kind
    // starts. Alpha meshes come last, to blend over the finished bodies. During a departure only
    // the chosen car is drawn.
    for (int id = clCarDispInterface::DRAW_ID_BODY; id <= clCarDispInterface::DRAW_ID_WHEEL; ++id) {
        for (int j = 0; j < CARS; ++j) {
            if (m_mode == MODE_DEPARTURE && j != m_selected) continue;
            if (clCarDisp2* const car = GetCar(j)) car->Draw(static_cast<clCarDispInterface::emDrawID>(id));
        }
    }
    DrawAlphaMeshes();
}

void BackGround::DrawSmoke() {
    if (!m_smoke_started || m_smoke == nullptr) return;
    // Alpha moves one step per call, so this must run just once per frame.
    m_smoke_alpha = NextSmokeAlpha(m_smoke_alpha, m_smoke_frames, clAppSystem::CurrentFramePer());
    m_smoke->alpha = m_smoke_alpha;
    *m_smoke->getMatrix() = m_smoke_matrix;
    clRenderState& rs = *clRenderState::getInstance();
    for (int i = 0; i < m_smoke->getMaterialCount(); ++i) {
        clDrawMaterial* const material = m_smoke->getMaterial(i);
        material->blend = 1;
        material->blendSeparate = 1;
        // Colour blends by the smoke's alpha, but the alpha channel adds with factor ONE so that
        // the scene buffer stays opaque. Smoke of 0.5 over alpha 1 gives 0.5 + 0.5 = 1, where a
        // factor of SRC_ALPHA would leave 0.75 for the later overlay.
        material->blendSeparateFunc[0] = GL_SRC_ALPHA;
        material->blendSeparateFunc[1] = GL_ONE_MINUS_SRC_ALPHA;
        material->blendSeparateFunc[2] = GL_ONE;
        material->blendSeparateFunc[3] = GL_ONE_MINUS_SRC_ALPHA;
        stColorState color = rs.GetColorState();
        color.b.is_color_blend = 1;
        color.b.is_blend_separate = 1;
        for (int f = 0; f < 4; ++f) color.blend_func_separate[f] = material->blendSeparateFunc[f];
        rs.SetColorState(color);
    }
    bool const shader = SetUseShaderFlag(false);
    clDrawManager* const draw = clDrawManager::getInstance();
    bool const ldr = draw != nullptr && draw->isLDR();
    if (draw != nullptr) draw->setLDR(false);
    m_smoke->draw(false, true, true);
    if (draw != nullptr && ldr) draw->setLDR(true);
    SetUseShaderFlag(shader);
    DrawAlphaMeshes();
}

void BackGround::Draw() {
    SetMaterialMask(0xFFFFFFFFu);
    // Remembered because the two buffers bound below replace it; it is bound again before the
    // finished scene is laid over it.
    unsigned const outer = Frame::OuterFrameBuffer();
    // Rebuilding and recolouring cars comes before any drawing, so the mirrored and the upright
    // pass show the same cars.
    if (m_part_loading && m_part_load_request) SetPartLoad();
    WatchChange();

    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    clDrawManager* const draw = clDrawManager::getInstance();
    stColorState color = rs.GetColorState();
    color.b.is_color_material = 1;
    rs.SetColorState(color);
    stWriteState write = rs.GetWriteState();
    write.b.is_depth_test = 1;
    write.b.is_depth_mask = 1;
    write.shade_model = GL_SMOOTH;
    rs.SetWriteState(write);
    // Two pushes, one round the camera and one round the ring turn, matched by the two pops at the
    // end.
    ms.PushAll();
    m_view->setupView();
    ms.MultMatrix(MATRIX_VIEW, m_camera);
    ms.PushAll();
    // The ring turns through the view, so the cars keep their own matrices while the player
    // scrolls.
    ms.MultMatrix(MATRIX_VIEW, Frame::RotationY(m_ring_angle * DEGREE));
    m_view->setFrustum();
    ApplyLights();

    // The stage as the car bodies mirror it.
    bool shader = SetUseShaderFlag(false);
    // Drawn first and unbound again, because the car bodies sample this texture in both passes
    // below. The cars themselves are not in it.
    m_reflection_buffer->bind();
    rs.Setup();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (m_stage != nullptr) m_stage->draw(false, true, true);
    m_reflection_buffer->unbind();
    SetUseShaderFlag(shader);

    m_scene_buffer->bind();
    rs.Setup();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(m_scene_buffer->getBufferBit());

    // The cars mirrored below the floor.
    if (draw != nullptr) draw->setCullFlip(true);
    std::array<clMatrix44f, CARS> saved{};
    for (int j = 0; j < CARS; ++j) {
        clCarDisp2* const car = GetCar(j);
        if (car == nullptr) continue;
        clMatrix44f const m = car->GetMatrix();
        saved[static_cast<std::size_t>(j)] = m;
        clMatrix44f mirror = m;
        // Negates the Y part of the three axes, then moves the car below the floor at Y = 0. A car
        // standing at height 5 goes to 5 - 10 = -5.
        for (int row = 0; row < 3; ++row) mirror[row * 4 + 1] = -m[row * 4 + 1];
        mirror[13] = m[13] - 2.0f * tire_transY_tbl[static_cast<std::size_t>(j)];
        car->SetMatrix(mirror);
        car->Update();
    }
    DrawCar();
    if (draw != nullptr) draw->setCullFlip(false);
    for (int j = 0; j < CARS; ++j) {
        if (clCarDisp2* const car = GetCar(j)) {
            // The true matrix returns with another Update, since the car's Update had last run
            // with the mirrored one.
            car->SetMatrix(saved[static_cast<std::size_t>(j)]);
            car->Update();
        }
    }

    shader = SetUseShaderFlag(false);
    // The stage goes over the mirrored cars, and the upright cars follow it.
    if (m_stage != nullptr) m_stage->draw(true, true, true);
    SetUseShaderFlag(shader);
    DrawCar();

    // DrawSmoke changes the blend state and leaves it so; the Pop and the Setup after it bring
    // back the state from before the smoke.
    rs.Push();
    rs.SetLighting(false);
    rs.Setup();
    DrawSmoke();
    rs.Pop();
    rs.Setup();
    m_scene_buffer->unbind();
    Frame::RebindOuterFrameBuffer(outer);
    ms.PopAll();
    ms.PopAll();

    Frame::LayTextureOver(m_scene_buffer->getColorTexture());
}
