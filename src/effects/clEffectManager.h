#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "common/teSingleton.h"

#include <GL/glew.h>

#include <cstdint>
#include <memory>

enum enGameCourseId : int32_t;
class clBlackMarkManager;
class clCarLightDrawManager;
class clCourseLight;
class clFrameBufferObject;
class clSmokeManager;
class clVaporManager;

// The race's effect manager, present only during a race. It owns the scene frame buffer the race
// draws into and the race's pooled effect managers, and keeps the settings the race scene hands
// it. So far the post-effect chain passes the scene picture through unchanged, fog is off and no
// particle is drawn.
//
// Material setup takes the scene's environment texture from it; 0 means none.
class clEffectManager : public teSingleton<clEffectManager> {
public:
    explicit clEffectManager(enGameCourseId course);
    ~clEffectManager();
    clEffectManager(clEffectManager const&) = delete;
    clEffectManager& operator=(clEffectManager const&) = delete;

    // The own car's course-line point and the camera's direction (kept normalised).
    void Update(int ownPoint, clVector3f const& cameraAxis);
    // Binds and clears the scene frame buffer and keeps the view matrix of this moment; without
    // one, clears the depth and stencil of the target bound now, which the scene draws into.
    void BeginScene();
    void EndScene();
    void DrawParticle();
    // Draws the scene picture over the current viewport.
    void DrawFrameBuffer();

    // The boot's and the replay's settings of the post effects. They are kept as handed over and
    // change nothing drawn until the post-effect chain takes them.
    struct stPostSettings {
        bool toneMap = true;
        bool colorControl = true;
        bool fog = false;
        float fogStart = 0.0f;
        float fogEnd = 0.0f;
        clVector3f fogColour;
        bool bloom = false;
        float bloomValues[6] = {};
        clVector3f bloomColour;
    };
    void SetToneMapParameter(bool on) { m_post.toneMap = on; }
    void SetUseColorControl(bool on) { m_post.colorControl = on; }
    void SetFogParameter(bool on, float start, float end, clVector3f const& colour);
    void SetBloomParameter(bool on, float const (&values)[6], clVector3f const& colour);
    stPostSettings const& GetPostSettings() const { return m_post; }

    void SetSunVector(clVector3f const& sun) { m_sun = sun; }
    void SetPostEffectEnable(bool enable) { m_postEffect = enable; }
    // The nitro blur amount and its second parameter.
    void SetBlurParameter(float amount, float second);
    // Whether fog is on (never, yet), its near and far distances and colour; each written when
    // not null.
    void GetFogParameter(bool* on, float* nearDistance, float* farDistance,
                         clVector3f* colour) const;
    void GetNitroBlur(float* amount) const;
    void SetSnowEnable(bool enable) { m_snow = enable; }
    void SetAddSnow(bool add) { m_addSnow = add; }

    void SetCourseLight(clCourseLight* light) { m_courseLight = light; }
    clCourseLight* GetCourseLight() const { return m_courseLight; }

    GLuint getEnvironmentTexture() const { return m_environmentTexture; }
    void setEnvironmentTexture(GLuint texture) { m_environmentTexture = texture; }
    // The depth texture of the scene frame buffer's current side, which the rival markers compare
    // against; a texture set here takes its place (0 goes back to the frame buffer's). 0 without
    // a scene frame buffer.
    GLuint getSceneDepthTexture() const;
    void setSceneDepthTexture(GLuint texture) { m_sceneDepthOverride = texture; }

    // The view matrix kept by the last BeginScene (identity before the first).
    clMatrix44f const& GetViewMatrix() const { return m_viewMatrix; }
    enGameCourseId GetCourse() const { return m_course; }
    int GetOwnPoint() const { return m_ownPoint; }
    clVector3f const& GetCameraAxis() const { return m_cameraAxis; }
    clVector3f const& GetSunVector() const { return m_sun; }
    bool IsPostEffectEnable() const { return m_postEffect; }
    bool IsSnowEnable() const { return m_snow; }
    bool IsAddSnow() const { return m_addSnow; }
    float GetBlurSecond() const { return m_blurSecond; }

    clSmokeManager& GetSmokeManager() { return *m_smoke; }
    clBlackMarkManager& GetBlackMarkManager() { return *m_blackMarks; }
    clVaporManager& GetVaporManager() { return *m_vapor; }
    clCarLightDrawManager& GetCarLightDrawManager() { return *m_carLights; }
    clCarLightDrawManager const& GetCarLightDrawManager() const { return *m_carLights; }

private:
    static void ClearBound(GLbitfield bits);
    enGameCourseId m_course;
    GLuint m_environmentTexture = 0;
    GLuint m_sceneDepthOverride = 0;  // 0: the scene frame buffer's own depth
    std::unique_ptr<clFrameBufferObject> m_scene;  // null without the frame-buffer manager
    clMatrix44f m_viewMatrix = clMatrix44f::Identity();
    int m_ownPoint = 0;
    clVector3f m_cameraAxis{0.0f, 0.0f, 1.0f};
    clVector3f m_sun{0.0f, 1.0f, 0.0f};
    bool m_postEffect = true;
    stPostSettings m_post;
    float m_nitroBlur = 0.0f;
    float m_blurSecond = 0.0f;
    bool m_snow = false;
    bool m_addSnow = false;
    clCourseLight* m_courseLight = nullptr;
    std::unique_ptr<clSmokeManager> m_smoke;
    std::unique_ptr<clBlackMarkManager> m_blackMarks;
    std::unique_ptr<clVaporManager> m_vapor;
    std::unique_ptr<clCarLightDrawManager> m_carLights;
};
