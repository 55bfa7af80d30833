#pragma once

#include "common/clMatrix44f.h"
#include "common/clShader.h"
#include "common/clVector3f.h"
#include "common/teSingleton.h"
#include "draw/DrawMath.h"
#include "effects/stEffectParam.h"

#include <GL/glew.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

enum enGameCourseId : int32_t;
class clBlackMarkManager;
class clBloom;
class clBlur;
class clBufferCopy;
class clCarLightDrawManager;
class clCourseLight;
class clDestroyEffectManager;
class clDrawScreen;
class clFrameBufferObject;
class clLeavesManager;
class clLensFlare;
class clNitroFireManager;
class clReductionBuffer;
class clShaderObject;
class clSmokeManager;
class clSnowEffect;
class clSparkManager;
class clStageSteamer;
class clToneMapping;
class clVaporManager;

// The effect hub of one 3-D scene (race, boot run, boot objects, attract replay). The scene is
// drawn into its scene frame buffer; the particles are laid over it, partly through the reduced
// buffer; then one composite program, chosen by which of bloom, tone mapping and nitro blur are
// active, puts it through the post frame buffer onto the screen with the course's gamma and
// contrast (on a software renderer straight onto the screen: see SetCompositeOntoTarget). It
// owns every pooled effect manager of the scene.
//
// The constructor publishes the instance before it builds its members, so that they already find
// it; should one of them fail, the pointer is cleared again. The destructor leaves the pointer
// to the owner, which clears it right after deleting the manager and builds a new one only while
// it is null.
class clEffectManager : public teSingleton<clEffectManager> {
public:
    static constexpr int COMPOSITE_COUNT = 8;

    explicit clEffectManager(enGameCourseId course);
    ~clEffectManager();
    clEffectManager(clEffectManager const&) = delete;
    clEffectManager& operator=(clEffectManager const&) = delete;

    // One frame: the tone zones of the course-line point, the bloom parameters for the camera's
    // direction, then every member's update.
    void Update(int linePoint, clVector3f const& viewDirection);
    void UpdateLineData(int linePoint);
    void UpdateBloom(clVector3f const& viewDirection);

    // Binds and clears the scene frame buffer; without a complete one, clears the depth and
    // stencil of the target bound now, which the scene then draws into.
    void BeginScene();
    void DrawParticle();
    // At the scene's set-up, outside any frame: draws the particle passes that a race first needs
    // only when its first puff appears (each smoke layer, the reduced buffer's blur and its
    // lay-over onto the scene) once, with nothing to show. A software renderer such as Mesa's
    // llvmpipe builds the machine code for each program and state at its first draw, on the
    // drawing thread; done here, that work is no longer a frame of the race several times longer
    // than the others. Leaves every picture as it was: the puffs have no area, so the blurred
    // alpha stays 0 and the lay-over's alpha test writes no pixel of the scene.
    void PrepareParticlePasses();
    void EndScene();
    void DrawFrameBuffer();

    void SetSunVector(clVector3f const& v);
    void SetColorControl(float gamma, float contrast);
    void SetUseColorControl(bool on);
    void SetFogParameter(bool enable, float nearDistance, float farDistance, clVector3f const& color);
    void SetBloomParameter(bool enable, float dispersionRev, float dispersionSun, float skyMinRate, float skyMaxRate,
                           float skyAttenuation, float brightRate, clVector3f const& skyColor);
    void SetToneMapParameter(bool on) { m_param.toneMapEnable = on; }
    void SetPostEffectEnable(bool on) { m_postEffectEnable = on; }
    // Whether the composite draws straight onto the current render target, stretched over its
    // viewport, rather than into the post frame buffer that is then copied there. Both show the
    // same picture (to rounding where the render size differs from the target's); the copy costs
    // a whole window of fragments a frame, which a software renderer such as Mesa's llvmpipe
    // shades on the CPU, so the manager composites straight onto the target there and through
    // the post frame buffer on a graphics card.
    void SetCompositeOntoTarget(bool on) { m_compositeOntoTarget = on; }
    bool IsCompositeOntoTarget() const { return m_compositeOntoTarget; }
    void SetNitroBlur(float amount);
    void SetBlurParameter(float amount, float size);
    void FinishBlur(bool fade);
    void SetSnowEnable(bool on);
    void SetAddSnow(bool on);

    // Each output is skipped when null.
    void GetColorControl(bool* enable, float* gamma, float* contrast) const;
    void GetFogParameter(bool* enable, float* nearDistance, float* farDistance, clVector3f* color) const;
    void GetBloomParameter(bool* enable, float* dispersion, float* dispersionRev, float* dispersionSun,
                           float* skyMinRate, float* skyMaxRate, float* skyAttenuation, float* brightRate,
                           clVector3f* skyColor) const;
    void GetToneMapParameter(bool* enable, float* rate) const;
    void GetNitroBlur(float* amount) const;

    // Writes the switches and values back into the course's effect file; false when there is
    // none or it could not be replaced.
    bool SaveParam() const;

    void SetCourseLight(clCourseLight* light) { m_courseLight = light; }
    clCourseLight* GetCourseLight() const { return m_courseLight; }
    // The view matrix taken at the start of the last DrawFrameBuffer (identity before).
    clMatrix44f const& GetViewMatrix() const { return m_viewMatrix; }
    // What DrawFrameBuffer captures; for the stage effects' tests, which place the camera directly.
    void SetViewMatrix(clMatrix44f const& view) { m_viewMatrix = view; }

    // The depth texture of the scene frame buffer's current side, which the rival markers compare
    // against; a texture set here takes its place (0 goes back to the frame buffer's). 0 without
    // a scene frame buffer.
    GLuint getSceneDepthTexture() const;
    void setSceneDepthTexture(GLuint texture) { m_sceneDepthOverride = texture; }
    // The reduced particle picture that reflections show; 0 without the frame buffers.
    GLuint getEnvironmentTexture() const;

    int GetCourse() const { return m_course; }
    int GetFrameCounter() const { return m_frameCounter; }
    int GetLinePoint() const { return m_linePoint; }
    int GetPreviousLinePoint() const { return m_previousLinePoint; }
    int GetToneZone() const { return m_toneZone; }
    float GetZoneBloom() const { return m_zoneBloom; }
    float GetDispersion() const { return m_dispersion; }
    clVector3f const& GetSunVector() const { return m_sunVector; }
    bool IsPostEffectEnable() const { return m_postEffectEnable; }
    int GetCompositeKey() const { return m_compositeKey; }
    std::vector<stToneMapData> const& GetToneMapData() const { return m_param.toneMapData; }

    // The composite key of a frame and the program and texture units it takes.
    static int CompositeKey(bool bloom, bool tone, bool blur) { return (bloom ? 4 : 0) | (tone ? 2 : 0) | (blur ? 1 : 0); }
    static emShaderID CompositeShader(int key);

    clToneMapping& GetToneMapping() { return *m_toneMapping; }
    clBlur& GetBlur() { return *m_blur; }
    clBloom& GetBloom() { return *m_bloom; }
    clFrameBufferObject* GetSceneBuffer() const { return m_scene.get(); }
    clFrameBufferObject* GetPostBuffer() const { return m_post.get(); }
    clReductionBuffer& GetReductionBuffer() { return *m_reduction; }
    clLensFlare& GetLensFlare() { return *m_lensFlare; }
    clSmokeManager& GetSmokeManager() { return *m_smoke; }
    clSparkManager& GetSparkManager() { return *m_sparks; }
    clBlackMarkManager& GetBlackMarkManager() { return *m_blackMarks; }
    clCarLightDrawManager& GetCarLightDrawManager() { return *m_carLights; }
    clCarLightDrawManager const& GetCarLightDrawManager() const { return *m_carLights; }
    clNitroFireManager& GetNitroFireManager() { return *m_nitroFire; }
    clDestroyEffectManager& GetDestroyEffectManager() { return *m_destroy; }
    clSnowEffect& GetSnowEffect() { return *m_snow; }
    clSnowEffect const& GetSnowEffect() const { return *m_snow; }
    clVaporManager& GetVaporManager() { return *m_vapor; }
    clStageSteamer& GetStageSteamer() { return *m_steam; }
    clLeavesManager& GetLeavesManager() { return *m_leaves; }

    // Asked with a member's name ("lensflare", "reduction", "sparks", ...) before that member
    // draws; false leaves the draw out while the member's update still runs, so that a test can
    // draw one frame with and without one effect. Null in the game.
    static inline bool (*sm_drawFilter)(char const* member) = nullptr;

private:
    static bool Draws(char const* member) { return sm_drawFilter == nullptr || sm_drawFilter(member); }
    static void ClearBound(GLbitfield bits);
    void ReadCourseFile();
    void SetupComposites() const;
    void SetupComposite(clShader const& program, int key) const;
    // The program of a composite key; with unitGamma its variant built without the exponent,
    // made at its first use (the full program should it not build).
    clShader CompositeProgram(int key, bool unitGamma);
    // The exponent the composite raises the colour to: 1 / gamma with colour control, else 1.
    float ColorExponent() const;
    void UpdateMembers(int linePoint, clVector3f const& viewDirection);
    // Which pass runs this frame: the blur on even frames while it is active, else the glow. On
    // the first frame drawn after frames that were not, the blur forgets its streaks and one pass,
    // the glow's when it is on, else the blur's, is made from this frame's own scene and laid at once.
    void RunEffectPass(bool bloom, bool blur);
    void RunPassAfterGap(bool bloom, bool blur);
    void DrawComposite(clShader const& program, bool changed, bool bloom, bool tone, bool blur);
    void SendToneUniforms(clShader const& program, bool changed);
    void SendColorControl(clShader const& program, bool changed);
    void BindCompositeTextures(bool bloom, bool blur);
    void DrawLensFlare();
    void DrawReducedSmoke(nsDrawMath::stScreenArea& drawn);

    std::unique_ptr<clToneMapping> m_toneMapping;
    std::unique_ptr<clBlur> m_blur;
    std::unique_ptr<clBloom> m_bloom;
    std::unique_ptr<clFrameBufferObject> m_scene;  // null without the frame-buffer manager
    std::unique_ptr<clFrameBufferObject> m_post;
    std::vector<clShader> m_composites;
    // By composite key: the program without the gamma exponent, for the usual gamma of 1 (a
    // software renderer spends a good part of the composite on the exponent); null until used.
    std::array<std::unique_ptr<clShaderObject>, COMPOSITE_COUNT> m_unitGammaComposites;
    std::unique_ptr<clBufferCopy> m_bufferCopy;
    std::unique_ptr<clDrawScreen> m_screen;
    std::unique_ptr<clReductionBuffer> m_reduction;
    std::unique_ptr<clLensFlare> m_lensFlare;
    std::unique_ptr<clSmokeManager> m_smoke;
    std::unique_ptr<clSparkManager> m_sparks;
    std::unique_ptr<clBlackMarkManager> m_blackMarks;
    std::unique_ptr<clCarLightDrawManager> m_carLights;
    std::unique_ptr<clNitroFireManager> m_nitroFire;
    std::unique_ptr<clDestroyEffectManager> m_destroy;
    std::unique_ptr<clSnowEffect> m_snow;
    std::unique_ptr<clVaporManager> m_vapor;
    std::unique_ptr<clStageSteamer> m_steam;
    std::unique_ptr<clLeavesManager> m_leaves;

    clMatrix44f m_viewMatrix = clMatrix44f::Identity();
    std::int32_t m_frameCounter = 0;
    // The frame counter at the latest composite; none before the first one.
    std::optional<std::int32_t> m_drawnFrame;
    // Whether the composite lays the glow's or the blur's latest picture rather than the one
    // before it: from a pass made after a gap until that effect's next pass.
    bool m_layLatestGlow = false;
    bool m_layLatestBlur = false;
    std::int32_t m_linePoint = -1;
    std::int32_t m_previousLinePoint = -1;
    std::int32_t m_course = 0;
    bool m_postEffectEnable = true;
    bool m_compositeOntoTarget = false;  // set at construction from the renderer in use
    stEffectParam m_param;  // the course file's values: colour control, fog, bloom, tone zones
    float m_dispersion = 6.0f;
    std::int32_t m_toneZone = -1;
    float m_zoneBloom = 0.0f;
    clVector3f m_sunVector{0.0f, 0.0f, 1.0f};
    std::int32_t m_compositeKey = -1;
    bool m_compositeUnitGamma = false;  // whether the last composite took the program without the exponent
    clCourseLight* m_courseLight = nullptr;
    bool m_colorControlDirty = true;
    float m_lastToneRate = -1.0f;
    float m_lastToneAverage = -1.0f;
    GLuint m_sceneDepthOverride = 0;  // 0: the scene frame buffer's own depth
};
