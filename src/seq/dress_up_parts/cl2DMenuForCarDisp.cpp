/*
 * Shows three cars side by side, lets them change places and plays a smoke billboard after the
 * decision. Two things say where a car stands, its own slot and the shared m_selection that picks
 * a row of car_index_arr; Change moves both together, and the drawing code relies on their
 * agreement. Each place has a goal camera and each car carries a copy that follows the goal of the
 * place it stands in. Update advances the cars, the close-in and the billboard's motion, while
 * Draw moves the camera copies and the billboard's fade, then renders a mirrored pass and an
 * upright one.
 */
#include "seq/dress_up_parts/cl2DMenuForCarDisp.h"

#include "common/MathUtil.h"
#include "common/clCSVObject.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawObject.h"
#include "effects/clCarData.h"
#include "effects/clCarDispInterface.h"
#include "effects/clShadowManager.h"
#include "game/clCarConstructParam.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/dress_up_parts/clCarMenu.h"
#include "seq/system/SeqOwnEntry.h"
#include "seq/system/SeqSheet.h"
#include "seq/util/menu/dress_up/clEquipIcon.h"
#include "common/ScreenSize.h"
#include "system/clAppSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

// The word becomes part of the row labels looked up in the lighting and car matrix sheets, so a
// changed spelling here makes those lookups miss. A kind out of range gives "Wheel".
char const* DressUpKindWord(enGetPartsType const kind) {
    static char const* const WORDS[GET_PARTS_TYPE_COUNT] = {"Wheel", "Vinyl", "Aero", "Bonnet", "Fin", "Wing"};
    int const k = static_cast<int>(kind);
    return WORDS[k >= 0 && k < GET_PARTS_TYPE_COUNT ? k : 0];
}

namespace nsDressUpParts {

namespace {

constexpr float PI = 3.14159265f;
constexpr float RADIAN = 180.0f / PI;
constexpr int MENU_LIGHT_CAR = 3;
constexpr int MENU_LIGHT_COLOUR = 8;
constexpr int STOCK_PART = 1;
// The wing's smoke starts to fade after 15 updates and is gone 20 draws later (1 / 0.05); the
// other kinds start after 25 and need about 36 draws (1 / 0.028).
constexpr int WING_FADE_OUT_FRAME = 15;
constexpr float WING_FADE_OUT_STEP = 0.05f;
constexpr int FADE_OUT_FRAME = 25;
constexpr float FADE_OUT_STEP = 0.028f;

// The billboard's directory and file stem under "data/model/menu/billboard/", by part kind.
char const* const BILLBOARD_STEMS[GET_PARTS_TYPE_COUNT] = {"wheel", "binal", "aero", "bonnet", "fin", "wing"};

// The second addition and remainder are for negative values, whose remainder is negative in C++:
// -1 gives (-1 + 3) % 3 = 2, the place to the left of 0.
int Wrap(int value) {
    return ((value % cl2DMenuForCarDisp::PLACES) + cl2DMenuForCarDisp::PLACES) % cl2DMenuForCarDisp::PLACES;
}

// Sets the part of `kind` in `parts` to `id`.
void SetKindPart(stCarParts& parts, enGetPartsType const kind, int const id) {
    switch (kind) {
        case GET_PARTS_WHEEL:
            parts.m_wheel = static_cast<enCarPartsWheelId>(id);
            break;
        case GET_PARTS_VINYL:
            parts.m_vinyl = static_cast<enCarPartsVinylId>(id);
            break;
        case GET_PARTS_AERO:
            parts.m_aero = static_cast<enCarPartsAeroId>(id);
            break;
        case GET_PARTS_BONNET:
            parts.m_bonnet = static_cast<enCarPartsBonnetId>(id);
            break;
        case GET_PARTS_FIN:
            parts.m_fin = static_cast<enCarPartsFinId>(id);
            break;
        case GET_PARTS_WING:
            parts.m_wing = static_cast<enCarPartsWingId>(id);
            break;
    }
}

void DrawAlphaMesh() {
    if (clDrawManager* const draw = clDrawManager::getInstance()) {
        draw->drawAlphaMesh();
    }
}

// The seven numbers are the eye in 0-2, the target in 3-5 and the height offset in 6.
void AimCamera(nsPelnor::clViewerCamera& camera, stDressUpCamera const& from) {
    clMenuCarDispFrame::AimCamera(camera, {from[0], from[1], from[2]}, {from[3], from[4], from[5]}, from[6]);
}

}  // namespace

// All three sets start as copies of the current parts, so they differ only in the awarded or stock
// part. A null or unknown award name leaves set 1 equal to the current parts.
std::array<stCarParts, cl2DMenuForCarDisp::PLACES> cl2DMenuForCarDisp::PartSets(stCarParts const& current,
                                                                                int const colour,
                                                                                enGetPartsType const kind,
                                                                                char const* awardName,
                                                                                int const awardPart) {
    // These spellings have to equal the kind names in the award table, which differ from the words
    // of DressUpKindWord and from the billboard stems.
    static constexpr std::pair<char const*, enGetPartsType> NAMES[] = {
        {"aero", GET_PARTS_AERO}, {"vinal", GET_PARTS_VINYL}, {"wheel", GET_PARTS_WHEEL},
        {"fin", GET_PARTS_FIN},   {"wing", GET_PARTS_WING},   {"bonnet", GET_PARTS_BONNET}};
    std::array<stCarParts, PLACES> sets{current, current, current};
    for (auto const& name : NAMES) {
        if (awardName != nullptr && std::strcmp(awardName, name.first) == 0) {
            SetKindPart(sets[1], name.second, awardPart);
        }
    }
    sets[2].m_color = static_cast<enCarPartsBodyColorId>(colour);
    SetKindPart(sets[2], kind, STOCK_PART);
    return sets;
}

cl2DMenuForCarDisp::cl2DMenuForCarDisp(int /*mode*/, enGetPartsType const kind, stDressUpCarParam const& param,
                                       int const row)
    : m_frame(std::make_unique<clMenuCarDispFrame>(NEAR_CLIP)),
      m_kind(static_cast<enGetPartsType>(std::clamp(static_cast<int>(kind), 0, GET_PARTS_TYPE_COUNT - 1))) {
    clCarConstructParam car;
    std::array<stCarParts, PLACES> sets{};
    // Under menu light control the three cars are identical and the player's entry is not read.
    if (clMenuCarDispFrame::MenuLightControl()) {
        car.SetCarId(MENU_LIGHT_CAR);
        stCarParts stock;
        stock.m_color = static_cast<enCarPartsBodyColorId>(MENU_LIGHT_COLOUR);
        for (enGetPartsType const k : {GET_PARTS_WHEEL, GET_PARTS_VINYL, GET_PARTS_AERO, GET_PARTS_BONNET,
                                       GET_PARTS_FIN, GET_PARTS_WING}) {
            SetKindPart(stock, k, STOCK_PART);
        }
        sets = {stock, stock, stock};
    } else {
        stGamePlayer const defaults{};
        clGame const* const game = clGame::getInstance();
        stGamePlayer const* const entry = game != nullptr ? &SeqOwnEntryForRead(*game) : &defaults;
        car.SetCarId(clGame::GetStGamePlayerCarId(entry));
        int const colour = static_cast<int>(clGame::GetStGamePlayerColor(entry));
        stGetPartsData const* const award = GetPartsData(row);
        sets = PartSets(*clGame::GetStGamePlayerParts(entry), colour, m_kind, award != nullptr ? award->name : nullptr,
                        award != nullptr ? award->part : 0);
    }
    car.SetScreenEnv(false);
    car.SetNitro(true);

    // Left, centre and right match places 0, 1 and 2, and record i starts in place i, which is
    // what row 0 of car_index_arr says for the initial m_selection of 0.
    stDressUpCamera const* const cameras[PLACES] = {&param.camera_left, &param.camera_center, &param.camera_right};
    for (int i = 0; i < PLACES; ++i) {
        std::size_t const p = static_cast<std::size_t>(i);
        AimCamera(m_place_cameras[p], *cameras[p]);
        m_steps[p] = stPlaceStep();
        // The one construct parameter is reused, so its parts have to be replaced before each car
        // is built from it.
        car.SetParts(sets[p]);
        m_cars[p] = std::make_unique<clCarMenu>(i, car, m_kind, param);
        // Starting on the place's own camera with zero steps means that nothing glides until
        // Change measures a way.
        m_cars[p]->m_camera = m_place_cameras[p];
    }
    AimCamera(m_award_camera, param.camera_award);
    m_frame->View().setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_frame->EnsureLightTable();
    m_frame->EnsureShadowManager();
    // The parameter still holds the parts of the last loop pass here, so the scale is read for the
    // stock set.
    clVector2f const scale = clCarData(car, true).GetShadowScale();
    m_shadow_scale = {scale.x, scale.y};

    std::string const stem = BILLBOARD_STEMS[static_cast<std::size_t>(m_kind)];
    // For the wheel this gives DressupPart_wheel/ef_wheel_smoke_set.bin, and below it the _m.bin
    // motion. GetDressupPreloadFiles builds the same two paths, so a change in one place has to be
    // made in the other for the preloading to help.
    std::string const base = "data/model/menu/billboard/DressupPart_" + stem + "/ef_" + stem + "_smoke_set";
    m_billboard_object =
        std::make_unique<clDrawObject>((base + ".bin").c_str(), true, false, true, static_cast<enCourseId>(0));
    m_billboard_motion.reset(m_billboard_object->createMotion((base + "_m.bin").c_str(), 0.0f, 0.0f));
}

cl2DMenuForCarDisp::~cl2DMenuForCarDisp() {
    // The shadow manager may outlive the display (it belongs to whoever created it): the car's slot
    // goes back to it.
    clMenuCarDispFrame::ReleaseCarShadow(m_shadow);
    for (auto& car : m_cars) {
        car.reset();
    }
    // The motion was created by the billboard object and is released before it; the frame goes
    // last, after everything that was drawn through it.
    m_billboard_motion.reset();
    m_billboard_object.reset();
    m_frame.reset();
}

// Compares the wrapped slots, so the result follows Change at once, even while the cameras are
// still gliding.
clCarMenu* cl2DMenuForCarDisp::CarInPlace(int const place) const {
    for (auto const& car : m_cars) {
        if (car != nullptr && car->Place() == place) {
            return car.get();
        }
    }
    return nullptr;
}

bool cl2DMenuForCarDisp::InitLight() {
    clCSVObject const sheet(clMenuCarDispFrame::LIGHTING_SHEET);
    if (!sheet.isOpen()) {
        return false;
    }
    std::string const label = std::string("Dress Up Parts ") + DressUpKindWord(m_kind);
    stSeqSheetCell const cell = FindSeqSheetCell(sheet, "<<lighting_data>>", "<<end_lighting_data>>", label, "ambient");
    // A sheet without a row for this kind still counts as success; the light table and the viewer
    // then keep what they had.
    if (cell.sheet == nullptr) {
        return true;
    }
    clLight const light = clMenuCarDispFrame::ReadLight(sheet, cell.column, cell.row);
    clLightControl& table = m_frame->EnsureLightTable();
    int const set = table.getCurrentSet();
    table.setLight(set, 0, light);
    table.setEnable(set, 0, true);

    m_light_viewer.m_on = true;
    m_light_viewer.m_focus = {0.0f, 0.0f, 0.0f};
    m_light_viewer.m_lights[0] = light;
    float const x = light.position[0];
    float const y = light.position[1];
    float const z = light.position[2];
    float const length = std::sqrt(x * x + y * y + z * z);
    // The direction is the light's position scaled to length 1; a light at the origin has no
    // direction and would divide by zero, so its position is kept as it is.
    m_light_viewer.m_directions[0] = length != 0.0f ? clVector3f(x / length, y / length, z / length) : clVector3f(x, y, z);
    // Degrees around the Y axis and then above the floor plane: a light at (1, 1, 0) gives 90 and
    // 45.
    m_light_viewer.m_angles[0] = clVector2f(std::atan2(x, z) * RADIAN, std::atan2(y, std::sqrt(x * x + z * z)) * RADIAN);
    m_light = light;
    return true;
}

// Selection and slots take the same step, which keeps car_index_arr[m_selection][place] equal to
// the record standing in that place. For example, +1 from the start puts records 2, 0, 1 in places
// 0, 1, 2, which is row 1.
void cl2DMenuForCarDisp::Change(int const step) {
    m_selection = Wrap(m_selection + step);
    // Each row of the table holds every record once, so no car is moved twice or left out.
    for (int const record : car_index_arr[static_cast<std::size_t>(m_selection)]) {
        clCarMenu& car = *m_cars[static_cast<std::size_t>(record)];
        car.m_slot = Wrap(car.m_slot + step);
        car.Icon().Change(step);
        car.m_depth_target = car.m_slot == clCarMenu::CENTRE ? DEPTH_INTO_CENTRE : DEPTH_OUT_OF_CENTRE;
        // The counter restarts the depth stroke from its beginning, even if the previous one had
        // not ended.
        car.m_depth_counter = 0;
    }
    for (int p = 0; p < PLACES; ++p) {
        stPlaceStep& steps = m_steps[static_cast<std::size_t>(p)];
        nsPelnor::clViewerCamera const& place = m_place_cameras[static_cast<std::size_t>(p)];
        // Looked up after the slots have moved: the step has to span the way from the arriving
        // car's camera to its new place. GlideCamera then covers a twentieth of it per draw at
        // frame factor 1, so the glide takes about 20 draws.
        clCarMenu const* const car = CarInPlace(p);
        for (int c = 0; c < 3; ++c) {
            steps.eye[static_cast<std::size_t>(c)] = place.m_eye[c] - (car != nullptr ? car->m_camera.m_eye[c] : 0.0f);
            steps.target[static_cast<std::size_t>(c)] =
                place.m_target[c] - (car != nullptr ? car->m_camera.m_target[c] : 0.0f);
        }
        steps.height = place.m_height_offset - (car != nullptr ? car->m_camera.m_height_offset : 0.0f);
    }
}

void cl2DMenuForCarDisp::Update() {
    if (m_zoom) {
        nsPelnor::clViewerCamera& centre = m_place_cameras[clCarMenu::CENTRE];
        std::array<float, 3> eye{};
        std::array<float, 3> target{};
        for (int c = 0; c < 3; ++c) {
            // Each update covers a fifth of what remains, so a distance of 10 shrinks to 8, then
            // 6.4: fast at first, then ever slower.
            eye[static_cast<std::size_t>(c)] = centre.m_eye[c] + (m_award_camera.m_eye[c] - centre.m_eye[c]) * ZOOM_SHARE;
            target[static_cast<std::size_t>(c)] =
                centre.m_target[c] + (m_award_camera.m_target[c] - centre.m_target[c]) * ZOOM_SHARE;
        }
        float const height =
            centre.m_height_offset + (m_award_camera.m_height_offset - centre.m_height_offset) * ZOOM_SHARE;
        clMenuCarDispFrame::AimCamera(centre, eye, target, height);
        // The measured steps belong to the camera's old position, so they are cleared once the
        // goal itself moves.
        m_steps[clCarMenu::CENTRE] = stPlaceStep();
    }
    for (auto& car : m_cars) {
        if (car != nullptr) {
            car->Update();
        }
    }
    // Besides telling where the awarded car stands, this equals the record in the centre: car 1 in
    // place 2 gives 0, in place 1 gives 1 and in place 0 gives 2, just as the middle column of
    // car_index_arr does.
    m_choice = 2 - m_cars[1]->Place();
    clMatrix44f const& centre =
        m_cars[static_cast<std::size_t>(car_index_arr[static_cast<std::size_t>(m_selection)][clCarMenu::CENTRE])]->m_world;
    m_light_viewer.m_focus = {centre[12], centre[13], centre[14]};
    if (m_billboard_on) {
        ++m_billboard_frames;
        // The motion plays once and stops at its end frame, while the frame count above goes on
        // because the fade depends on it.
        if (m_billboard_motion != nullptr && m_billboard_motion->getFrame() < m_billboard_motion->getEndFrame()) {
            m_billboard_object->update();
            m_billboard_motion->shiftFrameToEnd();
            m_billboard_object->setMotion(m_billboard_motion.get());
            m_billboard_object->effectMotion();
        }
    }
}

// The sign of the step tells from which side the target is approached and so which bound applies:
// 9.5 towards 10 with step 20 and share 0.05 would reach 10.5 and is held at 10. A zero step
// leaves the value alone, even away from the target.
float cl2DMenuForCarDisp::Glide(float const value, float const target, float const step, float const share) {
    float const next = value + step * share;
    if (step > 0.0f) {
        return std::min(next, target);
    }
    if (step < 0.0f) {
        return std::max(next, target);
    }
    return value;
}

// The level rises through update 10, holds until the kind's fade-out frame and then falls to 0.
// The frame count grows per update but the level moves per draw, so the two bounds keep it within
// 0 to 1.
float cl2DMenuForCarDisp::NextBillboardAlpha(float const alpha, int const frames, enGetPartsType const kind) {
    if (frames <= BILLBOARD_FADE_IN_FRAMES) {
        return std::min(1.0f, alpha + BILLBOARD_FADE_IN_STEP);
    }
    if (kind == GET_PARTS_WING) {
        return frames > WING_FADE_OUT_FRAME ? std::max(0.0f, alpha - WING_FADE_OUT_STEP) : alpha;
    }
    return frames > FADE_OUT_FRAME ? std::max(0.0f, alpha - FADE_OUT_STEP) : alpha;
}

// Moves the camera copy of the car in this place, not the place camera. In the close-in it chases
// the moving goal by a share of the remaining way; otherwise it runs at constant speed along the
// step measured by Change.
void cl2DMenuForCarDisp::GlideCamera(int const place) {
    clCarMenu* const car = CarInPlace(place);
    if (car == nullptr) {
        return;
    }
    nsPelnor::clViewerCamera& copy = car->m_camera;
    nsPelnor::clViewerCamera const& goal = m_place_cameras[static_cast<std::size_t>(place)];
    float const f = clAppSystem::CurrentFramePer();
    std::array<float, 3> eye{};
    std::array<float, 3> target{};
    float height = copy.m_height_offset;
    if (m_zoom) {
        for (int c = 0; c < 3; ++c) {
            eye[static_cast<std::size_t>(c)] = copy.m_eye[c] + (goal.m_eye[c] - copy.m_eye[c]) * ZOOM_SHARE * f;
            target[static_cast<std::size_t>(c)] =
                copy.m_target[c] + (goal.m_target[c] - copy.m_target[c]) * ZOOM_SHARE * f;
        }
        height += (goal.m_height_offset - copy.m_height_offset) * ZOOM_SHARE;
    } else {
        stPlaceStep const& steps = m_steps[static_cast<std::size_t>(place)];
        float const share = GLIDE_SHARE * f;
        for (int c = 0; c < 3; ++c) {
            std::size_t const i = static_cast<std::size_t>(c);
            eye[i] = Glide(copy.m_eye[c], goal.m_eye[c], steps.eye[i], share);
            target[i] = Glide(copy.m_target[c], goal.m_target[c], steps.target[i], share);
        }
        height = Glide(copy.m_height_offset, goal.m_height_offset, steps.height, share);
    }
    clMenuCarDispFrame::AimCamera(copy, eye, target, height);
}

void cl2DMenuForCarDisp::ApplyCamera(int const place, nsPelnor::clViewerCamera const& camera) {
    clMMVIEW& view = m_frame->View();
    int const record = car_index_arr[static_cast<std::size_t>(m_selection)][static_cast<std::size_t>(place)];
    clSpriteAnimeDummyBox const& marker = m_cars[static_cast<std::size_t>(record)]->Icon().m_dummy_box;
    // The marker's position is cut to whole pixels before it sets the projection centre.
    float const x = static_cast<float>(static_cast<int>(marker.m_x));
    float const y = static_cast<float>(static_cast<int>(marker.m_y));
    float const w = static_cast<float>(SCREEN_W);
    float const h = static_cast<float>(SCREEN_H);
    // Maps pixels to -1..1 with Y turned upwards: a marker a quarter across and a quarter down
    // gives -0.5 and 0.5.
    view.setPerspectiveCenterX((2.0f * x - w) / w);
    view.setPerspectiveCenterY(-(2.0f * y - h) / h);
    view.setupView();
    // The up vector takes its sign from the place camera, so a view that is upside down there
    // stays so here.
    float const upY = m_place_cameras[static_cast<std::size_t>(place)].m_orientation[1][1] > 0.0f ? 1.0f : -1.0f;
    clMatrix44f lookAt = clMatrix44f::Identity();
    // The height offset raises the eye only; the target keeps its own height.
    CreateLookAtMatrix(&lookAt, camera.m_eye[0], camera.m_eye[1] + camera.m_height_offset, camera.m_eye[2],
                       camera.m_target[0], camera.m_target[1], camera.m_target[2], 0.0f, upY, 0.0f);
    clMatrixStack::getInstance()->MultMatrix(MATRIX_VIEW, lookAt);
}

void cl2DMenuForCarDisp::DrawCars(int const place, bool const mirror) {
    clCarMenu const* const holder = CarInPlace(place);
    nsPelnor::clViewerCamera const camera = holder != nullptr ? holder->m_camera : nsPelnor::clViewerCamera();
    ApplyCamera(place, camera);
    int const record = car_index_arr[static_cast<std::size_t>(m_selection)][static_cast<std::size_t>(place)];
    clCarMenu& shown = *m_cars[static_cast<std::size_t>(record)];
    clCarDispInterface* const car = shown.Car();
    // A car that is not highlighted is skipped, but the alpha meshes queued so far are still
    // drawn.
    if (car == nullptr || !shown.m_highlighted) {
        DrawAlphaMesh();
        return;
    }
    clDrawManager* const draw = clDrawManager::getInstance();
    // The reflection gets no shadow. For the upright car the shadow takes the car's matrix,
    // lowered along Y (element 13).
    if (!mirror && clShadowManager::getInstance() != nullptr) {
        clMatrix44f shadow = car->GetMatrix();
        shadow[13] -= clMenuCarDispFrame::SHADOW_DROP;
        m_shadow.SetMatrix(shadow);
        m_frame->DrawShadows();
    }
    // LDR is off only while the car's parts are drawn, and is switched on again only if it was on
    // before.
    bool const ldr = draw != nullptr && draw->isLDR();
    if (draw != nullptr) draw->setLDR(false);
    clMenuCarDispFrame::DrawCarParts(*car);
    if (draw != nullptr && ldr) draw->setLDR(true);
    DrawAlphaMesh();
    // Comes after the alpha meshes, so the smoke is drawn over the car.
    if (!mirror && m_zoom) {
        DrawBillboard();
    }
}

void cl2DMenuForCarDisp::DrawBillboard() {
    clRenderState& rs = *clRenderState::getInstance();
    // The push and pop keep the switched-off lighting from reaching whatever is drawn next.
    rs.Push();
    rs.SetLighting(false);
    rs.Setup();
    if (m_billboard_on) {
        m_billboard_alpha = NextBillboardAlpha(m_billboard_alpha, m_billboard_frames, m_kind);
        clMenuCarDispFrame::DrawBillboard(*m_billboard_object, m_billboard_alpha, m_billboard_matrix);
    }
    rs.Pop();
}

// Reflections come first and the upright cars are laid over them. The mirrored matrices are
// written into the cars themselves, so the real ones have to be put back between the passes.
void cl2DMenuForCarDisp::Draw() {
    static constexpr int ORDER[PLACES] = {0, 2, 1};  // the centre car last
    m_frame->BeginDraw();
    std::array<clMatrix44f, PLACES> saved{};
    m_frame->MirrorPass([&] {
        for (std::size_t i = 0; i < PLACES; ++i) {
            clCarDispInterface* const car = m_cars[i]->Car();
            if (car == nullptr) continue;
            // Saved before the mirror matrix replaces it; the array is captured by reference and
            // read again after the pass.
            saved[i] = car->GetMatrix();
            car->Update();
            car->SetMatrix(clMenuCarDispFrame::FloorMirror(saved[i], static_cast<int>(car->GetParam().GetCarId())));
        }
        for (int const place : ORDER) {
            // The cameras advance in this pass only, so the upright cars are seen from the same
            // positions as their reflections and do not glide twice per frame.
            GlideCamera(place);
            DrawCars(place, true);
        }
    });
    for (std::size_t i = 0; i < PLACES; ++i) {
        clCarDispInterface* const car = m_cars[i]->Car();
        if (car == nullptr) continue;
        car->Update();
        // Without this the second pass would draw the cars in their mirrored positions.
        car->SetMatrix(saved[i]);
    }
    m_frame->LayReflection();
    for (int const place : ORDER) {
        DrawCars(place, false);
        DrawAlphaMesh();
    }
    DrawAlphaMesh();
    m_frame->EndCarBuffer();
    clMMVIEW& view = m_frame->View();
    // ApplyCamera left the projection centre under the last icon, so it goes back to the middle
    // before the composite.
    view.setPerspectiveCenterX(0.0f);
    view.setPerspectiveCenterY(0.0f);
    view.setupView();
    m_frame->Composite();
}

}  // namespace nsDressUpParts
