/*
 * Loads one detail level of a car, finds the nodes inside its models, swaps their textures for the
 * chosen paint and wheel, and writes the matrices that place body and tyres. Load makes the
 * object; InitializeBodyNode and InitializeTireNode then look nodes up by name, and PoseTires has
 * nothing to move until the latter has run. The node pointers are borrowed from the models held
 * here, so tyre and wheel pointers must be cleared before those models are replaced, as
 * ResetWheelModel does. Missing models and nodes are skipped. Matrices keep their axes in elements
 * 0-2, 4-6 and 8-10 and their translation in 12-14.
 */
#include "effects/clDisp.h"

#include "draw/clDrawMaterial.h"
#include "draw/clDrawObject.h"
#include "effects/CarMaterial.h"
#include "effects/CarTexture.h"
#include "draw/clDrawNode.h"
#include "effects/clCarData.h"

#include <cmath>


namespace {

using nsCarMaterial::KIND_DIFFUSE;
using nsCarMaterial::KIND_REFLECTION;
using nsCarMaterial::KIND_SPECULAR;

// A null model counts as one without materials, so callers pass a missing tyre or wheel without
// checking.
void ForEachMaterial(clDrawObject* model, void (*apply)(clDrawMaterial*)) {
    for (int i = 0; model != nullptr && i < model->getMaterialCount(); ++i) {
        apply(model->getMaterial(i));
    }
}

// Parts are switched with both bits together; the wheel model's tyre nodes are the exception and
// lose just the visible bit.
constexpr std::uint32_t BOTH_BITS = clDrawNode::FLAG_VISIBLE | clDrawNode::FLAG_HAS_MESHES;

// The order matters: IsFront takes 0 and 1 as the front pair, and Load mirrors the odd indices.
char const* const TIRE_NODE_NAME[clDisp::TIRE_COUNT] = {"TIRE_FL", "TIRE_FR", "TIRE_RL", "TIRE_RR"};
char const* const ROTATE_NODE_NAME[clDisp::TIRE_COUNT] = {"TIRE_ROT_FL", "TIRE_ROT_FR", "TIRE_ROT_RL",
                                                          "TIRE_ROT_RR"};

struct stPartRow {
    int id;
    clCarData::enPartsNull part;
};
// An id without a row, such as 0, leaves all three wings hidden, because each row's node is shown
// on an exact match and hidden otherwise.
stPartRow const WING_DATA[] = {{1, clCarData::PARTS_NULL_NORMAL_WING},
                               {2, clCarData::PARTS_NULL_GT_WING_STRAIGHT},
                               {3, clCarData::PARTS_NULL_GT_WING_3D}};
stPartRow const BONNET_DATA[] = {{1, clCarData::PARTS_NULL_NORMAL_BONNET},
                                 {2, clCarData::PARTS_NULL_AERO_BONNET},
                                 {3, clCarData::PARTS_NULL_CARBON_BONNET},
                                 {4, clCarData::PARTS_NULL_E_BONNET_BODY_COLOR},
                                 {5, clCarData::PARTS_NULL_E_BONNET_CARBON}};
struct stVaporRow {
    int wing;
    char const* left;
    char const* right;
};
stVaporRow const VAPOR_NODE_NAME[] = {
    {1, "w1_vapor_l", "w1_vapor_r"}, {2, "w2_vapor_l", "w2_vapor_r"}, {3, "w3_vapor_l", "w3_vapor_r"}};

// Held until InitializeTireNode reads the places from the model. The height equals TIRE_RADIUS, so
// a tyre of scaling 1 reaches down to height 0.
clVector3f const DEFAULT_TIRE_POS[clDisp::TIRE_COUNT] = {
    clVector3f(7.0f, 3.14f, 14.0f), clVector3f(-7.0f, 3.14f, 14.0f), clVector3f(7.0f, 3.14f, -14.0f),
    clVector3f(-7.0f, 3.14f, -14.0f)};

// A missing model, name or node is passed over, so a body need not contain each optional part.
void Show(clDrawObject* model, char const* name, bool shown) {
    clDrawNode* const node = (model != nullptr && name != nullptr) ? model->getNamedNode(name) : nullptr;
    if (node != nullptr) {
        node->setFlags(BOTH_BITS, shown);
    }
}

void ShowPart(clDrawObject* body, clCarData const& data, clCarData::enPartsNull part, bool shown) {
    Show(body, data.GetPartsNullName(part), shown);
}

clDrawNode* Find(clDrawObject* model, char const* name) {
    return model != nullptr ? model->getNamedNode(name) : nullptr;
}

// A null path gives a null model, which the rest of the class accepts as absent.
std::unique_ptr<clDrawObject> LoadModel(char const* path, bool screenEnv) {
    if (path == nullptr) {
        return nullptr;
    }
    return std::make_unique<clDrawObject>(path, false, true, screenEnv, COURSE_ID_NONE);
}

// Tyres 0 and 1 take the front value, 2 and 3 the rear.
bool IsFront(int tire) { return tire < 2; }

}  // namespace

bool clDisp::IsStandardWheel(int wheelId) { return wheelId == 1 || wheelId < 2 || wheelId > 14; }

std::unique_ptr<clDisp> clDisp::Load(int lod, clCarData const& data, bool screenEnv) {
    bool const standard = IsStandardWheel(data.GetParam().GetWheelId());
    // Id 1 alone rules out the wheel model. Another standard id, such as 15, still loads one if
    // the data gives a path.
    bool const wheelOne = data.GetParam().GetWheelId() == 1;
    std::unique_ptr<clDrawObject> body = LoadModel(data.GetBodyModelPath(lod), screenEnv);
    // At level 2 a fitted wheel, such as id 5, gets no tyre model, while a standard one keeps it
    // because its wheel spins inside that model.
    std::unique_ptr<clDrawObject> tire =
        (standard || lod != 2) ? LoadModel(data.GetTireModelPath(lod), screenEnv) : nullptr;
    std::unique_ptr<clDrawObject> wheel = wheelOne ? nullptr : LoadModel(data.GetWheelModelPath(lod), screenEnv);
    auto disp = std::make_unique<clDisp>(lod, std::move(body), std::move(tire), std::move(wheel));
    disp->m_body_height = data.GetBodyHeight();
    for (int i = 0; i < TIRE_COUNT; ++i) {
        float const scale = IsFront(i) ? data.GetFrontTireScaling() : data.GetRearTireScaling();
        clVector3f const t = IsFront(i) ? data.GetFrontTireTranslate() : data.GetRearTireTranslate();
        clMatrix44f& local = disp->m_tire_local_matrix[static_cast<std::size_t>(i)];
        local = clMatrix44f::Identity();
        // The scale goes on the diagonal and the offset in the translation, so the offset itself
        // is not scaled.
        local[0] = local[5] = local[10] = scale;
        // One x offset serves both sides: a front value of 0.2 moves tyre 0 by 0.2 and tyre 1 by
        // -0.2.
        local[12] = (i % 2 == 1) ? -t.x : t.x;
        local[13] = t.y;
        local[14] = t.z;
    }
    return disp;
}

clDisp::clDisp(int lod, std::unique_ptr<clDrawObject> body, std::unique_ptr<clDrawObject> tire,
               std::unique_ptr<clDrawObject> wheel)
    : m_lod(lod), m_body(std::move(body)), m_tire(std::move(tire)), m_wheel(std::move(wheel)) {
    for (int i = 0; i < TIRE_COUNT; ++i) {
        m_tire_pos[static_cast<std::size_t>(i)] = DEFAULT_TIRE_POS[i];
        m_tire_local_matrix[static_cast<std::size_t>(i)] = clMatrix44f::Identity();
    }
}

// The wheel, tyre and body go in that order.
clDisp::~clDisp() {
    m_wheel.reset();
    m_tire.reset();
    m_body.reset();
}

void clDisp::InitializeBodyNode(clCarData const& data) {
    clDrawObject* const body = m_body.get();
    clCarConstructParam const& param = data.GetParam();
    // Fin id 1 hides the fin node; any other id shows it.
    ShowPart(body, data, clCarData::PARTS_NULL_FIN, param.GetFinId() != 1);
    for (stPartRow const& row : WING_DATA) {
        ShowPart(body, data, row.part, param.GetWingId() == row.id);
    }
    for (stPartRow const& row : BONNET_DATA) {
        ShowPart(body, data, row.part, param.GetBonnetId() == row.id);
    }
    // Each lamp pair is switched in opposition, so the on and off versions are not shown together.
    bool const menu = data.IsMenu();
    ShowPart(body, data, clCarData::PARTS_NULL_REAR_LAMP_HALF, !menu);
    ShowPart(body, data, clCarData::PARTS_NULL_REAR_LAMP_OFF, menu);
    ShowPart(body, data, clCarData::PARTS_NULL_LIGHT_ON, !menu);
    ShowPart(body, data, clCarData::PARTS_NULL_LIGHT_OFF, menu);
    Show(body, "NITRO", param.GetNitro());
    for (stVaporRow const& row : VAPOR_NODE_NAME) {
        // The pointers change only when a row matches, but a matching row whose node is absent
        // from the body stores null.
        if (row.wing == param.GetWingId()) {
            m_vapor_node[0] = Find(body, row.left);
            m_vapor_node[1] = Find(body, row.right);
        }
    }
}

void clDisp::InitializeTireNode(clCarData const& data) {
    bool const standard = IsStandardWheel(data.GetParam().GetWheelId());
    for (int i = 0; i < TIRE_COUNT; ++i) {
        std::size_t const k = static_cast<std::size_t>(i);
        m_tire_node[k] = Find(m_tire.get(), TIRE_NODE_NAME[i]);
        clDrawNode* const rotate = Find(m_tire.get(), ROTATE_NODE_NAME[i]);
        // A standard wheel spins with the tyre model's node. For a fitted wheel that node is
        // hidden instead, so the built-in wheel does not show through the fitted one.
        if (standard) {
            m_rotate_node[k] = rotate;
        } else if (rotate != nullptr) {
            rotate->setFlags(BOTH_BITS, false);
        }
        // With a wheel model loaded, its own tyre nodes are hidden because the tyre model supplies
        // the tyres, and its spinning node replaces whichever was chosen above.
        if (m_wheel != nullptr) {
            m_wheel_tire_node[k] = Find(m_wheel.get(), TIRE_NODE_NAME[i]);
            if (m_wheel_tire_node[k] != nullptr) {
                m_wheel_tire_node[k]->setFlags(clDrawNode::FLAG_VISIBLE, false);
            }
            m_rotate_node[k] = Find(m_wheel.get(), ROTATE_NODE_NAME[i]);
        }
    }
    for (int i = 0; i < TIRE_COUNT; ++i) {
        std::size_t const k = static_cast<std::size_t>(i);
        // Without a node the place already held stays as the starting point.
        if (m_tire_node[k] != nullptr) {
            m_tire_node[k]->getModelPosition(&m_tire_pos[k]);
        }
        float const scale = IsFront(i) ? data.GetFrontTireScaling() : data.GetRearTireScaling();
        // A larger tyre needs a higher centre. With scaling 1.1 the place drops by 0.1 x 3.14 =
        // 0.314, and since PoseTires subtracts the place, the tyre ends up 0.314 higher. A scaling
        // below 1 works the other way.
        m_tire_pos[k].y -= (scale - 1.0f) * TIRE_RADIUS;
    }
}

// Must run before the tyre or wheel model is destroyed, since these pointers lead into both.
void clDisp::ClearTireNodes() {
    m_tire_node.fill(nullptr);
    m_rotate_node.fill(nullptr);
    m_wheel_tire_node.fill(nullptr);
}

// Copies the poses out, drops the node pointers, reloads the models, finds the nodes again and
// puts the poses back. The material set-up is not repeated here: InitializeWheelMaterial has to
// follow for the new models to get the chosen wheel's textures.
void clDisp::ResetWheelModel(clCarData const& data) {
    char const* const tirePath = data.GetTireModelPath(m_lod);
    char const* const wheelPath = data.GetWheelModelPath(m_lod);
    bool const screenEnv = data.GetParam().GetScreenEnv();
    std::array<clMatrix44f, TIRE_COUNT> tirePose;
    std::array<clMatrix44f, TIRE_COUNT> rotatePose;
    for (std::size_t k = 0; k < TIRE_COUNT; ++k) {
        // Copied by value, because the matrices live in nodes that go away with the old models.
        tirePose[k] = m_tire_node[k] != nullptr ? *m_tire_node[k]->getMatrix() : clMatrix44f::Identity();
        rotatePose[k] = m_rotate_node[k] != nullptr ? *m_rotate_node[k]->getMatrix() : clMatrix44f::Identity();
    }
    clMatrix44f const object = m_tire != nullptr ? *m_tire->getMatrix() : clMatrix44f::Identity();
    ClearTireNodes();
    m_tire = LoadModel(tirePath, screenEnv);
    m_wheel = (data.GetParam().GetWheelId() != 1) ? LoadModel(wheelPath, screenEnv) : nullptr;
    InitializeTireNode(data);
    for (std::size_t k = 0; k < TIRE_COUNT; ++k) {
        // Both models' tyre nodes take the same saved pose, just as PoseTires gives them one
        // shared matrix.
        for (clDrawNode* node : {m_tire_node[k], m_wheel_tire_node[k]}) {
            if (node != nullptr) {
                *node->getMatrix() = tirePose[k];
            }
        }
        if (m_rotate_node[k] != nullptr) {
            *m_rotate_node[k]->getMatrix() = rotatePose[k];
        }
    }
    for (clDrawObject* model : {m_tire.get(), m_wheel.get()}) {
        if (model != nullptr) {
            *model->getMatrix() = object;
            // Comes last, once the node matrices and the model matrix are all in place.
            model->update();
        }
    }
}

void clDisp::SetScreenEnv(bool on) {
    for (clDrawObject* model : {m_body.get(), m_tire.get(), m_wheel.get()}) {
        for (int i = 0; model != nullptr && i < model->getMaterialCount(); ++i) {
            clDrawMaterial* const material = model->getMaterial(i);
            // Just this one bit changes; the material's other flags are kept.
            material->flags = on ? (material->flags | clDrawMaterial::FLAG_SCENE_ENVIRONMENT)
                                 : (material->flags & ~clDrawMaterial::FLAG_SCENE_ENVIRONMENT);
        }
    }
}

// The lift follows the car's own up axis rather than the world's, so the body stays over its
// wheels when the car is banked or pitched.
void clDisp::Pose(clMatrix44f const& car) {
    clVector3f up(car[4], car[5], car[6]);
    float const length = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    // Normalising keeps a scaled car matrix from stretching the lift: up (0, 2, 0) with height 3
    // lifts by 3, not 6. A zero axis is left as it is and gives no lift.
    if (length > 0.0f) {
        up = clVector3f(up.x / length, up.y / length, up.z / length);
    }
    m_body_matrix = car;
    m_body_matrix[12] += up.x * m_body_height;
    m_body_matrix[13] += up.y * m_body_height;
    m_body_matrix[14] += up.z * m_body_height;
    if (m_body != nullptr) {
        *m_body->getMatrix() = m_body_matrix;
    }
    for (clDrawObject* model : {m_tire.get(), m_wheel.get()}) {
        if (model != nullptr) {
            *model->getMatrix() = car;
        }
    }
}

void clDisp::PoseTires(std::array<clMatrix44f, TIRE_COUNT> const& tire, bool local,
                       std::array<clMatrix44f, TIRE_COUNT> const& rotate) {
    for (std::size_t k = 0; k < TIRE_COUNT; ++k) {
        if (m_tire_node[k] != nullptr) {
            clMatrix44f pose = tire[k];
            if (!local) {
                clVector3f const& p = m_tire_pos[k];
                // The place's z is added where x and y are subtracted: a matrix at (7, 3.14, -14)
                // against the place (7, 3.14, 14) leaves a zero offset, so the tyre stays at its
                // rest pose.
                pose[12] -= p.x;
                pose[13] -= p.y;
                pose[14] += p.z;
            }
            // M' x L x B: the tyre matrix applies first, then the local scale, then the rest pose.
            clMatrix44f const node =
                MultiplyMatrix(*m_tire_node[k]->getBaseMatrix(), MultiplyMatrix(m_tire_local_matrix[k], pose));
            *m_tire_node[k]->getMatrix() = node;
            // Reuses the matrix built from the tyre model's rest pose, so the wheel model's tyre
            // nodes move only when the tyre model has the matching node.
            if (m_wheel_tire_node[k] != nullptr) {
                *m_wheel_tire_node[k]->getMatrix() = node;
            }
        }
        // The spin matrix replaces the node's matrix outright; no rest pose is multiplied in.
        if (m_rotate_node[k] != nullptr) {
            *m_rotate_node[k]->getMatrix() = rotate[k];
        }
    }
}

void clDisp::InitializeMaterial(clCarData const& data, bool menu, GLuint bodyTexture, GLuint wheelTexture) {
    if (m_body != nullptr) {
        char const* const base = data.GetBaseTexName();
        char const* const baseSpecular = data.GetBaseSpecularTexName();
        char const* const stageSpecular = data.GetSpecularTexName();
        for (int i = 0; i < m_body->getMaterialCount(); ++i) {
            clDrawMaterial* const material = m_body->getMaterial(i);
            // Slot 0 is a slot like any other; -1 marks a material without (or already past) its
            // base texture.
            if (material->textureSlot[clDrawMaterial::SLOT_DIFFUSE] < 0) {
                // Skips the specular work below as well, which is what makes a second run pass
                // over a finished material.
                continue;
            }
            if (bodyTexture != 0 && nsCarMaterial::HoldsTexture(material->textureSlot[clDrawMaterial::SLOT_DIFFUSE], base)) {
                // The slot is released while its number is still known. The -1 then marks the
                // material as done, and the merged texture is set by name instead.
                nsCarTexture::Release(material->textureSlot[clDrawMaterial::SLOT_DIFFUSE]);
                material->textureSlot[clDrawMaterial::SLOT_DIFFUSE] = -1;
                material->textureName[clDrawMaterial::NAME_DIFFUSE] = bodyTexture;
            }
            if (stageSpecular == nullptr) {
                continue;
            }
            // Specular and reflection are tested separately, as a material may hold the base
            // specular in one, both or neither.
            if (nsCarMaterial::HoldsTexture(material->textureSlot[clDrawMaterial::SLOT_SPECULAR], baseSpecular)) {
                nsCarMaterial::ReplaceTexture(material, KIND_SPECULAR, stageSpecular);
            }
            if (nsCarMaterial::HoldsTexture(material->textureSlot[clDrawMaterial::SLOT_REFLECTION], baseSpecular)) {
                nsCarMaterial::ReplaceTexture(material, KIND_REFLECTION, stageSpecular);
            }
        }
    }
    InitializeWheelMaterial(data, menu, wheelTexture);
    // Covers the materials skipped by the loop above too, and does nothing without a body.
    ForEachMaterial(m_body.get(), [](clDrawMaterial* material) { material->depthWrite = 1; });
}

void clDisp::InitializeWheelMaterial(clCarData const& data, bool /*menu*/, GLuint wheelTexture) {
    if (m_lod == 0 || m_lod == 1) {
        ForEachMaterial(m_tire.get(), nsCarMaterial::MakeOpaque);
        ForEachMaterial(m_wheel.get(), nsCarMaterial::MakeOpaque);
    }
    if (m_wheel != nullptr) {
        clDrawObject* const wheel = m_wheel.get();
        // Adds up the results of the three high-detail swaps; a total of 0 means that none of
        // those textures was found on this model.
        int swapped = nsCarMaterial::SwapTexture(wheel, KIND_DIFFUSE, data.GetWheelHighBaseTexture(),
                                                 data.GetWheelHighColorTexture());
        swapped += nsCarMaterial::SwapTexture(wheel, KIND_SPECULAR, data.GetWheelHighBaseSpecularMap(),
                                              data.GetWheelHighSpecularMap());
        swapped += nsCarMaterial::SwapTexture(wheel, KIND_REFLECTION, data.GetWheelHighBaseSpecularMap(),
                                              data.GetWheelHighSpecularMap());
        // With a ready-made texture at level 2, the low-detail picture is pointed at it and the
        // low-detail swaps below are not tried.
        if (m_lod == 2 && wheelTexture != 0) {
            nsCarMaterial::PointTexture(wheel, KIND_DIFFUSE, data.GetWheelLowBaseTexture(), wheelTexture);
        } else if (swapped == 0) {
            // Reached when the model uses none of the high-detail textures, so the low-detail set
            // is tried in their place.
            nsCarMaterial::SwapTexture(wheel, KIND_DIFFUSE, data.GetWheelLowBaseTexture(), data.GetWheelLowColorTexture());
            nsCarMaterial::SwapTexture(wheel, KIND_SPECULAR, data.GetWheelLowBaseSpecularMap(),
                                       data.GetWheelLowSpecularMap());
            nsCarMaterial::SwapTexture(wheel, KIND_REFLECTION, data.GetWheelLowBaseSpecularMap(),
                                       data.GetWheelLowSpecularMap());
        }
    }
    // An empty name would give nothing to look for, so the tyre is then left alone.
    if (m_lod == 0 && m_tire != nullptr && data.GetWheelLowBaseTexture()[0] != '\0') {
        nsCarMaterial::SwapTexture(m_tire.get(), KIND_DIFFUSE, data.GetWheelLowBaseTexture(),
                                   data.GetWheelLowColorTexture(), true, nsCarMaterial::MakeOpaque);
    }
}
