#pragma once

#include "common/teSingleton.h"

#include <GL/glew.h>

// The race's effect manager, present only during a race. Material setup takes the scene's
// environment texture from it: the colour texture its scene buffer currently holds.
//
// Until the effect managers are written this holds only that texture, which the race scene
// (or a test) hands it; 0 means none.
class clEffectManager : public teSingleton<clEffectManager> {
public:
    clEffectManager() { sm_instance = this; }
    ~clEffectManager() = default;
    clEffectManager(clEffectManager const&) = delete;
    clEffectManager& operator=(clEffectManager const&) = delete;

    GLuint getEnvironmentTexture() const { return m_environmentTexture; }
    void setEnvironmentTexture(GLuint texture) { m_environmentTexture = texture; }

private:
    GLuint m_environmentTexture = 0;
};
