/*
 * Draws cars with a floor reflection and shadows into an off-screen buffer, then lays that picture
 * over the frame buffer bound before. A frame runs BeginDraw, then DrawOneCar or the separate
 * steps MirrorPass, LayReflection, DrawShadows and the upright cars, then EndCarBuffer and
 * Composite. BeginDraw leaves the reflection buffer bound after the car buffer; MirrorPass unbinds
 * the first and EndCarBuffer the second, together with the matrices BeginState pushed. Lighting
 * goes through a shared light table, which is created on demand and copied into the render state
 * for each frame.
 */
#include "seq/system/clMenuCarDispFrame.h"

#include "common/MathUtil.h"
#include "common/clCSVObject.h"
#include "common/clCSVObjectManager.h"
#include "common/clConfig.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawScreen.h"
#include "effects/clCarDispInterface.h"
#include "effects/clShadowManager.h"
#include "game/clGame.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/system/SeqOwnEntry.h"
#include "seq/system/SeqSheet.h"
#include "common/ScreenSize.h"

#include <GL/glew.h>

#include <cmath>

namespace {

// The car shown while the menu light control setting is on or when there is no game object; its
// mirror height also serves for car ids out of range.
constexpr int MENU_LIGHT_CAR = 3;
constexpr int MENU_LIGHT_COLOR = 8;

}  // namespace

// The twelve cells are four groups of three: 0-2 ambient, 3-5 diffuse, 6-8 specular and 9-11
// position.
clLight clMenuCarDispFrame::LightFromCells(float const cells[12]) {
    clLight light;
    for (int c = 0; c < 3; ++c) {
        light.ambient[c] = cells[c];
        light.diffuse[c] = cells[3 + c];
        light.specular[c] = cells[6 + c];
        light.position[c] = cells[9 + c];
    }
    light.ambient[3] = light.diffuse[3] = light.specular[3] = 1.0f;
    // In OpenGL a fourth component of 0 makes the light directional, so the position cells give a
    // direction and distance does not weaken the light.
    light.position[3] = 0.0f;
    light.constantAttenuation = 1.0f;
    light.linearAttenuation = 0.0f;
    light.quadraticAttenuation = 0.0f;
    return light;
}

namespace {

void CopyLight(stLightState::stLight& out, clLight const& light) {
    for (int c = 0; c < 4; ++c) {
        out.ambient[c] = light.ambient[c];
        out.diffuse[c] = light.diffuse[c];
        out.specular[c] = light.specular[c];
        out.position[c] = light.position[c];
    }
    out.constant_attenuation = light.constantAttenuation;
    out.linear_attenuation = light.linearAttenuation;
    out.quadratic_attenuation = light.quadraticAttenuation;
}

// A light that is off: light 0 keeps a white ambient so that an unlit menu still shows colour.
clLight OffLight(int index) {
    clLight light;
    float const ambient = index == 0 ? 1.0f : 0.0f;
    light.ambient[0] = light.ambient[1] = light.ambient[2] = ambient;
    return light;
}

// The unit square drawn over the whole viewport with `texture`, in an orthographic 0..1
// projection, with the given colour and texture environment; blending as given.
void DrawWholeViewport(GLuint texture, clVector4f const& colour, GLenum textureEnvironment, bool blend) {
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    // The quad's state and matrices are pushed here and popped at the end, so the caller's
    // settings survive the draw.
    rs.Push();
    stWriteState write = rs.GetWriteState();
    write.b.is_depth_test = 0;
    write.b.is_depth_mask = 0;
    write.b.is_alpha_test = 0;
    write.b.is_color_mask_r = write.b.is_color_mask_g = write.b.is_color_mask_b = write.b.is_color_mask_a = 1;
    stColorState color = rs.GetColorState();
    color.b.is_color_blend = blend ? 1 : 0;
    color.b.is_blend_separate = 0;
    color.blend_func_src = GL_SRC_ALPHA;
    color.blend_func_dst = GL_ONE_MINUS_SRC_ALPHA;
    stTextureState tex = rs.GetTextureState();
    tex.unit[0].tex_env = textureEnvironment;
    rs.SetWriteState(write);
    rs.SetColorState(color);
    rs.SetTextureState(tex);
    rs.SetLighting(false);
    ms.PushAll();
    clMatrix44f ortho = clMatrix44f::Identity();
    CreateOrtho2DMatrix(&ortho, 0.0f, 1.0f, 0.0f, 1.0f);
    ms.LoadIdentity(MATRIX_PROJECTION);
    // The orthographic matrix goes into the view slot with an identity projection; the product of
    // the two is the same as with the slots swapped.
    ms.LoadMatrix(MATRIX_VIEW, ortho);
    ms.LoadIdentity(MATRIX_MODEL);
    clDrawScreen quad;
    quad.texture = texture;
    quad.color = colour;
    quad.draw();
    ms.PopAll();
    rs.Pop();
    rs.Setup();
}

}  // namespace

clMenuCarDispFrame::clMenuCarDispFrame(float nearClip)
    : m_car_buffer(FBO_MENU_CAR), m_view(0, 0, SCREEN_W, SCREEN_H, FIELD_OF_VIEW, nearClip, FAR_CLIP) {
    // Alpha 0 marks pixels that nothing covers, so Composite lets the background show through
    // there.
    m_view.setClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    m_camera.m_view = clMatrix44f::Identity();
    m_camera.m_eye[0] = m_initial_eye[0];
    m_camera.m_eye[1] = m_initial_eye[1];
    m_camera.m_eye[2] = m_initial_eye[2];
    m_camera.m_target[0] = m_camera.m_target[1] = m_camera.m_target[2] = 0.0f;
    m_camera.m_height_offset = 0.0f;
    m_camera.m_turn_speed = 0.01f;
    m_camera.m_forward_speed = 0.5f;
    m_camera.m_side_speed = 0.1f;
    m_reflection = std::make_unique<clFrameBufferObject>(FBO_MENU_CAR_BACK);
}

// Destroys the light table and shadow manager only if this object created them; instances found
// already in place stay for their other users.
clMenuCarDispFrame::~clMenuCarDispFrame() {
    if (m_created_light_table) {
        clLightControl::destroyInstance();
    }
    if (m_created_shadow_manager) {
        clShadowManager::destroyInstance();
    }
    // BeginDraw changes GL's global clear colour to this view's transparent one, so opaque black
    // is put back for later clears.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

void clMenuCarDispFrame::SetCamera(std::array<float, 3> const& eye, std::array<float, 3> const& target, float height) {
    m_initial_eye = eye;
    m_initial_target = target;
    m_initial_height = height;
    AimCamera(m_camera, eye, target, height);
}

// Builds the orientation from the line of sight: row 2 is the unit direction to the target, row 0
// the horizontal side vector and row 1 stays world up. Looking along +Z, d is (0, 0, 1) and row 0
// becomes (1, 0, 0). The height offset is stored but does not enter the direction; BeginDraw adds
// it to the eye.
void clMenuCarDispFrame::AimCamera(nsPelnor::clViewerCamera& camera, std::array<float, 3> const& eye,
                                   std::array<float, 3> const& target, float height) {
    for (int i = 0; i < 3; ++i) {
        camera.m_eye[i] = eye[static_cast<std::size_t>(i)];
        camera.m_target[i] = target[static_cast<std::size_t>(i)];
    }
    camera.m_height_offset = height;
    camera.m_view = clMatrix44f::Identity();
    float d[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    float const length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // With eye and target at the same point the direction stays zero instead of being divided by
    // zero.
    if (length != 0.0f) {
        for (float& c : d) c /= length;
    }
    // Length of the direction on the floor plane. It is 0 when looking straight up or down, where
    // row 0 is left as zeros instead of dividing.
    float const h = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    float(&o)[4][4] = camera.m_orientation;
    o[0][0] = h != 0.0f ? d[2] / h : d[2];
    o[0][1] = 0.0f;
    o[0][2] = h != 0.0f ? -d[0] / h : -d[0];
    o[0][3] = 0.0f;
    o[1][0] = 0.0f;
    o[1][1] = 1.0f;
    o[1][2] = 0.0f;
    o[1][3] = 0.0f;
    o[2][0] = d[0];
    o[2][1] = d[1];
    o[2][2] = d[2];
    o[2][3] = 0.0f;
    o[3][0] = o[3][1] = o[3][2] = 0.0f;
    o[3][3] = 1.0f;
}

// Needs to run before CreateCarShadow, which returns an empty handle while no manager exists.
void clMenuCarDispFrame::EnsureShadowManager() {
    if (clShadowManager::getInstance() == nullptr) {
        new clShadowManager(static_cast<emShadowType>(0), 512, true);
        m_created_shadow_manager = true;
    }
}

// Returns the existing table or creates one, noting the ownership for the destructor. A new table
// starts with the render state's lighting switched off.
clLightControl& clMenuCarDispFrame::EnsureLightTable() {
    if (clLightControl* const table = clLightControl::getInstance()) {
        return *table;
    }
    clLightControl* const table = new clLightControl();
    m_created_light_table = true;
    if (clRenderState* const rs = clRenderState::getInstance()) {
        rs->SetLighting(false);
    }
    return *table;
}

// Fills lights 0 and 1 of the table's current set from the labelled row and the row right below
// it, whatever that row's label. With the label in row 20 and "ambient" in column 2, light 0 takes
// columns 2-13 of row 20 and light 1 the same columns of row 21. If the cell is not found, the
// table and the own copies stay unchanged.
bool clMenuCarDispFrame::ReadLights(std::string const& label) {
    stSeqSheetCell const cell = FindSeqSheetCell(LIGHTING_SHEET, "<<lighting_data>>", "<<end_lighting_data>>", label, "ambient");
    if (cell.sheet == nullptr) {
        return false;
    }
    clLightControl& table = EnsureLightTable();
    int const set = table.getCurrentSet();
    for (int i = 0; i < 2; ++i) {
        clLight const light = ReadLight(*cell.sheet, cell.column, cell.row + static_cast<unsigned>(i));
        table.setLight(set, i, light);
        table.setEnable(set, i, true);
        m_lights[static_cast<std::size_t>(i)] = light;
    }
    table.setLighting(set, true);
    return true;
}

clLight clMenuCarDispFrame::ReadLight(clCSVObject const& sheet, unsigned column, unsigned row) {
    float cells[12];
    for (unsigned c = 0; c < 12; ++c) {
        cells[c] = sheet.getCellFloat(column + c, row);
    }
    return LightFromCells(cells);
}

// Changes this object's own copy alone; ApplyLights reads the shared table and does not see it. An
// index out of range throws from at().
void clMenuCarDispFrame::SetOwnLight(int index, clLight const& light) {
    m_lights.at(static_cast<std::size_t>(index)) = light;
}

bool clMenuCarDispFrame::MenuLightControl() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->MENU_LIGHT_CONTROL;
}

// The nitro flag follows whether the player uses a PIN. Without a game object there is no entry to
// read, so the stock car is used.
clCarConstructParam clMenuCarDispFrame::OwnEntryCarParam() {
    clGame const* const game = clGame::getInstance();
    bool const pinPlayer = game != nullptr && game->m_use_pin;
    if (MenuLightControl() || game == nullptr) {
        return StockCarParam(MENU_LIGHT_CAR, pinPlayer);
    }
    return EntryCarParam(SeqOwnEntryForRead(*game), pinPlayer);
}

clCarConstructParam clMenuCarDispFrame::EntryCarParam(stGamePlayer const& entry, bool nitro) {
    if (MenuLightControl()) {
        return StockCarParam(MENU_LIGHT_CAR, nitro);
    }
    clCarConstructParam param;
    param.SetCarId(clGame::GetStGamePlayerCarId(&entry));
    param.SetParts(*clGame::GetStGamePlayerParts(&entry));
    param.SetScreenEnv(false);
    param.SetNitro(nitro);
    return param;
}

// With the menu light control setting on, the car argument is ignored: asking for car 5 gives car
// 3 in colour 8. With it off, car 5 is used and no colour is set here.
clCarConstructParam clMenuCarDispFrame::StockCarParam(int car, bool nitro) {
    clCarConstructParam param;
    if (MenuLightControl()) {
        param.SetCarId(MENU_LIGHT_CAR);
        param.SetColorId(MENU_LIGHT_COLOR);
    } else {
        param.SetCarId(car);
    }
    param.SetScreenEnv(false);
    param.SetNitro(nitro);
    return param;
}

// The caller keeps the handle and gives it back through ReleaseCarShadow. The flag switches both
// the shadow and its polygon, and the polygon takes its size from the car.
clShadowHandle clMenuCarDispFrame::CreateCarShadow(clCarDispInterface const& car, bool on) {
    clShadowManager* const shadows = clShadowManager::getInstance();
    if (shadows == nullptr) {
        return clShadowHandle();
    }
    clShadowHandle const handle = shadows->CreateShadow("");
    clVector2f const scale = car.GetShadowScale();
    handle.SetDrawFlag(on);
    handle.SetPolygonDraw(on);
    handle.SetPolyScale(scale.x, scale.y);
    return handle;
}

void clMenuCarDispFrame::ReleaseCarShadow(clShadowHandle const& handle) {
    if (clShadowManager* const shadows = clShadowManager::getInstance()) {
        shadows->ReleaseShadow(handle);
    }
}

float clMenuCarDispFrame::MirrorHeight(int carId) {
    // Car ids start at 1 and the table at 0, so id 1 reads entry 0; an id such as 0 falls back to
    // entry 2.
    int const index = carId >= 1 && carId <= CAR_COUNT ? carId - 1 : MENU_LIGHT_CAR - 1;
    return MIRROR_HEIGHT[static_cast<std::size_t>(index)];
}

// Reflects the car in a horizontal plane that lies the mirror height below its origin. Negating
// the y components turns the model upside down, which also reverses its triangle winding, hence
// the cull flip in MirrorPass.
clMatrix44f clMenuCarDispFrame::FloorMirror(clMatrix44f const& saved, int carId) {
    clMatrix44f mirror = saved;
    for (int row = 0; row < 4; ++row) {
        mirror[row * 4 + 1] = -saved[row * 4 + 1];
    }
    // Replaces the y offset the loop has just negated. With the origin at y 1 and a mirror height
    // of 0.25 the plane is at 0.75, and a point at 1.5 lands at 0: 1 - 0.5 - 0.5.
    mirror[13] = saved[13] - 2.0f * MirrorHeight(carId);
    return mirror;
}

// Adds the sheet's values to what the caller passes in, so yaw and position must already hold
// their base values; a missing row leaves them as they were.
bool clMenuCarDispFrame::ReadCarPlacement(std::string const& label, float& yaw, std::array<float, 3>& position) {
    stSeqSheetCell const cell =
        FindSeqSheetCell(CAR_MATRIX_SHEET, "<<car_mat_data>>", "<<end_car_mat_data>>", label, "AXIS_X");
    if (cell.sheet == nullptr) {
        return false;
    }
    // Offsets count from the AXIS_X column: if that is column 4, yaw comes from column 5 and the
    // position from columns 7 to 9.
    yaw += cell.sheet->getCellFloat(cell.column + 1, cell.row);
    for (unsigned axis = 0; axis < 3; ++axis) {
        position[axis] += cell.sheet->getCellFloat(cell.column + 3 + axis, cell.row);
    }
    return true;
}

// Applies scale, pitch, yaw, base and translation in that order. As the translation comes last,
// the position is neither scaled nor turned by the steps before it.
clMatrix44f clMenuCarDispFrame::StandMatrix(float scale, float pitch, float yaw, clMatrix44f const& base,
                                            std::array<float, 3> const& position) {
    clMatrix44f m = Scale(scale, scale, scale);
    m = RowProduct(m, RotationX(pitch));
    m = RowProduct(m, RotationY(yaw));
    m = RowProduct(m, base);
    return RowProduct(m, Translation(position[0], position[1], position[2]));
}

// Gives the tilt in radians, the unit RotationX takes: car 2's -0.65 degrees become about -0.0113.
// Other cars than 2 and 4 stand level.
float clMenuCarDispFrame::StandTilt(int carId) {
    constexpr float DEGREE = 3.14159265f / 180.0f;
    switch (carId) {
        case 2:
            return -0.65f * DEGREE;
        case 4:
            return -1.03f * DEGREE;
        default:
            return 0.0f;
    }
}

clMatrix44f clMenuCarDispFrame::RowProduct(clMatrix44f const& first, clMatrix44f const& then) {
    // The renderer's column-major product b x a reads as the row-vector product a x b.
    return MultiplyMatrix(then, first);
}

clMatrix44f clMenuCarDispFrame::Scale(float x, float y, float z) {
    clMatrix44f m = clMatrix44f::Identity();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    return m;
}

// Turns the opposite way to OpenGL's own rotation about X: a positive quarter turn takes +Y to -Z.
clMatrix44f clMenuCarDispFrame::RotationX(float radians) {
    clMatrix44f m = clMatrix44f::Identity();
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    m[5] = c;
    m[6] = -s;
    m[9] = s;
    m[10] = c;
    return m;
}

// Also opposite to OpenGL's sense: a positive quarter turn takes +X to +Z.
clMatrix44f clMenuCarDispFrame::RotationY(float radians) {
    clMatrix44f m = clMatrix44f::Identity();
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    m[0] = c;
    m[2] = s;
    m[8] = -s;
    m[10] = c;
    return m;
}

// Unlike the X and Y rotations this one follows OpenGL's sense, taking +X to +Y.
clMatrix44f clMenuCarDispFrame::RotationZ(float radians) {
    clMatrix44f m = clMatrix44f::Identity();
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    return m;
}

clMatrix44f clMenuCarDispFrame::Translation(float x, float y, float z) {
    clMatrix44f m = clMatrix44f::Identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

void clMenuCarDispFrame::ApplyLights() { ApplyLightTable(EnsureLightTable()); }

// Writes every light slot, including the disabled ones, so no light from an earlier draw stays on.
void clMenuCarDispFrame::ApplyLightTable(clLightControl const& table) {
    int const set = table.getCurrentSet();
    clRenderState& rs = *clRenderState::getInstance();
    stLightState state = rs.GetLightState();
    bool anyOn = false;
    for (int i = 0; i < stLightState::LIGHT_COUNT; ++i) {
        bool const on = table.isEnable(set, i);
        state.light[i].enable = on ? 1 : 0;
        CopyLight(state.light[i], on ? table.getLight(set, i) : OffLight(i));
        anyOn = anyOn || on;
    }
    // Lighting needs both the set's own switch and at least one enabled light; otherwise it is
    // turned off as a whole.
    state.b.is_lighting = anyOn && table.isLighting(set) ? 1 : 0;
    rs.SetLightState(state);
}

// Returns 0 when a clFrameBufferObject is current, meaning there is nothing to rebind by hand;
// otherwise it asks GL for the raw binding, where 0 is the window.
unsigned clMenuCarDispFrame::OuterFrameBuffer() {
    if (clFrameBufferObject::getCurrent() != nullptr) return 0;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    return static_cast<unsigned>(bound);
}

void clMenuCarDispFrame::RebindOuterFrameBuffer(unsigned outer) {
    // Unbinding falls back to the window; the picture is to be laid over the layer bound before.
    if (outer != 0 && clFrameBufferObject::getCurrent() == nullptr) glBindFramebuffer(GL_FRAMEBUFFER, outer);
}

void clMenuCarDispFrame::BeginState() {
    // Has to be read before BeginDraw binds its own buffers, or the layer below would be lost.
    m_outer_frame_buffer = OuterFrameBuffer();
    clRenderState& rs = *clRenderState::getInstance();
    stWriteState write = rs.GetWriteState();
    write.b.is_depth_test = 1;
    write.b.is_depth_mask = 1;
    write.shade_model = GL_SMOOTH;
    rs.SetWriteState(write);
    stColorState color = rs.GetColorState();
    color.b.is_color_material = 1;
    rs.SetColorState(color);
    clMatrixStack::getInstance()->PushAll();
}

void clMenuCarDispFrame::BeginDraw() {
    clRenderState& rs = *clRenderState::getInstance();
    clMatrixStack& ms = *clMatrixStack::getInstance();
    BeginState();

    m_view.setupView();
    // Keeps the up vector on the side the orientation's up row points to, so a camera turned over
    // stays turned over.
    float const upY = m_camera.m_orientation[1][1] > 0.0f ? 1.0f : -1.0f;
    clMatrix44f lookAt = clMatrix44f::Identity();
    // The height offset raises the eye but not the target, so a larger offset also makes the
    // camera look down more steeply.
    CreateLookAtMatrix(&lookAt, m_camera.m_eye[0], m_camera.m_eye[1] + m_camera.m_height_offset, m_camera.m_eye[2],
                       m_camera.m_target[0], m_camera.m_target[1], m_camera.m_target[2], 0.0f, upY, 0.0f);
    m_camera.m_view = lookAt;
    ms.MultMatrix(MATRIX_VIEW, lookAt);
    m_view.setFrustum();

    ApplyLights();
    if (clDrawManager* const draw = clDrawManager::getInstance()) {
        draw->clrAlphaMesh();
    }

    m_car_buffer.bind();
    stWriteState write = rs.GetWriteState();
    // glClear obeys the depth and colour write masks, so they are opened and Setup is called
    // before clearing; a closed mask would leave the last frame's contents.
    write.b.is_depth_mask = 1;
    write.b.is_color_mask_r = write.b.is_color_mask_g = write.b.is_color_mask_b = write.b.is_color_mask_a = 1;
    rs.SetWriteState(write);
    rs.Setup();
    glClearColor(m_view.clearColor[0], m_view.clearColor[1], m_view.clearColor[2], m_view.clearColor[3]);
    glClear(m_car_buffer.getBufferBit());
    rs.Setup();
    // Cleared with the same transparent colour and left bound, so the mirrored cars drawn next go
    // into this buffer.
    m_reflection->bind();
    glClear(m_reflection->getBufferBit());
}

// Expects the reflection buffer to be bound by BeginDraw. An empty callback is allowed, and the
// buffer is unbound even then.
void clMenuCarDispFrame::MirrorPass(std::function<void()> const& mirrored) {
    clDrawManager* const draw = clDrawManager::getInstance();
    if (draw != nullptr) {
        draw->setCullFlip(true);
    }
    if (mirrored) {
        mirrored();
    }
    if (draw != nullptr) {
        // The alpha meshes are drawn while culling is still flipped and the reflection buffer
        // still bound; later they would land in the car buffer.
        draw->drawAlphaMesh();
        draw->setCullFlip(false);
    }
    m_reflection->unbind();
}

// GL_ADD adds the grey to the texture's colour, so 0.2 becomes 0.7 and 0.6 is clamped to 1, while
// alpha is multiplied, so uncovered pixels keep alpha 0. Blending is off: the quad overwrites the
// car buffer's colours and has to come before shadows and upright cars.
void clMenuCarDispFrame::LayReflection() {
    DrawWholeViewport(m_reflection->getColorTexture(), clVector4f(0.5f, 0.5f, 0.5f, 1.0f), GL_ADD, false);
}

void clMenuCarDispFrame::DrawShadows() {
    clShadowManager* const shadows = clShadowManager::getInstance();
    if (shadows == nullptr) {
        return;
    }
    clRenderState& rs = *clRenderState::getInstance();
    rs.Push();
    // Alpha is blended apart from colour: the destination's alpha is kept and the shadow's added.
    // A shadow of 0.5 over an empty pixel leaves 0.5 x 0.5 = 0.25, and an opaque pixel stays at 1,
    // so shadows punch no holes in the composited picture.
    stColorState color = rs.GetColorState();
    color.b.is_blend_separate = 1;
    color.blend_func_separate[0] = GL_SRC_ALPHA;
    color.blend_func_separate[1] = GL_ONE_MINUS_SRC_ALPHA;
    color.blend_func_separate[2] = GL_SRC_ALPHA;
    color.blend_func_separate[3] = GL_ONE;
    rs.SetColorState(color);
    shadows->Draw();
    rs.Pop();
}

void clMenuCarDispFrame::DrawCarParts(clCarDispInterface& car) {
    car.Draw(clCarDispInterface::DRAW_ID_BODY);
    car.Draw(clCarDispInterface::DRAW_ID_TIRE);
    car.Draw(clCarDispInterface::DRAW_ID_WHEEL);
}

// Draws the car twice, first mirrored and then upright. A null car skips both draws, but the
// reflection buffer is still unbound and laid, so the frame's steps stay in balance.
void clMenuCarDispFrame::DrawOneCar(clCarDispInterface* car) {
    auto const drawCar = [car] { DrawCarParts(*car); };
    clMatrix44f saved = clMatrix44f::Identity();
    MirrorPass([&] {
        if (car == nullptr) return;
        // Kept outside the callback because the upright pass restores it; the car holds the
        // mirrored matrix in between.
        saved = car->GetMatrix();
        car->Update();
        car->SetMatrix(FloorMirror(saved, static_cast<int>(car->GetParam().GetCarId())));
        drawCar();
    });
    if (car != nullptr) {
        car->Update();
        car->SetMatrix(saved);
    }
    LayReflection();
    DrawShadows();
    if (car != nullptr) {
        drawCar();
        if (clDrawManager* const draw = clDrawManager::getInstance()) draw->drawAlphaMesh();
    }
}

// Closes what BeginDraw opened: the car buffer is unbound, the earlier layer bound again and the
// matrices popped.
void clMenuCarDispFrame::EndCarBuffer() {
    m_car_buffer.unbind();
    RebindOuterFrameBuffer(m_outer_frame_buffer);
    clMatrixStack::getInstance()->PopAll();
}

// Belongs after EndCarBuffer, since OpenGL leaves sampling a texture undefined while it is being
// drawn into.
void clMenuCarDispFrame::Composite() { LayTextureOver(m_car_buffer.getColorTexture()); }

// Modulating with white leaves the texture's colours alone, so its own alpha decides how much of
// the background remains.
void clMenuCarDispFrame::LayTextureOver(unsigned texture) {
    DrawWholeViewport(texture, clVector4f(1.0f, 1.0f, 1.0f, 1.0f), GL_MODULATE, true);
}

// Draws with shaders and LDR switched off and puts both back afterwards. The alpha, matrix and
// material blend settings stay on the billboard.
void clMenuCarDispFrame::DrawBillboard(clDrawObject& billboard, float alpha, clMatrix44f const& matrix) {
    billboard.alpha = alpha;
    *billboard.getMatrix() = matrix;
    for (int i = 0; i < billboard.getMaterialCount(); ++i) {
        clDrawMaterial* const material = billboard.getMaterial(i);
        material->blend = 1;
        material->blendSeparate = 1;
        material->blendSeparateFunc[0] = GL_SRC_ALPHA;
        material->blendSeparateFunc[1] = GL_ONE_MINUS_SRC_ALPHA;
        // For alpha, these factors accumulate coverage: 0.5 over an empty pixel gives 0.5, and
        // over an opaque one 0.5 + 1 x 0.5 = 1.
        material->blendSeparateFunc[2] = GL_ONE;
        material->blendSeparateFunc[3] = GL_ONE_MINUS_SRC_ALPHA;
    }
    bool const shader = SetUseShaderFlag(false);
    clDrawManager* const draw = clDrawManager::getInstance();
    bool const ldr = draw != nullptr && draw->isLDR();
    if (draw != nullptr) draw->setLDR(false);
    billboard.draw(false, true, true);
    if (draw != nullptr) draw->setLDR(ldr);
    SetUseShaderFlag(shader);
    if (draw != nullptr) draw->drawAlphaMesh();
}
