#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "common/teSingleton.h"
#include "effects/clShadowHandle.h"
#include "effects/emShadowType.h"

#include <array>
#include <memory>
#include <string>

// What the shadow manager keeps of one shadow.
struct stShadowObject {
    std::string name;
    clMatrix44f matrix = clMatrix44f::Identity();
    bool draw = true;
    bool polygonDraw = false;
    float polyScaleX = 1.0f;
    float polyScaleZ = 1.0f;
};

// The race's shadow manager, present only while a scene draws shadows. It keeps up to eight
// shadows with their settings and the light, view and camera it is given; no shadow is drawn yet.
// Material setup asks it for the shadow-map binding of shadow-receiving materials.
class clShadowManager : public teSingleton<clShadowManager> {
public:
    static constexpr int SLOTS = 8;
    static constexpr int LIGHTS = 2;

    clShadowManager(emShadowType type, unsigned size, bool flag);
    ~clShadowManager();
    clShadowManager(clShadowManager const&) = delete;
    clShadowManager& operator=(clShadowManager const&) = delete;

    // A new shadow in the first free slot (name may be null); the empty handle when all are used.
    clShadowHandle CreateShadow(char const* name);
    bool IsLive(clShadowHandle const& handle) const;
    // Frees every slot (the end of a race); handles still held go dead and do nothing.
    void ReleaseShadowAll();
    // Frees the slot of a live handle (an empty or stale handle changes nothing), so that a holder
    // that goes before the manager gives its slot back.
    void ReleaseShadow(clShadowHandle const& handle);
    // Shadows held now.
    int GetShadowCount() const;
    stShadowObject const* GetShadow(int slot) const;

    void Draw() const;
    void DrawSetup() const;
    // Light 0 or 1.
    void SetLightVector(int light, clVector3f const& direction);
    void SetViewPos(clVector3f const& position) { m_viewPos = position; }
    void SetCameraView(clMatrix44f const& view) { m_cameraView = view; }

    emShadowType GetType() const { return m_type; }
    unsigned GetSize() const { return m_size; }
    bool GetFlag() const { return m_flag; }
    clVector3f const& GetLightVector(int light) const { return m_lights.at(static_cast<std::size_t>(light)); }
    clVector3f const& GetViewPos() const { return m_viewPos; }
    clMatrix44f const& GetCameraView() const { return m_cameraView; }

    // The shadow texture (0: none is bound) and the texture and light matrices (the identity):
    // each written only through a pointer that is not null.
    void GetBindData(int* texture, clMatrix44f* textureMatrix, clMatrix44f* lightMatrix) const;

private:
    emShadowType m_type;
    unsigned m_size;
    bool m_flag;
    std::array<std::unique_ptr<stShadowObject>, SLOTS> m_shadows;
    std::array<clVector3f, LIGHTS> m_lights{};
    clVector3f m_viewPos;
    clMatrix44f m_cameraView = clMatrix44f::Identity();
};
