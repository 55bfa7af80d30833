#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector2f.h"
#include "common/clVector3f.h"

class clCarConstructParam;
class clCarData;
class clDrawNode;
class clDrawObject;
struct stCarParts;

// The face of one car's 3-D display, through which car objects, the race scene, the car effects,
// the shadows and the menu screens hold a car. It keeps no data; lengths are display units (one
// unit is 100 mm), angles radians. Tyres 0 and 1 are the front axle, 2 and 3 the rear. Always
// deleted through its virtual destructor. Main thread only.
class clCarDispInterface {
public:
    enum emDrawID {
        DRAW_ID_BODY = 0,        // the body model, opaque meshes
        DRAW_ID_TIRE = 1,        // the tyre model (with the standard wheel in it)
        DRAW_ID_WHEEL = 2,       // the separate model of a fitted wheel
        DRAW_ID_BODY_ALPHA = 3,  // the body model, transparent meshes
    };
    enum emTireID {
        TIRE_ID_FL = 0,  // nodes "TIRE_FL", "TIRE_ROT_FL"
        TIRE_ID_FR = 1,
        TIRE_ID_RL = 2,
        TIRE_ID_RR = 3,
    };
    enum emLodID {
        LOD_ID_HIGH = 0,  // nearest
        LOD_ID_MIDDLE = 1,
        LOD_ID_LOW = 2,
    };
    enum emVaporID {
        VAPOR_ID_L = 0,  // vapour-trail nodes of the fitted rear wing
        VAPOR_ID_R = 1,
    };

    static constexpr float DEFAULT_TIRE_RADIUS = 3.14f;
    static constexpr int DEFAULT_WHEEL_SPORK = 5;

    clCarDispInterface() = default;
    virtual ~clCarDispInterface() {}
    clCarDispInterface(clCarDispInterface const&) = delete;
    clCarDispInterface& operator=(clCarDispInterface const&) = delete;

    virtual void Update() = 0;
    virtual void Draw(emDrawID id) = 0;
    virtual bool ResetCarParts(stCarParts const& parts) = 0;
    virtual bool ResetCarParts(clCarConstructParam const& param) = 0;
    virtual void SetMatrix(clMatrix44f const& matrix) = 0;
    virtual void SetTireMatrix(emTireID tire, clMatrix44f const& matrix) = 0;
    virtual void SetTireLocalMatrix(emTireID tire, clMatrix44f const& matrix) = 0;
    virtual void SetTireSpeedRotate(emTireID tire, float angle) = 0;
    virtual void SetTireSpeedRotateMatrix(emTireID tire, clMatrix44f const& matrix) = 0;
    virtual clMatrix44f const& GetMatrix() const = 0;
    virtual clCarConstructParam const& GetParam() const = 0;
    virtual clVector3f const& GetLocalTirePos(emTireID tire) const = 0;
    virtual clDrawObject* GetBodyModel(emLodID lod) = 0;
    virtual clDrawObject* GetBodyModel(emLodID lod) const = 0;
    virtual clDrawObject* GetTireModel(emLodID lod) const = 0;
    virtual clDrawObject* GetWheelModel(emLodID lod) const = 0;
    virtual clDrawNode* GetVaporNode(emVaporID id) const = 0;
    virtual void SetLodBaseLv(int /*base*/) {}
    virtual int GetLodLv() const { return 1; }
    virtual float GetBodyHeight() const { return 0.0f; }
    virtual int GetWheelSpork() const { return DEFAULT_WHEEL_SPORK; }
    virtual clVector2f GetShadowScale() const { return clVector2f(1.0f, 1.0f); }
    virtual float GetTireRadius(emTireID /*tire*/) const { return DEFAULT_TIRE_RADIUS; }
    virtual void InitializeNode(clCarData const& data) = 0;
    virtual void InitializeMaterial(clCarData const& data) = 0;
};
