#pragma once

#include "break_object/clBO_BrokenModelObject.h"

// The signs (the bus stop sign and the three road signs): every hit shows the broken sign, a slow
// one tips it over on four faces, and only a fast one gives it the broken shape it tumbles and
// rests on. The kinds differ in their models and that shape.
class clBO_SignObject : public clBO_BrokenModelObject {
public:
    static constexpr int LANDING_SOUND = 90;
    static constexpr int HIT_SOUND = 89;

    // `brokenCorners`, `brokenNormals`: the broken shape, held by the kind for the program's life.
    clBO_SignObject(int type, stEditorObjectInfo const& record, clCSVObject const& table, int breakIndex,
                    char const* breakModelName, float const (&brokenCorners)[8][3],
                    float const (&brokenNormals)[6][3]);

    void HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) override;
    clDrawObject* ShownModel() const override;

private:
    float const (&m_broken_corners)[8][3];
    float const (&m_broken_normals)[6][3];
};
