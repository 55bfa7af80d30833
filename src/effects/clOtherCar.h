#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/clOtherCarLightDrawHandle.h"

#include <vector>

// A traffic line: the points a traffic car drives through, from the first to the last, in the
// line model's space, which is the course's world space (display units). Built once per race.
struct stLineData {
    std::vector<clVector3f> points;

    int GetCount() const { return static_cast<int>(points.size()); }
};

// One traffic car: it drives along its line towards higher point numbers at one fixed speed,
// turning its heading gently towards the next point, and leaves the line before its last point.
// Main thread only.
class clOtherCar {
public:
    static constexpr float SPEED = 3.7037036f;  // display units per update: 80 km/h at 60 updates a second
    // Updates after a spawn during which the car turns quickly and is drawn facing its path.
    static constexpr int SETTLE_FRAMES = 40;
    static constexpr float SETTLE_TURN = 0.1f;  // radians per update, while settling
    static constexpr float TURN = 0.03f;        // radians per update, afterwards
    static constexpr float HEIGHT = 0.5f;       // display units the car is drawn above its line

    clOtherCar();

    // Puts the car on a point of its line (clamped to the line, 0 when negative) with a model and
    // makes it active; the heading is kept from the slot's last car.
    void Start(stLineData const* line, int point, int model, bool pathFacing);
    // One step along the line; the car is removed when it reaches the line's end.
    void Update();
    void Erase() { m_active = false; }

    bool IsActive() const { return m_active; }
    stLineData const* GetLine() const { return m_line; }
    int GetModel() const { return m_model; }
    int GetPoint() const { return m_point; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    clVector3f const& GetPosition() const { return m_position; }
    clMatrix44f const& GetMatrix() const { return m_matrix; }
    float GetPitch() const { return m_pitch; }
    float GetYaw() const { return m_yaw; }
    int GetFramesSinceSpawn() const { return m_frames; }
    bool IsPathFacing() const { return m_path_facing; }
    clOtherCarLightDrawHandle& GetLight() { return m_light; }
    clOtherCarLightDrawHandle const& GetLight() const { return m_light; }

private:
    void SetPathFacingMatrix(clVector3f const& forward);
    void SetHeadingMatrix();

    stLineData const* m_line = nullptr;  // not owned
    bool m_active = false;
    int m_model = 0;  // index into the traffic models
    int m_point = 0;  // the point last reached; the car drives towards the next one
    float m_speed = 0.0f;  // display units per update
    clVector3f m_position;
    clMatrix44f m_matrix;
    clOtherCarLightDrawHandle m_light;
    float m_pitch = 0.0f;  // radians, the last step's slope
    float m_yaw = 0.0f;    // radians about the vertical; heading (sin yaw, cos yaw) in x, z
    int m_frames = 0;      // updates since the spawn (cars not always facing their path)
    bool m_path_facing = false;
};
