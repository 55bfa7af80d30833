#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/clCarDispInterface.h"
#include "effects/clShadowHandle.h"
#include "game/car_interface/carSeqStatus.h"

#include <memory>

class clCarConstructParam;
class clCarDisp2;
class clCarEffect;
struct stCarParts;

// One displayed car of a race: its display, its effects and its shadow, driven every frame from
// the race engine's display and effect records. Main thread only.
class clCarObject {
public:
    // The race engine gives the display no nitro detail yet; the record is accepted as it stands.
    struct stNitroInfo {};

    // Builds its own race display for the entry.
    clCarObject(clCarConstructParam const& param, int entry);
    // Uses a display lent by the car resources; the display outlives this object.
    clCarObject(clCarDispInterface* display, clCarConstructParam const& param, int entry);
    ~clCarObject();
    clCarObject(clCarObject const&) = delete;
    clCarObject& operator=(clCarObject const&) = delete;

    void Update();
    void Draw(clCarDispInterface::emDrawID id);
    void DrawEffect();
    void DrawEffectFirst();
    void DrawEffectSecond();
    bool ResetCarParts(stCarParts const& parts);
    bool ResetCarParts(clCarConstructParam const& param);
    void SetupParam(SInfoCarDisp const& disp, SInfoCarEffect const& effect, stNitroInfo const& nitro);
    void SetMatrix(clMatrix44f const& matrix);
    void SetTireMatrix(clCarDispInterface::emTireID tire, clMatrix44f const& matrix);
    float GetShadowRate() const;
    bool CheckVisible();
    // The view depth alone, as CheckVisible finds it, leaving the visible flag as it stands.
    float MeasureViewDepth();

    clCarDispInterface* GetDisp() const { return m_car_disp; }
    clCarEffect& GetEffect() const { return *m_car_effect; }
    int GetEntry() const { return m_game_entry; }
    bool IsVisible() const { return m_visible; }
    float GetViewDepth() const { return m_view_depth; }
    // The view depth a frustum test would find (tests that place cars without a view).
    void SetViewForTest(bool visible, float depth) {
        m_visible = visible;
        m_view_depth = depth;
    }

private:
    void Build(clCarConstructParam const& param);
    clVector3f ViewOrigin() const;

    clMatrix44f m_world_matrix = clMatrix44f::Identity();
    clCarDispInterface* m_car_disp = nullptr;
    std::unique_ptr<clCarEffect> m_car_effect;
    clShadowHandle m_shadow_handle;
    int m_game_entry = 0;
    bool m_owns_disp = false;
    bool m_draw = true;       // the display record's visible flag of the last frame
    bool m_own_car = false;
    bool m_visible = true;    // passed the last frustum test
    float m_view_depth = 0.0f;  // display units in front of the camera at the last test
};
