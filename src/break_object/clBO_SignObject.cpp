/*
 * Chooses a sign's tumbling shape from the speed of the hit before SetBlowPower launches it, and
 * swaps the drawn model as soon as the sign counts as hit.
 */
#include "break_object/clBO_SignObject.h"

clBO_SignObject::clBO_SignObject(int const type, stEditorObjectInfo const& record, clCSVObject const& table,
                                 int const breakIndex, char const* const breakModelName,
                                 float const (&brokenCorners)[8][3], float const (&brokenNormals)[6][3])
    : clBO_BrokenModelObject(type, record, table, breakIndex, LANDING_SOUND, breakModelName),
      m_broken_corners(brokenCorners),
      m_broken_normals(brokenNormals) {}

void clBO_SignObject::HitMoment(clMatrix44f const& carMatrix, clVector3f const& hitVelocity) {
    flags |= FLAG_BROKEN_MODEL;
    if (IsFastHit()) {
        // The fast test comes first, so a hit flagged both fast and slow takes the broken box and
        // keeps its face count and roll limits.
        SetBox(m_broken_corners, m_broken_normals);
    } else if ((flags & FLAG_SLOW_HIT) != 0) {
        faceCount = 4.0f;
        rollMin = 1.0f;
        rollMax = 1.1f;
    }
    PlaySound(HIT_SOUND);
    SetBlowPower(carMatrix, hitVelocity);
}

clDrawObject* clBO_SignObject::ShownModel() const {
    return IsHit() ? breakModel() : model();
}
