/*
 * Holds the drawing state shared between meshes: the shader programs by feature mask, the current
 * material and program, and a bounded queue of translucent meshes. addAlphaMesh records a mesh
 * together with the matrices, light set, cull flip and material mask in force at that moment.
 * drawAlphaMesh later replays the entries in the order they were added, switching state between
 * them, and empties the queue; clrAlphaMesh empties it without drawing. The road reflection matrix
 * and the fog switch are independent of that queue.
 */
#include "draw/clDrawManager.h"

#include "common/clConfig.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawMaterial.h"
#include "draw/clDrawMesh.h"
#include "draw/clDrawShader.h"
#include "draw/clLightControl.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"
#include "graphics/clRenderState.h"
#include "graphics/mesh/clMeshVBO.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

void Copy4(float* to, float const* from) {
    std::memcpy(to, from, 4 * sizeof(float));
}

void Set4(float* to, float a, float b, float c, float d) {
    to[0] = a;
    to[1] = b;
    to[2] = c;
    to[3] = d;
}

// A missing configuration counts as switched off, so the configuration has to exist before the
// manager is constructed for programs to be built there.
bool DrawShaderConfigured() {
    clConfig const* const config = clConfig::getInstance();
    return config != nullptr && config->USE_DRAW_SHADER;
}

}  // namespace

clDrawManager::clDrawManager() {
    sm_instance = this;
    if (DrawShaderConfigured()) {
        buildPrograms();
    }
}

clDrawManager::~clDrawManager() {
    // The material is cancelled while the programs still exist. The map owns them, so the current
    // program pointer is dropped before the map is cleared and cannot dangle.
    cancelCurrentMaterial();
    m_currentProgram = nullptr;
    m_programs.clear();
}

bool clDrawManager::IsProgramMask(int mask) {
    if (mask < 0 || mask >= MASK_COUNT) {
        return false;
    }
    // Bit 0x2 is accepted only along with 0x1: mask 0x3 passes this rule, 0x2 does not.
    bool const lightingObjectAlone = (mask & 0x2) != 0 && (mask & 0x1) == 0;
    bool const normalAndColourMap = (mask & 0x300) == 0x300;
    bool const objectAndShadow = (mask & 0x6) == 0x6;
    // Bits 0x40 and 0x800 each need 0x80 beside them, so 0xC0 passes this rule and 0x40 alone
    // fails.
    bool const environmentPartAlone = (mask & 0x840) != 0 && (mask & 0x80) == 0;
    // Rejects 0x4, 0x8, 0x100 and 0x200 outright. This already covers the two pair rules above,
    // which would only start to matter if bits were taken out of this constant.
    bool const unbuiltFeature = (mask & 0x30C) != 0;
    return !(lightingObjectAlone || normalAndColourMap || objectAndShadow || environmentPartAlone || unbuiltFeature);
}

void clDrawManager::buildPrograms() {
    for (int mask = 0; mask < MASK_COUNT; ++mask) {
        if (!IsProgramMask(mask)) {
            continue;
        }
        char vertexName[16];
        char fragmentName[16];
        // The mask names the source files in four upper-case hex digits: 0x83 gives 0083.vert and
        // 0083.frag. Even eight digits with the extension and terminator take 14 bytes, within the
        // 16 available.
        std::snprintf(vertexName, sizeof vertexName, "%04X.vert", static_cast<unsigned>(mask));
        std::snprintf(fragmentName, sizeof fragmentName, "%04X.frag", static_cast<unsigned>(mask));
        m_programs.emplace(mask, std::make_unique<clDrawShader>(vertexName, fragmentName, mask));
    }
}

// Null for a mask that has no program. The map keeps ownership, so callers must not delete the
// result.
clDrawShader* clDrawManager::findProgram(int mask) const {
    auto const found = m_programs.find(mask);
    return found == m_programs.end() ? nullptr : found->second.get();
}

// Only records the material and alpha. A previous material is not cancelled here, so a caller that
// needs this calls cancelCurrentMaterial first.
void clDrawManager::setCurrentMaterial(clDrawMaterial* material, float alpha) {
    m_currentMaterial = material;
    m_currentAlpha = alpha;
}

void clDrawManager::cancelCurrentMaterial() {
    if (m_currentMaterial != nullptr) {
        clDrawMaterial* const material = m_currentMaterial;
        // Cleared before the call, so that a cancel which comes back to the manager finds no
        // current material and does not recurse.
        m_currentMaterial = nullptr;
        material->cancel(true);
    }
}

void clDrawManager::useProgram(clDrawShader* program) {
    m_currentProgram = program;
    // Program 0 hands drawing back to the fixed-function pipeline.
    glpackUseProgramObjectARB(program != nullptr ? program->getProgram() : 0);
}

void clDrawManager::releaseProgram() {
    // Acts only on a program recorded by useProgram; one bound by a direct GL call is not noticed
    // here.
    if (m_currentProgram != nullptr) {
        glpackUseProgramObjectARB(0);
        m_currentProgram = nullptr;
    }
}

void clDrawManager::addAlphaMesh(clDrawMesh* mesh, clVector3f const& offsetColor, float alpha,
                                 std::uint32_t materialMask) {
    // A full queue drops the mesh and counts it. The message appears once until drawAlphaMesh or
    // clrAlphaMesh resets the flag, so an overfull pass does not flood stderr.
    if (m_alphaCount >= ALPHA_MESH_MAX) {
        ++m_droppedAlphaMeshes;
        if (!m_droppedThisPass) {
            m_droppedThisPass = true;
            std::fprintf(stderr,
                         "clDrawManager: the translucent queue is full (%d meshes); further meshes are not drawn "
                         "in this pass\n",
                         ALPHA_MESH_MAX);
        }
        return;
    }
    int const i = m_alphaCount++;
    std::uint32_t state = 0;
    if (m_shaderPass != 0 && GetUseShaderFlag()) {
        state |= STATE_SHADER;
    }
    clRenderState& renderState = *clRenderState::getInstance();
    if (renderState.GetLightState().b.is_lighting) {
        state |= STATE_LIGHTING;
    }
    m_alphaState[static_cast<std::size_t>(i)] = state;
    stAlphaMesh& entry = m_alphaMesh[static_cast<std::size_t>(i)];
    // Only the pointer is stored, so the mesh must stay alive until the queue is drawn or cleared.
    entry.mesh = mesh;
    entry.offsetColor = offsetColor;
    entry.cullFlip = m_cullFlip;
    clMatrixStack const& matrices = *clMatrixStack::getInstance();
    // The combined matrix already contains the view of this moment, so later camera changes do not
    // move the queued mesh.
    matrices.GetMatrix(entry.modelView, MATRIX_MODELVIEW);
    matrices.GetMatrix(entry.texture0, MATRIX_TEXTURE0);
    entry.alpha = alpha;
    clLightControl const* const lights = clLightControl::getInstance();
    entry.lightSet = lights != nullptr ? lights->getCurrentSet() : 0;
    entry.materialMask = materialMask;
}

// The light state of a light set: an enabled light with its record, a disabled one with fixed
// values; lighting only when the set's switch is on and one of its two lights is enabled.
void clDrawManager::applyLightSet(int set) {
    clRenderState& renderState = *clRenderState::getInstance();
    clLightControl const* const lights = clLightControl::getInstance();
    if (lights == nullptr) {
        return;
    }
    // Starts from a copy of the current state so that fields not set below keep their values, then
    // writes everything back in one call.
    stLightState state = renderState.GetLightState();
    bool anyEnabled = false;
    for (int i = 0; i < stLightState::LIGHT_COUNT; ++i) {
        stLightState::stLight& out = state.light[i];
        bool const enabled = lights->isEnable(set, i);
        out.enable = enabled ? 1 : 0;
        if (enabled) {
            anyEnabled = true;
            clLight const& light = lights->getLight(set, i);
            Copy4(out.ambient, light.ambient);
            Copy4(out.diffuse, light.diffuse);
            Copy4(out.specular, light.specular);
            Copy4(out.position, light.position);
            out.constant_attenuation = light.constantAttenuation;
            out.linear_attenuation = light.linearAttenuation;
            out.quadratic_attenuation = light.quadraticAttenuation;
        } else {
            // Disabled light 0 is given full white ambient and the others black; none of them gets
            // diffuse or specular colour.
            float const ambient = i == 0 ? 1.0f : 0.0f;
            Set4(out.ambient, ambient, ambient, ambient, 1.0f);
            Set4(out.diffuse, 0.0f, 0.0f, 0.0f, 1.0f);
            Set4(out.specular, 0.0f, 0.0f, 0.0f, 1.0f);
            Set4(out.position, 0.0f, 0.0f, 1.0f, 0.0f);
            out.constant_attenuation = 1.0f;
            out.linear_attenuation = 0.0f;
            out.quadratic_attenuation = 0.0f;
        }
    }
    state.b.is_lighting = (anyEnabled && lights->isLighting(set)) ? 1 : 0;
    renderState.SetLightState(state);
}

void clDrawManager::drawAlphaMesh() {
    clRenderState& renderState = *clRenderState::getInstance();
    clMatrixStack& matrices = *clMatrixStack::getInstance();
    clLightControl* const lights = clLightControl::getInstance();

    int const savedSet = lights != nullptr ? lights->getCurrentSet() : 0;
    std::uint8_t const savedCullFlip = m_cullFlip;
    bool lighting = renderState.GetLightState().b.is_lighting != 0;
    std::uint32_t const savedMask = GetMaterialMask();

    matrices.PushMatrix(MATRIX_VIEW);
    matrices.PushMatrix(MATRIX_MODEL);
    matrices.PushMatrix(MATRIX_TEXTURE0);

    stColorState colour = renderState.GetColorState();
    // Entries start from opaque white, so the colour left by earlier drawing does not tint them.
    Set4(colour.color, 1.0f, 1.0f, 1.0f, 1.0f);
    renderState.SetColorState(colour);

    int appliedSet = savedSet;
    for (int i = 0; i < m_alphaCount; ++i) {
        stAlphaMesh const& entry = m_alphaMesh[static_cast<std::size_t>(i)];
        std::uint32_t const state = m_alphaState[static_cast<std::size_t>(i)];
        bool const entryLighting = (state & STATE_LIGHTING) != 0;
        // Compared with the lighting in force, so that an entry after a switched one gets its own.
        if (entryLighting != lighting) {
            // Cancelled before the switch, so that a material set up under the old lighting is not
            // carried over to this entry.
            cancelCurrentMaterial();
            renderState.SetLighting(entryLighting);
            lighting = entryLighting;
        }
        // Consecutive entries with the same set skip this work. The comparison is with the set
        // last applied, not with the saved one.
        if (lights != nullptr && entry.lightSet != appliedSet) {
            cancelCurrentMaterial();
            lights->setCurrentSet(entry.lightSet);
            applyLightSet(lights->getCurrentSet());
            appliedSet = entry.lightSet;
            // applyLightSet decides the lighting from the set's own switches, so the local copy is
            // read back; otherwise the next entry would be compared with an outdated value.
            lighting = renderState.GetLightState().b.is_lighting != 0;
        }
        m_cullFlip = entry.cullFlip;
        SetMaterialMask(entry.materialMask);
        m_shaderPass = (state & STATE_SHADER) != 0 ? 1 : 0;
        // An entry queued without shaders must not inherit the program of the entry before it.
        if (m_shaderPass == 0) {
            releaseProgram();
        }
        matrices.LoadMatrix(MATRIX_TEXTURE0, entry.texture0);
        // The recorded matrix is view times model, so it goes in as the model under an identity
        // view; keeping the current view would apply a camera twice.
        matrices.LoadIdentity(MATRIX_VIEW);
        matrices.LoadMatrix(MATRIX_MODEL, entry.modelView);
        if (entry.mesh != nullptr) {
            entry.mesh->draw(false, entry.alpha, entry.offsetColor);
        }
    }

    // The shader pass is left off, not put back to its value on entry, so code that draws with
    // shaders afterwards has to switch it on again.
    m_shaderPass = 0;
    releaseProgram();
    cancelCurrentMaterial();
    clMeshVBO::forcibly_cancel();

    // These pops match the three pushes at the top; an early return between them would leave the
    // stacks unbalanced.
    matrices.PopMatrix(MATRIX_TEXTURE0);
    matrices.PopMatrix(MATRIX_MODEL);
    matrices.PopMatrix(MATRIX_VIEW);

    m_cullFlip = savedCullFlip;
    if (lights != nullptr) {
        lights->setCurrentSet(savedSet);
        // Loads the saved set's lights again, since the render state may still hold those of the
        // last entry.
        applyLightSet(lights->getCurrentSet());
    }
    m_alphaCount = 0;
    m_droppedThisPass = false;
    SetMaterialMask(savedMask);
}

void clDrawManager::clrAlphaMesh() {
    m_alphaCount = 0;
    m_droppedThisPass = false;
}

// Builds a rotation about the y axis from the horizontal directions of the camera and the sun. The
// result points to a member that the next call overwrites, so callers should not hold on to it for
// later.
clMatrix44f* clDrawManager::getRoadReflectMatrix() {
    clMatrix44f const& view = clMatrixStack::getInstance()->GetMatrix(MATRIX_VIEW);
    clMatrix44f const inverse = view.inverse();  // all zeros for a singular view
    float cx = inverse[8];
    float cz = inverse[10];
    float const cLength = std::sqrt(cx * cx + cz * cz);
    // A singular view, or a camera axis with no horizontal part, leaves zeros here. The product
    // below is then 0 and the angle comes out as 90 degrees.
    if (cLength != 0.0f) {
        cx /= cLength;
        cz /= cLength;
    }
    float dx = m_sunDirection.x;
    float dz = m_sunDirection.z;
    float const dLength = std::sqrt(dx * dx + dz * dz);
    if (dLength != 0.0f) {
        dx /= dLength;
        dz /= dLength;
    }
    // Maps the cosine linearly onto 0 to 180 degrees and is not the true angle: directions that
    // agree give 180, perpendicular ones 90, opposite ones 0, and a cosine of 0.5 gives 135.
    float degrees = (dx * cx + dz * cz + 1.0f) * 90.0f;
    // The sign tells on which side of the camera axis the sun lies. With camera (0, 1) and sun (1,
    // 0) as x and z, the expression is -1 and 90 becomes -90.
    if (dz * cx - dx * cz < 0.0f) {
        degrees = -degrees;
    }
    double const radians = static_cast<double>(degrees) * (M_PI / 180.0);
    float const c = static_cast<float>(std::cos(radians));
    float const s = static_cast<float>(std::sin(radians));
    m_roadReflect = clMatrix44f();
    m_roadReflect[0] = c;
    m_roadReflect[2] = s;
    m_roadReflect[8] = -s;
    m_roadReflect[10] = c;
    m_roadReflect[5] = 1.0f;
    m_roadReflect[15] = 1.0f;
    return &m_roadReflect;
}

void clDrawManager::setFog(bool on) {
    m_fog = on ? 1 : 0;
    // The wish is recorded in any case, but GL is touched only while fog control is on.
    if (m_fogControl != 0) {
        if (on) {
            glStateCalls().Enable(GL_FOG);
        } else {
            glStateCalls().Disable(GL_FOG);
        }
    }
}
