#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"
#include "effects/clCarLightDrawHandle.h"
#include "effects/clOtherCarLightDraw.h"
#include "effects/clOtherCarLightDrawHandle.h"

#include <array>
#include <memory>

class clCarEffectData;
class clCarLightDrawObject;
class clDrawPrimitives;

// The parts of the race's car lighting that are not part of a car's own light model: the head
// lights' fog cones, the spots they throw on the road and their flares towards the camera, and
// the tail-light trails with their glows. It keeps 8 slots for the race's cars (driven by each
// car's lights) and 30 for the traffic (head-light flares only). The effect manager owns it;
// handles reach it through the effect manager and do nothing outside a race.
class clCarLightDrawManager {
public:
    static constexpr int CAR_SLOTS = 8;
    static constexpr int OTHER_CAR_SLOTS = 30;
    static constexpr char const* FOG_MODEL_PATH = "data/model/effect/light/ef_light_fog.bin";
    static constexpr char const* GLOW_MODEL_PATH = "data/model/effect/light/ef_taillight01.bin";
    static constexpr char const* TRAIL_TEXTURE_PATH = "data/model/effect/light/car_taillight2.dds";
    static constexpr char const* FLARE_TEXTURE_PATH[2] = {"data/model/effect/light/ef_headlight01.dds",
                                                          "data/model/effect/light/ef_headlight02.dds"};
    // A head light flares once it faces the camera's axis at least this much.
    static constexpr float FLARE_FACING = 0.3f;
    static constexpr float FLARE_HALF_SIZE = 8.0f;

    // dayFlag: the course is driven by day; kept, nothing draws differently for it.
    explicit clCarLightDrawManager(bool dayFlag = true);
    ~clCarLightDrawManager();
    clCarLightDrawManager(clCarLightDrawManager const&) = delete;
    clCarLightDrawManager& operator=(clCarLightDrawManager const&) = delete;

    // The lowest free car slot with a new light object; the empty handle when all 8 are taken.
    clCarLightDrawHandle CreateCarLight(clCarEffectData const& data);
    // Frees the handle's slot when the handle is live (a stale handle frees nothing).
    void ReleaseCarLight(clCarLightDrawHandle* handle);
    bool IsLive(clCarLightDrawHandle const& handle) const;
    // Takes the first free slot with a new light object (matrices identity, nodes off, drawn);
    // with every slot in use, the empty handle {null, -1}.
    clOtherCarLightDrawHandle CreateOtherCarLight();
    // Frees the handle's light object when the handle is live (its slot 0..29 still holds it).
    void ReleaseOtherCarLight(clOtherCarLightDrawHandle* handle);
    bool IsLive(clOtherCarLightDrawHandle const& handle) const;
    clOtherCarLightDraw const* GetOtherCarLight(int slot) const;
    clCarLightDrawObject* GetCarLight(int slot) const;

    // Ages the tail-light trails.
    void Update();
    void DrawFirst() const {}
    void Draw() { DrawSecond(); }
    // Fog cones, light spots and flares.
    void DrawSecond();
    // Tail-light trails and glows; nothing during the countdown.
    void DrawTailLight();

    bool GetDayFlag() const { return m_dayFlag; }

    // A flare of a light whose axis meets the camera's at dot product d: false below the facing
    // limit; else its half-size and intensity (0 at the limit, 8 and 1 facing straight on).
    static bool FlareOf(float d, float* halfSize, float* intensity);
    // The node of a side (0..4 left, 5..9 right) whose spot is drawn: the first that is on; -1.
    static int SpotNode(std::array<bool, 10> const& nodes, bool left);

private:
    void DrawFogCones();
    void DrawSpots();
    void DrawFlares();
    void DrawFlare(clMatrix44f const& node, clVector3f const& cameraAxis, clVector3f const& cameraUp,
                   clVector3f const& cameraPosition);

    bool m_dayFlag = true;
    std::unique_ptr<clDrawPrimitives> m_fogModel;
    std::unique_ptr<clDrawPrimitives> m_glowModel;
    std::array<int, 2> m_flareTexture{-1, -1};
    int m_trailTexture = -1;
    std::array<std::unique_ptr<clCarLightDrawObject>, CAR_SLOTS> m_carLights;
    std::array<unsigned, CAR_SLOTS> m_carSerials{};
    std::array<std::unique_ptr<clOtherCarLightDraw>, OTHER_CAR_SLOTS> m_otherCars;
    std::array<unsigned, OTHER_CAR_SLOTS> m_serials{};  // of the hold each slot is taken by
};
