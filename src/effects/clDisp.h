#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

#include <GL/glew.h>

#include <array>
#include <memory>

class clCarData;
class clDrawNode;
class clDrawObject;

// One level of detail of a car display: its body, tyre and wheel models, any of which may be
// missing (a standard wheel has no wheel model; with a fitted wheel the low level has no tyre
// model), the body nodes of the fitted parts, the tyre nodes with their places and local scales,
// and the body's pose. The material set-up rewires the models' materials in place so that the car
// draws its merged paint, its stage's specular and its chosen wheel. Main thread only.
class clDisp {
public:
    static constexpr int TIRE_COUNT = 4;
    static constexpr int VAPOR_COUNT = 2;
    // Radius in display units of a tyre of scaling 1.
    static constexpr float TIRE_RADIUS = 3.14f;

    // A standard wheel (id 1 or any id outside 2-14) spins inside the tyre model; others have a
    // model of their own.
    static bool IsStandardWheel(int wheelId);

    // The level's models as the car data names them, its tyres at their default places and with
    // the data's tyre scales and translations; nodes are found later (InitializeNode).
    static std::unique_ptr<clDisp> Load(int lod, clCarData const& data, bool screenEnv);

    clDisp(int lod, std::unique_ptr<clDrawObject> body, std::unique_ptr<clDrawObject> tire,
           std::unique_ptr<clDrawObject> wheel);
    ~clDisp();
    clDisp(clDisp const&) = delete;
    clDisp& operator=(clDisp const&) = delete;

    // Body materials drawing the base texture draw bodyTexture instead (when not 0), those with
    // the base specular take the stage's specular as specular and reflection, then the tyre and
    // wheel set-up, then every body material writes depth. A body material already set up (its
    // diffuse slot given back) is passed over.
    void InitializeMaterial(clCarData const& data, bool menu, GLuint bodyTexture, GLuint wheelTexture);
    // Tyres and wheels opaque at levels 0 and 1; the wheel model's textures swapped for the chosen
    // wheel's (at level 2 its low-detail picture pointed at wheelTexture when not 0); at level 0 the
    // tyre's low-detail picture swapped for the wheel's. The menu flag is not consulted.
    void InitializeWheelMaterial(clCarData const& data, bool menu, GLuint wheelTexture);

    // Shows the part nodes of the fitted fin, wing and bonnet, the lamps of a menu or a race car
    // and the nitro node as the car data's parameters say, and takes the fitted wing's vapour
    // nodes (kept when the wing has none).
    void InitializeBodyNode(clCarData const& data);
    // Finds the tyre, spinning and wheel-tyre nodes and takes the tyre places from them, lowered
    // so that a scaled tyre still stands on the ground.
    void InitializeTireNode(clCarData const& data);
    // Reloads the tyre and wheel models for the wheel in data, keeping the tyres' poses.
    void ResetWheelModel(clCarData const& data);
    // Every tyre at the car's origin until its node gives its place.
    void ClearTirePositions() { m_tire_pos.fill(clVector3f()); }
    // Sets or clears the scene-environment bit of every material of the three models.
    void SetScreenEnv(bool on);

    // The body lifted by its height along the car's up axis, the tyre and wheel models at car.
    void Pose(clMatrix44f const& car);
    // Each tyre node (and the wheel model's) gets M' x L x B, where M' is the tyre matrix with its
    // translation made relative to the tyre's place for a world matrix; the spinning nodes get
    // the spin matrices.
    void PoseTires(std::array<clMatrix44f, TIRE_COUNT> const& tire, bool local,
                   std::array<clMatrix44f, TIRE_COUNT> const& rotate);

    int GetLod() const { return m_lod; }
    clDrawObject* GetBody() const { return m_body.get(); }
    clDrawObject* GetTire() const { return m_tire.get(); }
    clDrawObject* GetWheel() const { return m_wheel.get(); }
    clDrawNode* GetTireNode(int tire) const { return m_tire_node[static_cast<std::size_t>(tire)]; }
    clDrawNode* GetRotateNode(int tire) const { return m_rotate_node[static_cast<std::size_t>(tire)]; }
    clDrawNode* GetWheelTireNode(int tire) const { return m_wheel_tire_node[static_cast<std::size_t>(tire)]; }
    clDrawNode* GetVaporNode(int id) const { return m_vapor_node[static_cast<std::size_t>(id)]; }
    clVector3f const& GetTirePos(int tire) const { return m_tire_pos[static_cast<std::size_t>(tire)]; }
    clMatrix44f const& GetTireLocalMatrix(int tire) const { return m_tire_local_matrix[static_cast<std::size_t>(tire)]; }
    clMatrix44f const& GetBodyMatrix() const { return m_body_matrix; }

private:
    void ClearTireNodes();

    int m_lod;
    std::unique_ptr<clDrawObject> m_body;
    std::unique_ptr<clDrawObject> m_tire;
    std::unique_ptr<clDrawObject> m_wheel;
    std::array<clDrawNode*, TIRE_COUNT> m_tire_node{};
    // Of the tyre model for a standard wheel, of the wheel model otherwise.
    std::array<clDrawNode*, TIRE_COUNT> m_rotate_node{};
    std::array<clDrawNode*, TIRE_COUNT> m_wheel_tire_node{};
    std::array<clDrawNode*, VAPOR_COUNT> m_vapor_node{};
    std::array<clVector3f, TIRE_COUNT> m_tire_pos;  // in the car's frame
    std::array<clMatrix44f, TIRE_COUNT> m_tire_local_matrix;
    clMatrix44f m_body_matrix = clMatrix44f::Identity();
    float m_body_height = 0.0f;
};
