#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "debug/clViewerCamera.h"
#include "seq/dress_up_parts/clViewerLight.h"

#include <ostream>

// A developer's tool a menu screen can embed to tune its 3-D presentation live: a free camera that
// starts from the screen's view, and directional lights edited one component at a time and pushed
// into the menu light control every frame. Held button 0x10 plus a press of 0x80 steps the mode:
// off, camera, lights, off. The owner sets it active, hands it its current view (base view) and a
// focus point, and reads the camera's view matrix and the lights back. Main thread.
class clAdjustParam {
public:
    enum emMode { MODE_OFF = 0, MODE_CAMERA = 1, MODE_LIGHT = 2 };

    static constexpr int MODE_HOLD_BUTTON = 0x10;
    static constexpr int MODE_STEP_BUTTON = 0x80;
    static constexpr int SLOW_BUTTON = 0x40;
    static constexpr int HEIGHT_BUTTON = 0x2;
    static constexpr float SLOW_SCALE = 0.3f;
    static constexpr float DEAD_ZONE = 0.3f;
    static constexpr float START_DISTANCE = 50.0f;  // the free camera starts this far behind the target

    // The cabinet's input of one frame.
    struct stInput {
        bool modeHeld = false;
        bool modeStep = false;
        bool slow = false;
        bool height = false;
        float axis[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        clViewerLight::stInput light;
        bool mouse = false;  // a mouse exists
    };

    explicit clAdjustParam(int lightCount);

    // One frame from the input devices, or from the given input.
    void Update();
    void Update(stInput const& input);
    void Draw();

    void SetLight(int index, clLight const& light) { m_light_viewer.SetLight(index, light); }
    clLight const* GetLight(int index) const { return m_light_viewer.GetLight(index); }
    bool DumpLight(std::ostream* out, char const* name) const { return m_light_viewer.DumpLight(out, name); }

    bool IsActive() const { return m_active; }
    void SetActive(bool active) { m_active = active; }
    int GetMode() const { return m_mode; }
    clMatrix44f const& GetViewMatrix() const { return m_view; }
    void SetBaseView(clMatrix44f const& view) { m_base_view = view; }
    void SetViewerPosition(clVector3f const& position) { m_viewer_position = position; }
    nsPelnor::clViewerCamera const& GetCamera() const { return m_camera; }
    clViewerLight& GetLightViewer() { return m_light_viewer; }

private:
    void StepMode();
    void StartCamera();
    void UpdateCamera(stInput const& input);
    void UpdateLights(stInput const& input);

    int m_light_count;
    bool m_active = false;
    int m_mode = MODE_OFF;
    nsPelnor::clViewerCamera m_camera;
    clViewerLight m_light_viewer;
    clMatrix44f m_view = clMatrix44f::Identity();
    clMatrix44f m_base_view = clMatrix44f::Identity();
    clVector3f m_viewer_position;
};
