#pragma once

#include "common/clMatrix44f.h"
#include "common/teSingleton.h"

// The race's shadow manager, present only while a scene draws shadows. Material setup asks it
// for the shadow-map binding of shadow-receiving materials.
class clShadowManager : public teSingleton<clShadowManager> {
public:
    clShadowManager() { sm_instance = this; }
    ~clShadowManager() = default;
    clShadowManager(clShadowManager const&) = delete;
    clShadowManager& operator=(clShadowManager const&) = delete;

    // The shadow texture (0: none is bound) and the texture and light matrices (the identity):
    // each written only through a pointer that is not null.
    void GetBindData(int* texture, clMatrix44f* textureMatrix, clMatrix44f* lightMatrix) const {
        if (texture != nullptr) {
            *texture = 0;
        }
        if (textureMatrix != nullptr) {
            *textureMatrix = clMatrix44f::Identity();
        }
        if (lightMatrix != nullptr) {
            *lightMatrix = clMatrix44f::Identity();
        }
    }
};
