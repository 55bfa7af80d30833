/*
 * Holds one camera view: viewport rectangle, perspective settings, clear values and the four side
 * planes used for culling. Setters store values; setupView makes the view the active one and
 * passes its state to OpenGL and the matrix stack. chkFrustum and chkFrustumX2 test spheres, given
 * in view space looking down negative z, against planes that setFrustum worked out earlier. The
 * dirty flag tells setupView to recompute the clear depth.
 */
#include "draw/clMMVIEW.h"

#include "common/MathUtil.h"
#include "graphics/GraphicsMisuse.h"
#include "graphics/clGLStateCalls.h"
#include "graphics/clMatrixStack.h"

#include <cmath>
#include <utility>

clMMVIEW* clMMVIEW::active = nullptr;

namespace {

// Side planes pass through the eye, so their distance term is 0 and Dot yields a signed distance,
// positive outside.
clMMVIEW::stPlane UnitPlane(float nx, float ny, float nz) {
    float const length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (length == 0.0f) {
        return {nx, ny, nz, 0.0f};
    }
    return {nx / length, ny / length, nz / length, 0.0f};
}

float Dot(clMMVIEW::stPlane const& p, clVector3f const& c) {
    return p.x * c.x + p.y * c.y + p.z * c.z;
}

// A height of 0 or less keeps the previous aspect instead of dividing by it; the constructor
// supplies 1.
float AspectOf(int width, int height, float previous) {
    if (height <= 0) {
        ReportGraphicsMisuse("clMMVIEW: view height must be positive");
        return previous;
    }
    return static_cast<float>(width) / static_cast<float>(height);
}

}  // namespace

clMMVIEW::clMMVIEW(int x_, int y_, int width_, int height_, float fov_, float nearClip, float farClip)
    : x(x_),
      y(y_),
      width(width_),
      height(height_),
      perspectiveCenterX(0.0f),
      perspectiveCenterY(0.0f),
      aspect(AspectOf(width_, height_, 1.0f)),
      fov(fov_),
      clearDepthZ(farClip),
      clearDepth(1.0f),
      dirty(0),
      far(farClip),
      near(nearClip),
      cullFar(farClip),
      frustumCheck(1),
      top{},
      bottom{},
      left{},
      right{},
      clearColor{0.0f, 0.0f, 0.0f, 0.0f} {
    setFrustum();
}

clMMVIEW::~clMMVIEW() {
    // Keeps active from pointing to a destroyed view, and leaves it alone when another view holds
    // it.
    if (active == this) {
        active = nullptr;
    }
}

void clMMVIEW::setViewPos(int x_, int y_) {
    x = x_;
    y = y_;
}

void clMMVIEW::setViewSize(int width_, int height_) {
    if (width_ != width || height_ != height) {
        dirty = 1;
    }
    width = width_;
    height = height_;
    aspect = AspectOf(width_, height_, aspect);
}

void clMMVIEW::setProjection(float fov_) {
    if (fov_ != fov) {
        dirty = 1;
    }
    fov = fov_;
}

// Takes far before near, the reverse of the constructor. cullFar is separate and keeps its value.
void clMMVIEW::setClip(float farClip, float nearClip) {
    if (farClip != far || nearClip != near) {
        dirty = 1;
    }
    far = farClip;
    near = nearClip;
}

void clMMVIEW::getClip(float* farClip, float* nearClip) const {
    if (farClip != nullptr) {
        *farClip = far;
    }
    if (nearClip != nullptr) {
        *nearClip = near;
    }
}

void clMMVIEW::setClearDepthZ(float z) {
    if (z != clearDepthZ) {
        dirty = 1;
    }
    clearDepthZ = z;
}

float clMMVIEW::setCullFar(float distance) {
    return std::exchange(cullFar, distance);
}

void clMMVIEW::setClearColor(float r, float g, float b, float a) {
    clearColor[0] = r;
    clearColor[1] = g;
    clearColor[2] = b;
    clearColor[3] = a;
}

// The setters leave the planes alone, so changes to fov or aspect reach the culling tests only
// when this runs again.
void clMMVIEW::setFrustum() {
    // Tangent of half the angle, converted from degrees: a fov of 90 gives 1.
    float const t = static_cast<float>(std::tan(fov * 0.017453292519943295 * 0.5));
    float const a = aspect;
    float const cx = perspectiveCenterX;
    float const cy = perspectiveCenterY;
    left = UnitPlane(-1.0f, 0.0f, a * t * (1.0f + cx));
    right = UnitPlane(1.0f, 0.0f, a * t * (1.0f - cx));
    top = UnitPlane(0.0f, 1.0f, t * (1.0f - cy));
    bottom = UnitPlane(0.0f, -1.0f, t * (1.0f + cy));
}

clMMVIEW* clMMVIEW::setupView() {
    active = this;
    clGLStateCalls& gl = glStateCalls();
    gl.Viewport(x, y, width, height);
    gl.ClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);

    clMatrix44f shift = clMatrix44f::Identity();
    shift[12] = perspectiveCenterX;
    shift[13] = perspectiveCenterY;
    clMatrix44f perspective = clMatrix44f::Identity();
    CreatePerspectiveMatrix(&perspective, fov, aspect, near, far);

    if (dirty) {
        // The window depth of a point at clearDepthZ; a degenerate range keeps the last value.
        if (far != near && clearDepthZ != 0.0f) {
            // With near 1, far 100 and clearDepthZ 50 this is 100/99 * 0.98, about 0.99; at
            // clearDepthZ equal to far it is 1, the constructor's value.
            clearDepth = (far / (far - near)) * (1.0f - near / clearDepthZ);
        }
        dirty = 0;
    }
    gl.ClearDepth(clearDepth);

    if (clMatrixStack* const ms = clMatrixStack::getInstance()) {
        ms->LoadMatrix(MATRIX_PROJECTION, shift);
        ms->MultMatrix(MATRIX_PROJECTION, perspective);
        ms->LoadIdentity(MATRIX_MODEL);
        ms->LoadIdentity(MATRIX_VIEW);
        ms->SetType(MATRIX_VIEW);
    }
    return this;
}

// Rejects a sphere only when it lies wholly beyond one plane, so one near a corner may pass
// unseen. With fov 90 and aspect 1, centre (-12, 0, -10) is about 1.41 outside the left plane:
// radius 1 is culled, radius 2 kept.
bool clMMVIEW::chkFrustum(clVector3f const& c, float r) const {
    if (!frustumCheck) {
        return true;
    }
    if (c.z + r < -cullFar) {
        return false;
    }
    if (c.z - r > -near) {
        return false;
    }
    for (stPlane const* p : {&left, &right, &top, &bottom}) {
        if (Dot(*p, c) > r) {
            return false;
        }
    }
    return true;
}

// Takes the squared radius, which spares callers a square root. The sign is tested first because
// squaring loses it: a distance of -5 is inside, yet 25 exceeds an r2 of 16.
bool clMMVIEW::chkFrustumX2(clVector3f const& c, float r2) const {
    if (!frustumCheck) {
        return true;
    }
    float d = c.z + cullFar;
    if (d < 0.0f && d * d > r2) {
        return false;
    }
    d = c.z + near;
    if (d > 0.0f && d * d > r2) {
        return false;
    }
    for (stPlane const* p : {&left, &right, &top, &bottom}) {
        d = Dot(*p, c);
        if (d > 0.0f && d * d > r2) {
            return false;
        }
    }
    return true;
}
