#pragma once

#include "common/clMatrix44f.h"
#include "effects/clCarDispInterface.h"
#include "game/car_interface/carSeqStatus.h"

#include <cstdint>

class clCarConstructParam;

// The particle effects of one car (smoke, sparks, nitro flames, lamps). Until the particle effects
// are built this keeps the last update record and draws nothing; the car is always in the open and
// on plain ground. Main thread only.
class clCarEffect {
public:
    // The per-frame record a car object hands over.
    struct stUpdateParam {
        clMatrix44f matrix;        // the car's world matrix
        SInfoCarEffect effect;     // a copy of the race engine's effect record
        int32_t ground[4] = {};    // ground attribute under each tyre, by emTireID
        int32_t zero = 0;
        uint8_t flags = 0;         // FLAG_ bits
    };
    static constexpr uint8_t FLAG_HIDDEN = 0x01;
    static constexpr uint8_t FLAG_BRAKE_LAMP = 0x02;
    static constexpr uint8_t FLAG_LAMP2 = 0x04;
    static constexpr uint8_t FLAG_HEADLIGHT = 0x08;
    static constexpr uint8_t FLAG_HEADLIGHT2 = 0x10;

    clCarEffect(clCarConstructParam const& param, clCarDispInterface const* display, bool ownCar);
    ~clCarEffect() = default;
    clCarEffect(clCarEffect const&) = delete;
    clCarEffect& operator=(clCarEffect const&) = delete;

    void Update() {}
    void Draw() {}
    void DrawFirst() {}
    void DrawSecond() {}
    void SetupParam(stUpdateParam const& param) { m_param = param; }
    int GetGroundAttribute(clCarDispInterface::emTireID /*tire*/) const { return 0; }
    // 0 in the open to 1 in a structure's drop shadow.
    float GetShadowRate() const { return m_shadow_rate; }
    // Places the car in or out of a drop shadow until the effects find shadows themselves (tests
    // of the shadow lighting).
    void SetShadowRate(float rate) { m_shadow_rate = rate; }

    stUpdateParam const& GetUpdateParam() const { return m_param; }
    bool IsOwnCar() const { return m_own_car; }

private:
    stUpdateParam m_param;
    bool m_own_car = false;
    float m_shadow_rate = 0.0f;  // 0-1
};
