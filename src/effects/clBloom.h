#pragma once

#include "common/clVector3f.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>

class clFrameBufferObject;
enum enGameCourseId : int32_t;

// The sky glow's parameters as the effect manager sets them each frame. Its pass draws nothing
// yet; its result buffer is cleared, so a composite that adds it changes nothing.
class clBloom {
public:
    explicit clBloom(enGameCourseId course);
    ~clBloom();
    clBloom(clBloom const&) = delete;
    clBloom& operator=(clBloom const&) = delete;

    struct stParam {
        float dispersion = 0.0f;
        float skyMinRate = 0.0f;
        float skyMaxRate = 0.0f;
        float skyAttenuation = 0.0f;
        float brightRate = 0.0f;
        clVector3f skyColor;
    };

    void SetParam(float dispersion, float skyMinRate, float skyMaxRate, float skyAttenuation, float brightRate,
                  clVector3f const& skyColor);
    void SetSunVector(clVector3f const& v);
    void Update() {}
    void Draw(int sceneColor, int sceneDepth);

    stParam const& GetParam() const { return m_param; }
    clVector3f const& GetSunVector() const { return m_sun; }
    // The glow that the composite adds; 0 without the frame-buffer manager.
    GLuint GetResultTexture();

private:
    std::unique_ptr<clFrameBufferObject> m_result;
    bool m_cleared = false;
    stParam m_param;
    clVector3f m_sun{0.0f, 0.0f, 1.0f};
};
