#pragma once

#include "common/clVector3f.h"
#include "draw/DrawPolygon.h"
#include "draw/clDrawPolygonFixed.h"
#include "effects/clFlarePolygon.h"

#include <array>
#include <cstdint>
#include <memory>

class clOcclusionQuery;

// The sun's lens flare over the finished frame: eight additive sprites along the line from the
// sun's screen position through a fixed flare centre. Whether scenery hides the sun is counted by
// an occlusion query on a point drawn at the sun while the scene is still bound (Check); Draw,
// after the composite, reads the result once it has arrived and draws nothing while the last
// result was 0.
class clLensFlare {
public:
    static constexpr int SPRITE_COUNT = 8;
    static constexpr int TEXTURE_COUNT = 3;
    // The sun lies this far out along its direction.
    static constexpr float SUN_DISTANCE = 75000.0f;

    // The textures and sprites of the flare.
    class clObject {
    public:
        clObject();
        ~clObject();
        clObject(clObject const&) = delete;
        clObject& operator=(clObject const&) = delete;

        std::int32_t GetTextureEntry(int i) const { return m_entries[static_cast<std::size_t>(i)]; }
        clFlarePolygon& GetSprite(int i) { return m_sprites[static_cast<std::size_t>(i)]; }
        clFlarePolygon const& GetSprite(int i) const { return m_sprites[static_cast<std::size_t>(i)]; }

    private:
        std::array<std::int32_t, TEXTURE_COUNT> m_entries{{-1, -1, -1}};
        std::unique_ptr<clFlarePolygon[]> m_sprites;
    };

    clLensFlare();
    ~clLensFlare();
    clLensFlare(clLensFlare const&) = delete;
    clLensFlare& operator=(clLensFlare const&) = delete;

    void SetSunVector(clVector3f const& v);
    void SetEnable(bool on) { m_enabled = on; }
    void Update() {}
    // The sun's visibility query, with the scene still bound and its matrices current.
    void Check();
    // The flare over the current target; the argument is not read.
    void Draw(int depthTexture);

    // The render-pixel point the sprites line up with: (W / 2, H / 2 + H / 10).
    static void FlareCentre(int width, int height, int* x, int* y);
    // The sun's window position (y down from the top) under the current matrices and the render
    // size; false when it cannot be projected, lies behind the camera or too far off screen.
    bool ProjectSun(int* x, int* y) const;

    bool IsEnable() const { return m_enabled; }
    bool IsVisible() const { return m_visible; }
    clVector3f const& GetSunVector() const { return m_sun; }
    clObject const& GetObject() const { return *m_object; }
    clOcclusionQuery const& GetQuery() const { return *m_query; }

private:
    bool DecideVisible();
    void DrawSprites();

    bool m_enabled = true;
    bool m_visible = true;
    clVector3f m_sun{0.0f, 1.0f, 0.0f};
    std::unique_ptr<clObject> m_object;
    std::unique_ptr<clOcclusionQuery> m_query;
    clDrawPolygonFixed<1, DrawPolygon::stVertex3D> m_sunPoint;
};
