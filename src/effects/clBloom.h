#pragma once

#include "common/clMatrix44f.h"
#include "common/clShader.h"
#include "common/clVector3f.h"
#include "draw/clDrawScreen.h"
#include "effects/clMultiSampling.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>

class clDrawObject;
class clFrameBufferObject;
enum enGameCourseId : int32_t;

// The glow of the sky. It does not work from the scene's colours: the scene's depth is copied into
// a small frame buffer and the course's sky model is drawn there with a program that brightens it
// towards the sun, so only sky that the scenery does not hide is drawn. A separable Gaussian
// softens that into the result buffer, which the composite adds to the picture: scenery next to
// bright sky glows, most towards the sun.
class clBloom {
public:
    explicit clBloom(enGameCourseId course);
    ~clBloom();
    clBloom(clBloom const&) = delete;
    clBloom& operator=(clBloom const&) = delete;

    struct stParam {
        float dispersion = 6.0f;
        float skyMinRate = 1.0f;
        float skyMaxRate = 1.0f;
        float skyAttenuation = 1.0f;
        float brightRate = 1.0f;
        clVector3f skyColor{1.0f, 1.0f, 1.0f};
    };

    void SetParam(float dispersion, float skyMinRate, float skyMaxRate, float skyAttenuation, float brightRate,
                  clVector3f const& skyColor);
    void SetSunVector(clVector3f const& v);
    void Update() {}
    // One bloom pass; sceneColor is not read, sceneDepth hides the sky behind the scenery.
    void Draw(int sceneColor, int sceneDepth);
    // The sky target and the result side by side in the lower-left corner of the screen.
    void DrawDebug();

    stParam const& GetParam() const { return m_param; }
    clVector3f const& GetSunVector() const { return m_sun; }
    float const* GetWeights() const { return m_blur.GetWeights(); }
    bool HasSkyModel() const;
    // The glow that the composite adds: the result of the pass before the latest; 0 without the
    // frame-buffer manager.
    GLuint GetResultTexture();
    // The glow of the latest pass; 0 without the frame-buffer manager.
    GLuint GetLatestResultTexture();
    clFrameBufferObject* GetSkyBuffer() const { return m_sky.get(); }
    clFrameBufferObject* GetResultBuffer() const { return m_result.get(); }

    // The camera's position for the sky program: the translation of the inverse view matrix, the
    // origin for a view matrix that cannot be inverted.
    static clVector3f CameraPosition(clMatrix44f const& view);

private:
    static bool SameParam(stParam const& a, stParam const& b);
    bool SkyShows() const;
    void ClearSkyTarget();
    void DrawSky();
    void SendSkyUniforms();
    void BlurInto();
    void ClearResultOnce();

    clShader m_bloomProgram{SHADER_BLOOM};
    clShader m_firstPath{SHADER_BLOOM_FIRST_PATH};
    clShader m_firstPathDepth{SHADER_BLOOM_FIRST_PATH_DEPTH};
    clShader m_skyProgram{SHADER_BLOOM_SKYDOOM};
    clMultiSampling m_blur;
    clDrawScreen m_screen;
    std::unique_ptr<clFrameBufferObject> m_sky;     // 7: sky target with the scene's depth
    std::unique_ptr<clFrameBufferObject> m_result;  // 8: the blurred glow, two sides
    std::unique_ptr<clFrameBufferObject> m_work;    // 9: between the two blur passes
    std::unique_ptr<clDrawObject> m_skyModel;
    bool m_paramDirty = true;
    bool m_sunDirty = true;
    bool m_cleared = false;
    stParam m_param;
    clVector3f m_sun{0.0f, 0.0f, 1.0f};
};
