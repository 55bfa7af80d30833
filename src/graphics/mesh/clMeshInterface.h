#pragma once

#include "graphics/mesh/clColorRGBA.h"
#include "graphics/mesh/clVector2.h"
#include "graphics/mesh/clVector3.h"

#include <cstdint>

// What the drawable meshes and batches need of a mesh's geometry: lists, primitive runs, the
// upload into OpenGL and the draw.
class clMeshInterface {
public:
    virtual int setVertexList(clVector3* v, int n) = 0;
    virtual int setIndexList(unsigned short* idx, int n) = 0;
    virtual int setNormalList(clVector3* v, int n) = 0;
    virtual int setColorList(clVector3* c, int n) = 0;
    virtual int setColorList(clColorRGBA* c, int n) = 0;
    virtual int setTextureList(int unit, clVector2* t, int n) = 0;
    virtual int addPrimitive(int code, int n) = 0;
    virtual int addPrimitive(int code, int* counts, int k) = 0;
    virtual int setAttribute(std::uint32_t mask) = 0;
    virtual bool transfer(bool release) = 0;
    virtual int setup() = 0;
    virtual int cancel() = 0;
    virtual int draw() = 0;
    virtual ~clMeshInterface() = default;
};
