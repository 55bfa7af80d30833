#pragma once

#include "common/clVector3f.h"

// The street steam of the stages. It places no plume and draws nothing yet.
class clStageSteamer {
public:
    void Update() {}
    void Draw() {}
    void Set(clVector3f) {}
    void Start() {}
};
