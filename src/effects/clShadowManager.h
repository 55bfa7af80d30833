#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "common/teSingleton.h"
#include "draw/DrawPolygon.h"
#include "draw/clDrawPolygonFixed.h"
#include "effects/clShadow.h"
#include "effects/clShadowHandle.h"
#include "effects/emShadowType.h"

#include <array>
#include <memory>
#include <vector>

// The car shadows of a race or of a menu that shows cars: up to eight, each a textured polygon
// laid on the ground under its car and stretched away from the light, or a stencil volume of the
// stencil shadow object when one exists and the car asks for it. The scene that makes the manager
// deletes it with destroyInstance(). Material setup asks it for the shadow-map binding of
// shadow-receiving materials. Main thread only.
class clShadowManager : public teSingleton<clShadowManager> {
public:
    static constexpr int SLOTS = 8;
    static constexpr char const* TEXTURE_PATH = "data/model/shadow/shadow_car00.dds";
    static constexpr int POLYGON_VERTICES = 54;
    // Shadows nearer the camera than this (horizontally) are drawn without the depth test, so
    // that the road under the camera's own car never cuts into its shadow.
    static constexpr float DEPTH_TEST_DISTANCE = 200.0f;

    using Polygon = clDrawPolygonFixed<POLYGON_VERTICES, DrawPolygon::stVertex3D>;

    // The three arguments select nothing: every caller asks for the same ground polygons.
    clShadowManager(emShadowType type, unsigned size, bool flag);
    ~clShadowManager();
    clShadowManager(clShadowManager const&) = delete;
    clShadowManager& operator=(clShadowManager const&) = delete;

    // A new shadow in the lowest free slot (the name is not used); the empty handle when all are
    // used.
    clShadowHandle CreateShadow(char const* name);
    bool IsLive(clShadowHandle const& handle) const;
    // Frees every slot (the end of a race); handles still held go dead and do nothing.
    void ReleaseShadowAll();
    // Frees the slot of a live handle (an empty or stale handle changes nothing), so that a holder
    // that goes before the manager gives its slot back.
    void ReleaseShadow(clShadowHandle const& handle);
    int GetShadowCount() const;
    clShadow const* GetShadow(int slot) const;

    // The polygon shadows, then the stencil shadows when any slot has one and the stencil shadow
    // object exists.
    void Draw();
    // The stencil shadows alone.
    void DrawStencilShadow();
    // The direction towards the light; the index is not used.
    void SetLightVector(int light, clVector3f const& direction);
    clVector3f const& GetLightVector() const { return m_light; }

    // Hooks of shadow-map drawing, which these shadows do not use.
    void DrawSetup() const {}
    void SetViewPos(clVector3f const& /*position*/) {}
    void SetCameraView(clMatrix44f const& /*view*/) {}
    void SetupNormalShadowMap(clVector3f const& /*position*/) {}
    void SetupPerspectiveShadowMap(float /*range*/, clMatrix44f const& /*view*/) {}

    // The shadow texture (0: none is bound) and the texture and light matrices (the identity):
    // each written only through a pointer that is not null.
    void GetBindData(int* texture, clMatrix44f* textureMatrix, clMatrix44f* lightMatrix) const;

    // Makes slot's shadow a stencil shadow (true) or stops it being one. Needs the stencil shadow
    // object and a volume from it: a volume parked by a released shadow first, else a new one;
    // without either the shadow stays as it is.
    void SetStencilDraw(int slot, bool draw);

    // The ground the polygon shadows follow: the race's hit layer unless a test gives its own.
    void SetGroundQuery(clShadow::GroundQuery query) { m_ground = std::move(query); }
    // The polygon as the last drawn shadow left it.
    Polygon const& GetPolygon() const { return m_polygon; }
    // Stencil volumes given back by released shadows, waiting for the next stencil shadow.
    std::vector<int> const& GetParkedStencilSlots() const { return m_parked; }
    // Where a parked volume is put: collapsed and far below any course.
    static clMatrix44f ParkedPosture();

private:
    void DrawPolygonShadows();
    void DrawPolygonShadow(clShadow& shadow, clVector3f const& camera);
    void Release(std::size_t slot);

    std::array<std::unique_ptr<clShadow>, SLOTS> m_shadows;
    std::array<unsigned, SLOTS> m_generations{};
    clVector3f m_light{0.0f, 1.0f, 0.0f};
    int m_textureEntry = -1;
    Polygon m_polygon;
    std::vector<int> m_parked;
    clShadow::GroundQuery m_ground;
};
