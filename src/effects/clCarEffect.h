#pragma once

#include "common/clMatrix44f.h"
#include "effects/clCarDispInterface.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>
#include <memory>

class clCarAfterFire;
class clCarBlackMark;
class clCarConstructParam;
class clCarFallenLeaves;
class clCarLight;
class clCarNitroFire;
class clCarSmoke;
class clCarSpark;
class clCarVapor;
class clStartSmoke;

// The visual effects of one displayed car: lights, tyre smoke, sparks, tyre marks, exhaust and
// nitro flames, vapour trails, kicked-up leaves and start smoke. It owns the parts, hands them the
// same per-frame record, finds the ground under each tyre and how far the car is under cover, and
// orders their updates and draws; the parts that pool their particles draw through the effect
// manager. Main thread only.
class clCarEffect {
public:
    // One car's per-frame effect input, copied whole.
    struct stUpdateParam {
        clMatrix44f matrix = clMatrix44f::Identity();  // the body's world matrix, row vectors
        SInfoCarEffect effectInfo;                      // the race engine's effect record
        uint32_t groundAttribute[4] = {};               // under each tyre, emTireID order
        float coverRate = 0.0f;                         // 0 in the open .. 1 under cover
        uint8_t flags = 0;                              // FLAG_ bits
    };
    static constexpr uint8_t FLAG_HIDDEN = 0x01;
    static constexpr uint8_t FLAG_BRAKE_LAMP = 0x02;
    static constexpr uint8_t FLAG_LAMP2 = 0x04;
    static constexpr uint8_t FLAG_HEADLIGHT = 0x08;
    static constexpr uint8_t FLAG_HEADLIGHT2 = 0x10;  // the tail-light trails

    // Ground attribute codes under the tyres.
    static constexpr uint32_t GROUND_SNOW = 2;
    static constexpr uint32_t GROUND_LEAVES = 64;
    static constexpr int SAN_FRANCISCO = 3;

    clCarEffect(clCarConstructParam const& param, clCarDispInterface const* display, bool ownCar);
    ~clCarEffect();
    clCarEffect(clCarEffect const&) = delete;
    clCarEffect& operator=(clCarEffect const&) = delete;

    // Takes the record and raises the car's origin along its up axis to the body height.
    void SetupParam(stUpdateParam const& param);
    void Update();
    void Draw();
    void DrawFirst();
    void DrawSecond();
    // What the last Update found under the tyre; 0 before any ground was found.
    uint32_t GetGroundAttribute(clCarDispInterface::emTireID tire) const;
    // 0 in the open to 1 under a structure's drop shadow, 0.25 a frame either way.
    float GetCoverRate() const { return m_coverRate; }

    stUpdateParam const& GetUpdateParam() const { return m_param; }
    bool IsOwnCar() const { return m_ownCar; }
    clCarSmoke& GetSmoke() const { return *m_smoke; }
    clStartSmoke& GetStartSmoke() const { return *m_startSmoke; }

private:
    void FindGround();
    void UpdateCover();

    std::unique_ptr<clCarLight> m_light;
    std::unique_ptr<clCarSmoke> m_smoke;
    std::unique_ptr<clCarSpark> m_spark;
    std::unique_ptr<clCarBlackMark> m_blackMark;
    std::unique_ptr<clCarAfterFire> m_afterFire;
    std::unique_ptr<clCarNitroFire> m_nitroFire;
    std::unique_ptr<clCarVapor> m_vapor;
    std::unique_ptr<clCarFallenLeaves> m_leaves;
    std::unique_ptr<clStartSmoke> m_startSmoke;
    stUpdateParam m_param;
    float m_bodyHeight = 0.0f;
    float m_coverRate = 0.0f;
    uint32_t m_groundAttribute[4] = {};
    bool m_ownCar = false;
};
