/*
 * Implements the whole car display interface with empty bodies and fixed answers, so a test can
 * pass it where a display is required and override just the calls it watches. Setters drop their
 * arguments and nothing links them to the getters: after SetMatrix, GetMatrix still returns
 * identity.
 */
#pragma once

#include "effects/clCarDispInterface.h"
#include "game/clCarConstructParam.h"

// A car display that does nothing and keeps only what its getters must return; tests derive from
// it and override what they watch.
class clBareCarDisp : public clCarDispInterface {
public:
    void Update() override {}
    void Draw(emDrawID) override {}
    // Reports success without storing the parts, so GetParam keeps returning the default
    // parameters.
    bool ResetCarParts(stCarParts const&) override { return true; }
    bool ResetCarParts(clCarConstructParam const&) override { return true; }
    void SetMatrix(clMatrix44f const&) override {}
    void SetTireMatrix(emTireID, clMatrix44f const&) override {}
    void SetTireLocalMatrix(emTireID, clMatrix44f const&) override {}
    void SetTireSpeedRotate(emTireID, float) override {}
    void SetTireSpeedRotateMatrix(emTireID, clMatrix44f const&) override {}
    clMatrix44f const& GetMatrix() const override { return m_matrix; }
    clCarConstructParam const& GetParam() const override { return m_param; }
    // The same vector answers for every tire.
    clVector3f const& GetLocalTirePos(emTireID) const override { return m_pos; }
    // Model and node getters return null, so code under test that dereferences them needs an
    // override.
    clDrawObject* GetBodyModel(emLodID) override { return nullptr; }
    clDrawObject* GetBodyModel(emLodID) const override { return nullptr; }
    clDrawObject* GetTireModel(emLodID) const override { return nullptr; }
    clDrawObject* GetWheelModel(emLodID) const override { return nullptr; }
    clDrawNode* GetVaporNode(emVaporID) const override { return nullptr; }
    void InitializeNode(clCarData const&) override {}
    void InitializeMaterial(clCarData const&) override {}

private:
    // Private, so a derived test cannot change these values and must override the getter instead.
    // The returned references last as long as this object.
    clMatrix44f m_matrix = clMatrix44f::Identity();
    clCarConstructParam m_param;
    clVector3f m_pos;
};
