#pragma once

#include "common/clVector3f.h"

#include <cstdint>

// One 3-D view: viewport, clear colour and depth, a perspective projection with an optional shift
// of its centre, and the four side planes of its frustum for culling in view space (the eye at the
// origin looking down the negative z axis). The view set up last is the active one, until it ends.
class clMMVIEW {
public:
    struct stPlane {
        float x;
        float y;
        float z;
        float d;
    };

    static clMMVIEW* active;

    clMMVIEW(int x, int y, int width, int height, float fov, float nearClip, float farClip);
    clMMVIEW(clMMVIEW const&) = default;
    clMMVIEW& operator=(clMMVIEW const&) = default;
    // An active view that ends leaves no view active: the draws' culling would read it after its end.
    ~clMMVIEW();

    void setViewPos(int x, int y);
    void setViewSize(int width, int height);
    void setProjection(float fov);
    void setClip(float farClip, float nearClip);
    void getClip(float* farClip, float* nearClip) const;
    void setClearDepthZ(float z);
    float setCullFar(float distance);
    float getCullFar() const { return cullFar; }
    void setPerspectiveCenterX(float x) { perspectiveCenterX = x; }
    void setPerspectiveCenterY(float y) { perspectiveCenterY = y; }
    void setClearColor(float r, float g, float b, float a);
    void setFrustum();
    clMMVIEW* setupView();

    bool chkFrustum(clVector3f const& centre, float radius) const;
    bool chkFrustumX2(clVector3f const& centre, float radiusSquared) const;

    int x;
    int y;
    int width;
    int height;
    float perspectiveCenterX;
    float perspectiveCenterY;
    float aspect;
    float fov;
    float clearDepthZ;
    float clearDepth;
    std::uint8_t dirty;
    float far;
    float near;
    float cullFar;
    std::uint8_t frustumCheck;
    stPlane top;
    stPlane bottom;
    stPlane left;
    stPlane right;
    float clearColor[4];
};
