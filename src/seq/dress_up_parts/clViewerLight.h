#pragma once

#include "common/clVector2f.h"
#include "common/clVector3f.h"
#include "draw/clLightControl.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

// A developers' aid for tuning lights: a few lights whose directions a pad turns and whose colours
// it changes, drawn as markers around a focus point with a text panel of their values. The award
// car display keeps one with its light; a play only loads it and moves its focus point, the
// developers' tools edit and draw it. Main thread only.
class clViewerLight {
public:
    static constexpr int ITEMS = 10;  // per light: item 0 the direction, items 1-9 colour components
    static constexpr float TURN_STEP = 0.5f;     // degrees per full axis and update
    static constexpr float COLOUR_STEP = 0.005f;  // per full axis and update
    static constexpr float MARKER_LENGTH = 15.0f;
    static constexpr float PANEL_X = 432.0f;
    static constexpr float PANEL_Y = 20.0f;

    // One update of the pad: axes 0 (colour), 1 (pitch) and 2 (yaw), a new press of the decide
    // button, the repeats of up and down.
    struct stInput {
        std::array<float, 3> axis{};
        bool next = false;
        bool up = false;
        bool down = false;
    };

    // `count` lights; the arrays hold at least one.
    explicit clViewerLight(int count);

    // One update from the cabinet's input devices; nothing while off.
    void Update();
    void Update(stInput const& input);
    // This frame's pad from the cabinet's input devices.
    static stInput ReadInput();
    // The markers around the focus point and, when on, the text panel.
    void Draw();
    // The focus point is set by the owner every frame: nothing to prepare.
    void Init(clVector3f const& position);

    // Copies a light into a slot (an index outside the lights is ignored) and turns the slot's
    // angles and direction to the light's normalised direction.
    void SetLight(int index, clLight const& light);
    // The light of a slot; null outside the lights.
    clLight const* GetLight(int index) const;
    // The lights as text for the screens' tables, under `name`; false, writing nothing, without a
    // stream.
    bool DumpLight(std::ostream* out, char const* name) const;
    // The text panel's lines, one per entry.
    std::vector<std::string> PanelLines() const;

    int Count() const { return m_count; }
    int Light() const { return m_cursor / ITEMS; }
    int Item() const { return m_cursor % ITEMS; }
    // Direction from yaw and pitch (degrees).
    static clVector3f Direction(float yawDegrees, float pitchDegrees);

    bool m_on = false;
    int m_cursor = 0;  // ITEMS x light + item
    std::vector<clVector2f> m_angles;      // yaw, pitch in degrees
    std::vector<clVector3f> m_directions;
    std::vector<clLight> m_lights;
    std::array<float, 3> m_focus{};  // where the markers stand, set by the owner every frame

private:
    void Turn(stInput const& input);
    void Tint(stInput const& input);
    float& Component(int item);

    int m_count = 0;
};
