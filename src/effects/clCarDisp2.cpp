/*
 * Draws one car as body, tyres and wheels at up to three levels of detail. Construction turns a
 * clCarData into levels, numbers and pooled frame buffers held by clPimpl, then sets up the nodes
 * and, unless bare model paths were given, the merged textures and materials. Update raises flags
 * once per frame; the first Draw after it animates the models, picks the levels by depth and poses
 * them, and later draws reuse that. The car's matrix must therefore be set before the first draw
 * of a frame. Tyre matrices wait behind a dirty flag until a tyre or wheel draw.
 */
#include "effects/clCarDisp2.h"

#include "common/clConfig.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawObject.h"
#include "effects/clCarData.h"
#include "effects/clCarFBOManager.h"
#include "effects/clCarTextureMerge.h"
#include "effects/clDisp.h"
#include "effects/clMaterialMask.h"
#include "effects/clMaterialMaskWithShader.h"
#include "draw/clDrawMaterial.h"
#include "graphics/clFrameBufferObject.h"
#include "graphics/clMatrixStack.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t ALL_FEATURES = 0xFFFFFFFFu;
constexpr std::uint32_t SPECULAR_FEATURE = clDrawMaterial::FLAG_SPECULAR;
constexpr std::uint32_t ENV_FEATURES = clDrawMaterial::FLAG_REFLECTION | clDrawMaterial::FLAG_ENVIRONMENT;

// Copied from the configuration whenever a display's private part is built; nothing else writes
// them. Depths in display units in front of the camera.
float lod_range_high = 250.0f;
float lod_range_middle = 300.0f;
float lod_range_low = 350.0f;
float env_cancel_range = 350.0f;
float spe_cancel_range = 300.0f;
bool lod_body = true;
bool lod_tire = true;
bool use_tire_shader = false;

// The values are shared, so building one display also refreshes the ranges and switches that
// existing displays use from then on. Without a configuration the defaults are written again,
// which undoes values copied earlier.
void CopySettings() {
    clConfig const* const config = clConfig::getInstance();
    if (config == nullptr) {
        lod_range_high = 250.0f;
        lod_range_middle = 300.0f;
        lod_range_low = 350.0f;
        env_cancel_range = lod_range_low;
        spe_cancel_range = lod_range_middle;
        lod_body = lod_tire = true;
        use_tire_shader = false;
        return;
    }
    lod_range_high = config->CHANGE_LOD_CAR_HIGH;
    lod_range_middle = config->CHANGE_LOD_CAR_MIDDLE;
    lod_range_low = config->CHANGE_LOD_CAR_LOW;
    env_cancel_range = config->CANCEL_CAR_ENV_MAP;
    spe_cancel_range = config->CANCEL_CAR_SPECULAR;
    lod_body = config->USE_LOD_CAR_BODY;
    lod_tire = config->USE_LOD_CAR_TIRE;
    use_tire_shader = config->USE_TIRE_SHADER;
}

// Read from the configuration at each call, unlike the copied settings; a missing configuration
// counts as enabled.
bool UseCarEnvMap() {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr || config->USE_CAR_ENV_MAP;
}

bool UseCarShader() {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr || config->USE_CAR_SHADER;
}

// Takes effect in body draws with the car shader switched off.
float CarLdrScale() {
    clConfig const* const config = clConfig::getInstance();
    return config == nullptr ? 0.8f : config->CAR_LDR_SCALE;
}

// The level of a depth: strict comparisons, so a depth on a range's edge takes the farther level.
int DistanceLevel(float depth) {
    // With the default ranges a depth of 249 gives 0, 250 gives 1 and 300 gives 2. A negative
    // depth, a car behind the camera, also gives 0.
    if (depth < lod_range_high) {
        return 0;
    }
    if (depth < lod_range_middle) {
        return 1;
    }
    if (depth < lod_range_low) {
        return 2;
    }
    // One past the last loaded level, so the result is no valid index until Prepare has clamped
    // it.
    return 3;
}

}  // namespace

// Everything of a display but its place and parameters: the levels, the tyre poses, the pooled
// buffers (through the merge it derives from) and the choices of the frame.
class clCarDisp2::clPimpl : public clCarTextureMerge {
public:
    static constexpr int LOD_COUNT = clCarData::LOD_COUNT;

    // Without levels the caller fills m_disp itself.
    clPimpl(clCarData const& data, bool screenEnv, bool loadLevels = true) {
        // The numbers are copied because the clCarData is a local of the caller and is gone once
        // the display is built.
        m_menu = data.IsMenu();
        m_wheel_spork = data.GetWheelSpork();
        m_body_height = data.GetBodyHeight();
        m_front_tire_scaling = data.GetFrontTireScaling();
        m_rear_tire_scaling = data.GetRearTireScaling();
        m_shadow_scale = data.GetShadowScale();
        m_tire_matrix.fill(clMatrix44f::Identity());
        m_tire_rotate_matrix.fill(clMatrix44f::Identity());
        // The pool may be absent or may hand out nothing; the display then goes on without a
        // buffer, with 0 as the texture when the pool returned null. A menu display takes no wheel
        // buffer.
        if (clCarFBOManager* const manager = clCarFBOManager::getInstance()) {
            m_body_fbo = manager->CreateBodyFBO();
            m_body_texture = m_body_fbo != nullptr ? m_body_fbo->getColorTexture() : 0;
            if (!m_menu) {
                m_wheel_fbo = manager->CreateWheelFBO();
                m_wheel_texture = m_wheel_fbo != nullptr ? m_wheel_fbo->getColorTexture() : 0;
            }
        }
        // A menu display loads just level 0. Its other slots stay null, which is why code that
        // fetches a level has to test the pointer.
        int const levels = !loadLevels ? 0 : m_menu ? 1 : LOD_COUNT;
        for (int lod = 0; lod < levels; ++lod) {
            m_disp[static_cast<std::size_t>(lod)] = clDisp::Load(lod, data, screenEnv);
        }
        CopySettings();
    }

    // Gives the buffers back; the levels go from the low one up.
    ~clPimpl() {
        // The manager is looked up again because it may be gone by now; the buffers belong to it,
        // so without it the pointers are simply dropped.
        if (clCarFBOManager* const manager = clCarFBOManager::getInstance()) {
            if (m_body_fbo != nullptr) {
                manager->ReleaseBodyFBO(m_body_fbo);
            }
            if (m_wheel_fbo != nullptr) {
                manager->ReleaseWheelFBO(m_wheel_fbo);
            }
        }
        m_body_fbo = nullptr;
        m_wheel_fbo = nullptr;
        m_wheel_texture = 0;
        // Resetting here destroys the models while the remaining members and the merge base are
        // still alive.
        for (int lod = LOD_COUNT - 1; lod >= 0; --lod) {
            m_disp[static_cast<std::size_t>(lod)].reset();
        }
    }

    // Null means either an index outside 0-2 or a level that was not loaded, such as 1 and 2 of a
    // menu display.
    clDisp* Level(int lod) const {
        return (lod >= 0 && lod < LOD_COUNT) ? m_disp[static_cast<std::size_t>(lod)].get() : nullptr;
    }

    // Visits the loaded levels from 0 upwards and skips empty slots, so the same code serves menu
    // and race displays.
    template <typename F>
    void ForEachLevel(F const& apply) const {
        for (auto const& disp : m_disp) {
            if (disp != nullptr) {
                apply(*disp);
            }
        }
    }

    // Material animation and the level choice with the posing, once per frame.
    void Prepare(clMatrix44f const& car) {
        // The level numbers still hold the previous choice at this point, since the new one is
        // made further down.
        if (m_update_models) {
            clDisp* const body = Level(m_body_lod);
            clDisp* const tire = Level(m_tire_lod);
            if (body != nullptr && body->GetBody() != nullptr) {
                body->GetBody()->update();
            }
            // The tyre level or either of its models may be missing; null entries are skipped in
            // the loop.
            for (clDrawObject* model : {tire != nullptr ? tire->GetTire() : nullptr, tire != nullptr ? tire->GetWheel() : nullptr}) {
                if (model != nullptr) {
                    model->update();
                }
            }
            m_update_models = false;
        }
        // Later draws of the same frame stop here, so a matrix passed to SetMatrix after the first
        // draw does not pose the models again until Update has been called.
        if (!m_choose_lod) {
            return;
        }
        if (m_menu) {
            m_body_lod = m_tire_lod = 0;
            m_use_env_map = m_use_specular = true;
        } else {
            clMatrixStack& stack = *clMatrixStack::getInstance();
            // The car matrix is multiplied onto a pushed copy of the view matrix, so the pop
            // leaves the view as the caller set it.
            stack.PushMatrix(MATRIX_VIEW);
            stack.MultMatrix(MATRIX_VIEW, car);
            // Element 14 is the z translation in view space, negative in front of the camera,
            // hence the sign change. A car at z = -280 has depth 280, which is level 1 with the
            // default ranges.
            float const depth = -stack.GetMatrix(MATRIX_VIEW)[14];
            stack.PopMatrix(MATRIX_VIEW);
            // The base shifts the choice towards coarser levels and the minimum keeps it in the
            // array: level 1 with base 1 gives 2, and with base 2 the sum 3 is cut to 2.
            int const lod = std::min(DistanceLevel(depth) + m_lod_base_lv, LOD_COUNT - 1);
            // These limits include their edge, unlike the level ranges. With the defaults a car at
            // exactly 300 keeps its speculars although it already takes level 2.
            m_use_env_map = depth <= env_cancel_range;
            m_use_specular = depth <= spe_cancel_range;
            // With a switch off that part stays at level 0 at any distance, while the reflection
            // and specular limits above still apply.
            m_body_lod = lod_body ? lod : 0;
            m_tire_lod = lod_tire ? lod : 0;
        }
        if (clDisp* const body = Level(m_body_lod)) {
            body->Pose(car);
        }
        // The levels differ only when one of the two switches is off. When they are equal, the
        // body's Pose call has already handled this level.
        if (m_tire_lod != m_body_lod) {
            if (clDisp* const tire = Level(m_tire_lod)) {
                tire->Pose(car);
            }
        }
        m_choose_lod = false;
    }

    void DrawBody(clMatrix44f const& car, bool alpha) {
        // Must come first, as it settles the level and the two feature choices read below.
        Prepare(car);
        clDisp* const level = Level(m_body_lod);
        clDrawObject* const body = level != nullptr ? level->GetBody() : nullptr;
        if (body == nullptr) {
            return;
        }
        bool const useShader = UseCarShader();
        // The previous flag and scale are kept before anything is drawn, because both are global
        // state that other drawing relies on.
        bool const oldShader = SetUseShaderFlag(useShader);
        float const oldScale = GetLDRScaleFromFixedPipeline();
        if (!useShader) {
            SetLDRScaleFromFixedPipeline(CarLdrScale());
        }
        {
            // Features are removed by distance. With the default limits a car at depth 320 loses
            // its speculars but keeps its reflections.
            std::uint32_t mask = ALL_FEATURES;
            if (!m_use_env_map) {
                mask &= ~ENV_FEATURES;
            }
            if (!m_use_specular) {
                mask &= ~SPECULAR_FEATURE;
            }
            // Restoring in a destructor covers every way out of the block, an exception from a
            // draw call included.
            struct stRestore {
                float scale;
                bool shader;
                ~stRestore() {
                    SetLDRScaleFromFixedPipeline(scale);
                    SetUseShaderFlag(shader);
                }
            };
            // Locals are destroyed in reverse order, so the scale and shader flag go back first
            // and the material mask last.
            clMaterialMask const guard(mask);
            stRestore const restore{oldScale, oldShader};
            // Read back while the guard is in force, so it records the mask in effect for this
            // draw and not merely the one asked for.
            m_last_body_mask = GetMaterialMask();
            if (alpha) {
                body->drawAlpha(true);
            } else {
                body->draw(true, true, true);
            }
        }
    }

    // A world (local false) or local pose of one tyre, used at the next tyre or wheel draw.
    void SetTireMatrix(int tire, clMatrix44f const& matrix, bool local) {
        if (tire < 0 || tire > 3) {
            return;
        }
        // The matrix is only stored; the models move at the next tyre or wheel draw.
        m_tire_matrix[static_cast<std::size_t>(tire)] = matrix;
        m_tire_matrix_dirty = true;
        // One flag serves the four tyres, so the last call before a pose decides how all their
        // matrices are read. World and local matrices cannot be mixed in one pose.
        m_tire_matrix_local = local;
    }

    // The tyre model (wheels false) or the wheel model of the tyre level, posed from the tyre
    // matrices set since the last pose.
    void DrawTires(clMatrix44f const& car, bool wheels) {
        Prepare(car);
        clDisp* const level = Level(m_tire_lod);
        // The flag is cleared only once a level is there to pose, so a draw without one leaves the
        // request pending. A wheel draw right after a tyre draw finds it cleared and does not pose
        // again.
        if (m_tire_matrix_dirty) {
            if (level == nullptr) {
                return;
            }
            m_tire_matrix_dirty = false;
            level->PoseTires(m_tire_matrix, m_tire_matrix_local, m_tire_rotate_matrix);
        }
        if (level == nullptr) {
            return;
        }
        // Outside the menu, tyres and wheels are drawn without speculars and reflections at any
        // distance.
        std::uint32_t const mask = m_menu ? ALL_FEATURES : ~(SPECULAR_FEATURE | ENV_FEATURES);
        clMaterialMaskWithShader const guard(mask, use_tire_shader);
        clDrawObject* const model = wheels ? level->GetWheel() : level->GetTire();
        if (model != nullptr) {
            model->draw(true, true, true);
        }
    }

    std::array<std::unique_ptr<clDisp>, LOD_COUNT> m_disp;
    std::array<clMatrix44f, 4> m_tire_matrix;
    std::array<clMatrix44f, 4> m_tire_rotate_matrix;
    int m_body_lod = 0;
    int m_tire_lod = 0;
    // This flag and the next start raised, so the first draw prepares the display even if Update
    // was never called.
    bool m_update_models = true;
    bool m_choose_lod = true;
    // Starts raised so that the first tyre draw poses the tyres from the identity matrices when
    // none were set.
    bool m_tire_matrix_dirty = true;
    bool m_tire_matrix_local = true;
    bool m_use_env_map = true;
    bool m_use_specular = true;
    int m_lod_base_lv = 0;
    int m_wheel_spork = clCarData::DEFAULT_WHEEL_SPORK;
    float m_body_height = 0.0f;
    float m_front_tire_scaling = 1.0f;
    float m_rear_tire_scaling = 1.0f;
    clVector2f m_shadow_scale{1.0f, 1.0f};
    std::uint32_t m_last_body_mask = ALL_FEATURES;  // as the last body draw set it
};

namespace {

// The parameter is taken by value, so switching the screen environment off does not touch the
// caller's copy.
clCarConstructParam DataParam(clCarConstructParam param) {
    if (!UseCarEnvMap()) {
        param.SetScreenEnv(false);
    }
    return param;
}

clCarConstructParam ByCarId(int carId, int wheelId, bool screenEnv) {
    clCarConstructParam param;
    param.SetCarId(carId);
    // A negative wheel id leaves the default wheel of the parameter object in place.
    if (wheelId >= 0) {
        param.SetWheelId(wheelId);
    }
    param.SetScreenEnv(screenEnv);
    return param;
}

}  // namespace

clCarDisp2::clCarDisp2(clCarConstructParam const& param, bool menu, int entry)
    : m_param(param), m_menu(menu), m_entry(entry) {
    Build(param);
}

clCarDisp2::clCarDisp2(int carId, int wheelId, bool screenEnv, bool menu)
    : m_param(ByCarId(carId, wheelId, screenEnv)), m_menu(menu), m_entry(-1) {
    Build(m_param);
}

clCarDisp2::clCarDisp2(char const* body, char const* tire, char const* wheel, bool screenEnv) : m_menu(false) {
    // Car 7 merely supplies a valid clCarData for the private part and the node setup; the models
    // come from the paths.
    m_param.SetCarId(7);
    m_param.SetScreenEnv(screenEnv);
    clCarData const data(DataParam(m_param), false);
    // The last argument suppresses loading, and the slots are filled in the loop below.
    m_pimpl = std::make_unique<clPimpl>(data, false, false);
    // Model paths alone: no scaling, no lift, the default spork, tyres at the origin, posed only
    // when asked.
    m_pimpl->m_wheel_spork = clCarData::DEFAULT_WHEEL_SPORK;
    m_pimpl->m_body_height = 0.0f;
    m_pimpl->m_front_tire_scaling = m_pimpl->m_rear_tire_scaling = 1.0f;
    m_pimpl->m_shadow_scale = clVector2f(1.0f, 1.0f);
    m_pimpl->m_tire_matrix_dirty = false;
    // Each level gets its own objects from the same three paths, so a change of level by distance
    // finds a model without altering the shape.
    for (int lod = 0; lod < clPimpl::LOD_COUNT; ++lod) {
        auto load = [screenEnv](char const* path) {
            // A null path gives a null model, which the draw functions skip.
            return path != nullptr ? std::make_unique<clDrawObject>(path, false, true, screenEnv, COURSE_ID_NONE)
                                   : nullptr;
        };
        auto disp = std::make_unique<clDisp>(lod, load(body), load(tire), load(wheel));
        disp->ClearTirePositions();
        m_pimpl->m_disp[static_cast<std::size_t>(lod)] = std::move(disp);
    }
    // Has to follow the loop because it walks the filled slots. InitializeMaterial is not called,
    // so these models get no merged textures.
    InitializeNode(data);
}

// Defined here because deleting the private part needs the complete clPimpl.
clCarDisp2::~clCarDisp2() = default;

void clCarDisp2::Build(clCarConstructParam const& param) {
    // The configuration's veto on the screen environment goes into the copy alone; m_param keeps
    // what was requested.
    clCarConstructParam const copy = DataParam(param);
    clCarData const data(copy, m_menu);
    // The private part comes first, since the material and node steps work on its levels and
    // textures.
    m_pimpl = std::make_unique<clPimpl>(data, copy.GetScreenEnv());
    InitializeMaterial(data);
    InitializeNode(data);
}

// Call once per frame before drawing. It only raises flags; the work is done by the first draw,
// whichever part that is.
void clCarDisp2::Update() {
    m_pimpl->m_update_models = true;
    m_pimpl->m_choose_lod = true;
    m_pimpl->m_use_env_map = true;
    m_pimpl->m_use_specular = true;
}

void clCarDisp2::Draw(emDrawID id) {
    switch (id) {
    case DRAW_ID_BODY:
        m_pimpl->DrawBody(m_matrix, false);
        break;
    case DRAW_ID_BODY_ALPHA:
        m_pimpl->DrawBody(m_matrix, true);
        break;
    case DRAW_ID_TIRE:
        m_pimpl->DrawTires(m_matrix, false);
        break;
    case DRAW_ID_WHEEL:
        m_pimpl->DrawTires(m_matrix, true);
        break;
    }
}

bool clCarDisp2::ResetCarParts(clCarConstructParam const& param) {
    // The nitro setting is stored separately because the overload called next replaces just the
    // parts. It has to be in place before that call builds its clCarData from m_param.
    m_param.SetNitro(param.GetNitro());
    return ResetCarParts(param.GetParts());
}

bool clCarDisp2::ResetCarParts(stCarParts const& parts) {
    // A copy, because SetParts overwrites the values that the comparisons below need.
    stCarParts const old = m_param.GetParts();
    m_param.SetParts(parts);
    clCarData const data(m_param, m_menu);
    // In the menu a changed aero id rebuilds the private part with new models. Tyre matrices,
    // wheel spin and the level base then start again from their defaults, and model pointers
    // obtained earlier are no longer valid.
    if (m_menu && old.m_aero != m_param.GetAeroId()) {
        // Dropped before the new one is made so that its buffers are back in the pool. With the
        // assignment alone, both would hold buffers at the same time.
        m_pimpl.reset();
        m_pimpl = std::make_unique<clPimpl>(data, m_param.GetScreenEnv());
        InitializeMaterial(data);
        InitializeNode(data);
        return true;
    }
    clPimpl& pimpl = *m_pimpl;
    if (old.m_wheel != m_param.GetWheelId()) {
        // The merge comes before the wheel materials are set up, as they are handed the merged
        // texture.
        pimpl.MergeWheelTextures(data);
        pimpl.ForEachLevel([&](clDisp& disp) {
            disp.ResetWheelModel(data);
            disp.InitializeWheelMaterial(data, m_menu, pimpl.m_wheel_texture);
        });
    }
    pimpl.MergeBodyTextures(data);
    pimpl.ForEachLevel([&](clDisp& disp) { disp.InitializeWheelMaterial(data, m_menu, pimpl.m_wheel_texture); });
    // The nodes are set up again on every call, since any of the optional parts may have changed.
    pimpl.ForEachLevel([&](clDisp& disp) { disp.InitializeBodyNode(data); });
    RefreshLocalTirePos();
    return true;
}

bool clCarDisp2::ResetMenuSet(bool menu) {
    // False tells the caller that the mode was already set and nothing was touched.
    if (menu == m_menu) {
        return false;
    }
    m_menu = menu;
    // The screen environment is on outside the menu and off in it. The loaded models are kept;
    // their nodes and this flag are what changes.
    m_param.SetScreenEnv(!menu);
    clCarData const data(m_param, menu);
    m_pimpl->ForEachLevel([&](clDisp& disp) {
        disp.InitializeBodyNode(data);
        disp.InitializeTireNode(data);
    });
    bool const screenEnv = data.GetParam().GetScreenEnv();
    m_pimpl->ForEachLevel([&](clDisp& disp) { disp.SetScreenEnv(screenEnv); });
    return true;
}

void clCarDisp2::SetMatrix(clMatrix44f const& matrix) { m_matrix = matrix; }

void clCarDisp2::SetTireMatrix(emTireID tire, clMatrix44f const& matrix) { m_pimpl->SetTireMatrix(tire, matrix, false); }

void clCarDisp2::SetTireLocalMatrix(emTireID tire, clMatrix44f const& matrix) {
    m_pimpl->SetTireMatrix(tire, matrix, true);
}

// Builds a rotation about the x axis from an angle in radians. Elements 5, 6, 9 and 10 are the y-z
// block, so x is unchanged; a quarter turn gives 0, -1, 1, 0 there and takes +y to -z.
void clCarDisp2::SetTireSpeedRotate(emTireID tire, float angle) {
    float const c = std::cos(angle);
    float const s = std::sin(angle);
    clMatrix44f spin = clMatrix44f::Identity();
    spin[5] = c;
    spin[6] = -s;
    spin[9] = s;
    spin[10] = c;
    SetTireSpeedRotateMatrix(tire, spin);
}

void clCarDisp2::SetTireSpeedRotateMatrix(emTireID tire, clMatrix44f const& matrix) {
    if (tire < 0 || tire > 3) {
        return;
    }
    // Replaces the earlier rotation instead of adding to it, so the caller passes the total angle
    // and not the step since the last frame.
    m_pimpl->m_tire_rotate_matrix[static_cast<std::size_t>(tire)] = matrix;
    m_pimpl->m_tire_matrix_dirty = true;
}

clVector3f const& clCarDisp2::GetLocalTirePos(emTireID tire) const {
    // The function returns a reference, so an invalid id needs an object that outlives the call.
    static clVector3f const none;
    return (tire >= 0 && tire <= 3) ? m_local_tire_pos[static_cast<std::size_t>(tire)] : none;
}

// The model remains owned by the display. Null stands for an unknown level, one that was not
// loaded or one without a body.
clDrawObject* clCarDisp2::GetBodyModel(emLodID lod) {
    clDisp const* const disp = m_pimpl->Level(lod);
    return disp != nullptr ? disp->GetBody() : nullptr;
}

clDrawObject* clCarDisp2::GetBodyModel(emLodID lod) const {
    clDisp const* const disp = m_pimpl->Level(lod);
    return disp != nullptr ? disp->GetBody() : nullptr;
}

clDrawObject* clCarDisp2::GetTireModel(emLodID lod) const {
    clDisp const* const disp = m_pimpl->Level(lod);
    return disp != nullptr ? disp->GetTire() : nullptr;
}

clDrawObject* clCarDisp2::GetWheelModel(emLodID lod) const {
    clDisp const* const disp = m_pimpl->Level(lod);
    return disp != nullptr ? disp->GetWheel() : nullptr;
}

// The cast selects the const overload; without it the function would call itself forever.
clDrawObject* clCarDisp2::GetTireModel(emLodID lod) { return static_cast<clCarDisp2 const&>(*this).GetTireModel(lod); }

clDrawObject* clCarDisp2::GetWheelModel(emLodID lod) {
    return static_cast<clCarDisp2 const&>(*this).GetWheelModel(lod);
}

clDrawNode* clCarDisp2::GetVaporNode(emVaporID id) const {
    // Taken from the body level in use, so the node can be a different one after the next level
    // choice.
    clDisp const* const disp = m_pimpl->Level(m_pimpl->m_body_lod);
    return (disp != nullptr && id >= 0 && id <= 1) ? disp->GetVaporNode(id) : nullptr;
}

void clCarDisp2::SetLodBaseLv(int base) {
    // Negative values are ignored and keep the former base. A new base counts from the next level
    // choice, not for a frame already prepared.
    if (base >= 0) {
        m_pimpl->m_lod_base_lv = base;
    }
}

// The result of the last choice, or 0 before the first draw.
int clCarDisp2::GetLodLv() const { return m_pimpl->m_body_lod; }
int clCarDisp2::GetTireLodLv() const { return m_pimpl->m_tire_lod; }
std::uint32_t clCarDisp2::GetLastBodyMask() const { return m_pimpl->m_last_body_mask; }
float clCarDisp2::GetBodyHeight() const { return m_pimpl->m_body_height; }
int clCarDisp2::GetWheelSpork() const { return m_pimpl->m_wheel_spork; }
clVector2f clCarDisp2::GetShadowScale() const { return m_pimpl->m_shadow_scale; }

// Scales the default radius by the axle's factor: a front scaling of 1.1 makes both front tyres
// 1.1 times the default. An unknown id gets the unscaled radius.
float clCarDisp2::GetTireRadius(emTireID tire) const {
    if (tire == TIRE_ID_FL || tire == TIRE_ID_FR) {
        return DEFAULT_TIRE_RADIUS * m_pimpl->m_front_tire_scaling;
    }
    if (tire == TIRE_ID_RL || tire == TIRE_ID_RR) {
        return DEFAULT_TIRE_RADIUS * m_pimpl->m_rear_tire_scaling;
    }
    return DEFAULT_TIRE_RADIUS;
}

void clCarDisp2::InitializeNode(clCarData const& data) {
    m_pimpl->ForEachLevel([&](clDisp& disp) {
        disp.InitializeBodyNode(data);
        disp.InitializeTireNode(data);
    });
    // Follows the node setup so that the cached positions are read from levels already initialised
    // with this data.
    RefreshLocalTirePos();
}

void clCarDisp2::RefreshLocalTirePos() {
    clDisp const* first = nullptr;
    // Stops at the first loaded level, whose tyre positions stand for the whole display whatever
    // level is drawn.
    for (int lod = 0; lod < clPimpl::LOD_COUNT && first == nullptr; ++lod) {
        first = m_pimpl->Level(lod);
    }
    for (int i = 0; i < clDisp::TIRE_COUNT; ++i) {
        // With no level loaded the positions are reset, so none remain from an earlier state.
        m_local_tire_pos[static_cast<std::size_t>(i)] = first != nullptr ? first->GetTirePos(i) : clVector3f();
    }
}

void clCarDisp2::InitializeMaterial(clCarData const& data) {
    clPimpl& pimpl = *m_pimpl;
    // Both merges precede the loop, because the materials of each level are given the resulting
    // body and wheel textures.
    pimpl.MergeBodyTextures(data);
    pimpl.MergeWheelTextures(data);
    pimpl.ForEachLevel([&](clDisp& disp) {
        disp.InitializeMaterial(data, pimpl.m_menu, pimpl.m_body_texture, pimpl.m_wheel_texture);
    });
}
