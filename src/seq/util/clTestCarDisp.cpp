#include "seq/util/clTestCarDisp.h"

#include "common/MathUtil.h"
#include "common/clConfig.h"
#include "common/clMatrix44f.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawManager.h"
#include "draw/clMMTEXCTRL.h"
#include "draw/clMMVIEW.h"
#include "effects/clMap.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "seq/util/RaceSceneAreaData.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

int l_first_draw_count = 0;

char const* const START_PACK_NAMES[4] = {"cp_pack_start_chicago", "cp_pack_start_london", "cp_pack_start_NY",
                                         "cp_pack_start_SF"};

constexpr float MAP_FOV = 53.08f;
constexpr float MAP_NEAR = 1.0f;
constexpr float MAP_FAR = 10000000.0f;
constexpr float CAMERA_BACK = 15.0f;  // display units along the camera's row 2
constexpr float PI = 3.14159265358979f;

bool IsStartPack(char const* name) {
    for (char const* pack : START_PACK_NAMES) {
        if (std::strstr(name, pack) != nullptr) {
            return true;
        }
    }
    return false;
}

// The slot's texture over the unit square: texture coordinates then positions of a strip.
void DrawTextureQuad() {
    static float const texCoords[12] = {0, 1, 0, 0, 0, 3, 1, 1, 6, 1, 0, 9};
    static float const positions[8] = {0, 1, 0, 0, 1, 1, 1, 0};
    clGLStateCalls& gl = glStateCalls();
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.ClientActiveTexture(GL_TEXTURE0);
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.VertexPointer(2, GL_FLOAT, 0, positions);
    gl.TexCoordPointer(3, GL_FLOAT, 0, texCoords);
    gl.DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.DisableClientState(GL_VERTEX_ARRAY);
}

void ClearColour() {
    glClear(GL_COLOR_BUFFER_BIT);
}

// A rotation about the vertical axis, rows (cos, 0, sin), (0, 1, 0), (-sin, 0, cos).
clMatrix44f YawMatrix(float radians) {
    clMatrix44f yaw = clMatrix44f::Identity();
    float const c = std::cos(radians);
    float const s = std::sin(radians);
    yaw[0] = c;
    yaw[2] = s;
    yaw[8] = -s;
    yaw[10] = c;
    return yaw;
}

}  // namespace

clTestCarDisp::clTestCarDisp() = default;
clTestCarDisp::~clTestCarDisp() = default;

void clTestCarDisp::SetFirstDrawBase(int slot) {
    if (slot >= 0 && slot < clMMTEXCTRL::SLOT_COUNT) {
        l_first_draw_count = slot;
    }
}

int clTestCarDisp::GetFirstDrawBase() {
    return l_first_draw_count;
}

void clTestCarDisp::DrawFirstFrame(enGameCourseId course, clMap* map) {
    if (!m_firstFrame) {
        return;
    }
    DrawFirstFrameTexture();
    ClearColour();
    DrawFirstFrameMap(course, map);
    ClearColour();
    m_firstFrame = false;
}

void clTestCarDisp::DrawFirstFrameTexture() {
    bool const shader = SetUseShaderFlag(false);
    clRenderState& renderState = *clRenderState::getInstance();
    renderState.Push();

    stWriteState write = renderState.GetWriteState();
    write.b.is_cull = 0;
    write.b.is_depth_test = 0;
    write.b.is_alpha_test = 1;
    write.b.is_depth_mask = 1;
    write.shade_model = GL_SMOOTH;
    renderState.SetWriteState(write);
    stColorState colour = renderState.GetColorState();
    colour.b.is_color_blend = 1;
    colour.blend_equation = GL_FUNC_ADD;
    renderState.SetColorState(colour);
    renderState.SetLighting(false);
    stTextureState texture = renderState.GetTextureState();
    texture.unit[0].enable = 1;
    texture.unit[0].tex_env = GL_MODULATE;
    texture.unit[1].enable = 0;
    texture.unit[2].enable = 0;
    renderState.SetTextureState(texture);

    clMatrixStack& matrices = *clMatrixStack::getInstance();
    matrices.PushAll();
    clMatrix44f projection;
    CreateOrthoMatrix(&projection, 0.0f, 1.0f, 1.0f, 0.0f, -0.1f, 100.0f);
    matrices.LoadMatrix(MATRIX_PROJECTION, projection);
    matrices.LoadIdentity(MATRIX_VIEW);
    matrices.LoadIdentity(MATRIX_MODEL);
    matrices.SetRenderMatrix();

    for (int slot = l_first_draw_count; mm_control_texture != nullptr && slot < clMMTEXCTRL::SLOT_COUNT; ++slot) {
        clMMTEXCTRL const& entry = mm_control_texture[slot];
        if (entry.glName < 1 || entry.refCount < 1) {
            continue;
        }
        bool const last = IsStartPack(entry.name);
        texture = renderState.GetTextureState();
        texture.unit[0].bind_type = entry.cubeMap != 0 ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        texture.unit[0].bind_id = entry.glName;
        renderState.SetTextureState(texture);
        colour = renderState.GetColorState();
        colour.blend_func_src = entry.noBlend != 0 ? GL_ONE : GL_SRC_ALPHA;
        colour.blend_func_dst = entry.noBlend != 0 ? GL_ZERO : GL_ONE_MINUS_SRC_ALPHA;
        renderState.SetColorState(colour);
        renderState.Setup();
        DrawTextureQuad();
        if (last) {
            break;
        }
    }

    matrices.PopAll();
    renderState.Pop();
    SetUseShaderFlag(shader);
}

void clTestCarDisp::DrawFirstFrameMap(enGameCourseId course, clMap* map) {
    int const index = static_cast<int>(course) - 1;
    if (index < 0 || index >= nsRaceSceneArea::COURSE_COUNT || map == nullptr) {
        return;
    }
    bool const shader = SetUseShaderFlag(false);
    nsRaceSceneArea::stAreaTable const& table = nsRaceSceneArea::AREA_DATA[index];
    int const areas = std::min(map->GetAreaIndexMax(), table.count) - 1;

    clConfig const* const config = clConfig::getInstance();
    int const width = config != nullptr && config->VIDEO_XSIZE > 0 ? config->VIDEO_XSIZE : 1360;
    int const height = config != nullptr && config->VIDEO_YSIZE > 0 ? config->VIDEO_YSIZE : 768;
    clMMVIEW* const previousView = clMMVIEW::active;
    clMMVIEW view(0, 0, width, height, MAP_FOV, MAP_NEAR, MAP_FAR);
    view.setupView();
    view.frustumCheck = 0;
    view.setFrustum();

    clMatrixStack& matrices = *clMatrixStack::getInstance();
    matrices.PushMatrix(MATRIX_VIEW);
    for (int area = 0; area < areas; ++area) {
        clMatrix44f camera;
        std::copy(table.cameras[area], table.cameras[area] + 16, camera.m.begin());
        for (int k = 0; k < 3; ++k) {
            camera[12 + k] += CAMERA_BACK * camera[8 + k];
        }
        clMatrix44f const inverse = camera.inverse();
        clMatrix44f rotation = inverse;
        rotation[12] = rotation[13] = rotation[14] = 0.0f;
        clMatrix44f translate = clMatrix44f::Identity();
        translate[12] = -inverse[12];
        translate[13] = -inverse[13];
        translate[14] = -inverse[14];
        for (int j = 0; j < MAP_DIRECTIONS; ++j) {
            clMatrix44f const yaw = YawMatrix(static_cast<float>(j) * 72.0f * PI / 180.0f);
            // translate x yaw x rotation with the left factor applied first.
            matrices.LoadMatrix(MATRIX_VIEW, MultiplyMatrix(rotation, MultiplyMatrix(yaw, translate)));
            map->DrawArea(area);
            if (clDrawManager* const manager = clDrawManager::getInstance()) {
                manager->drawAlphaMesh();
            }
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
    }
    matrices.PopMatrix(MATRIX_VIEW);
    clMMVIEW::active = previousView;
    if (previousView != nullptr) {
        previousView->setupView();
    }
    SetUseShaderFlag(shader);
}
