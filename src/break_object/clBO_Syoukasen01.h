#pragma once

#include "break_object/clBO_Base.h"
#include "break_object/clWaterSoundSource.h"

#include <cstdint>

// The fire hydrant (placement type 29), the one object every car can set off. A hit starts one of
// the two hydrant sprays of the debris manager (sharing spray 0 when both already run), makes the
// water heard from where the hydrant stood for as long as its spray shows, and blows the hydrant
// away. Main thread only.
class clBO_Syoukasen01 : public clBO_Base, public clWaterSoundSource {
public:
    static constexpr int TYPE = 29;
    static constexpr int HIT_SOUND = 91;
    static constexpr int LANDING_SOUND = 92;
    static constexpr int WATER_SOUND = 93;
    static constexpr int NO_SPRAY = -1;

    clBO_Syoukasen01(stEditorObjectInfo const& record, clCSVObject const& table);
    // Stops the water one-shot, registered or not.
    ~clBO_Syoukasen01() override;

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& carVelocity) override;
    void Update() override;
    void Draw() override;

    // The water sound's table entry. A hydrant that the full table could not take keeps -1, so
    // that its release frees no other hydrant's entry.
    void SetSoundIndex(int index) override;
    int GetSoundIndex() const override { return soundIndex; }
    clMatrix44f GetListenerMatrix() const override { return listenerMatrix; }

    int GetSpraySlot() const { return spraySlot; }
    bool IsSprayVisible() const { return sprayVisible != 0; }

private:
    static bool SprayVisible(int slot);

    int32_t soundIndex = 0;
    int32_t spraySlot = NO_SPRAY;
    uint8_t sprayVisible = 0;
    clMatrix44f listenerMatrix;
    // Only a registered hydrant releases: one that never was must not free another's entry.
    bool m_registered = false;
};
