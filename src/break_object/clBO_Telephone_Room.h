#pragma once

#include "break_object/clBO_BrokenModelObject.h"

#include <memory>

// The telephone box (placement type 30): every hit breaks it, a slow hit to its low break model
// and a fast hit to its high one. Its break models have no slot in the manager's table, so the
// manager hands a hit telephone box to its own Draw.
class clBO_Telephone_Room : public clBO_BrokenModelObject {
public:
    static constexpr int TYPE = 30;
    static constexpr int BREAK_MODEL_INDEX = 49;
    static constexpr int LANDING_SOUND = 105;
    static constexpr int HIT_SOUND_FAST = 104;
    static constexpr int HIT_SOUND_SLOW = 103;

    clBO_Telephone_Room(stEditorObjectInfo const& info, clCSVObject const& csv);
    ~clBO_Telephone_Room() override;

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
    clDrawObject* ShownModel() const override;

    clDrawObject* lowModel() const { return m_low.get(); }
    clDrawObject* highModel() const { return m_high.get(); }

private:
    // Built low then high; the high one goes first.
    std::unique_ptr<clDrawObject> m_low;
    std::unique_ptr<clDrawObject> m_high;
};
