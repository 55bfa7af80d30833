#pragma once

#include "break_object/clBO_Base.h"

// The shrub (placement type 28): it never moves; a hit only throws leaves. A shrub hit during the
// own car's first lap is armed once more when the own car begins its second.
class clBO_Shruddery : public clBO_Base {
public:
    static constexpr int TYPE = 28;
    static constexpr int DEBRIS_LEAVES = 0;

    clBO_Shruddery(stEditorObjectInfo const& info, clCSVObject const& csv);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
    void Update() override;
    void Draw() override;

    bool IsReArmed() const { return m_reArmed; }

private:
    bool m_reArmed = false;
};
