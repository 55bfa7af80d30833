#pragma once

#include "common/teSingleton.h"

#include <cstdint>

// One light of a light set: colours, position and attenuation as OpenGL takes them.
struct clLight {
    float diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

// The scene's light sets: four sets of three lights, each set with a lighting switch and each
// light with an enable flag, and the index of the set in use. Scene code creates it before it
// draws and fills and selects the sets; the draw manager reads the index when it queues a
// translucent mesh and switches sets while it draws its queue.
//
// Until the race scene's own light control is written this holds only the storage and the
// values a new light control starts with (black lights, nothing enabled, set 0).
class clLightControl : public teSingleton<clLightControl> {
public:
    static constexpr int SET_COUNT = 4;
    static constexpr int LIGHTS_PER_SET = 3;

    clLightControl();
    ~clLightControl() = default;
    clLightControl(clLightControl const&) = delete;
    clLightControl& operator=(clLightControl const&) = delete;

    int getCurrentSet() const { return m_current; }
    // Sets outside 0 to 3 are refused.
    void setCurrentSet(int set);

    // Sets and lights out of range read as off and as the default light.
    bool isLighting(int set) const;
    void setLighting(int set, bool on);
    bool isEnable(int set, int light) const;
    void setEnable(int set, int light, bool on);
    clLight const& getLight(int set, int light) const;
    void setLight(int set, int light, clLight const& value);

private:
    static bool validSet(int set) { return set >= 0 && set < SET_COUNT; }
    static bool validLight(int set, int light) { return validSet(set) && light >= 0 && light < LIGHTS_PER_SET; }

    std::int32_t m_current = 0;
    std::uint8_t m_lighting[SET_COUNT] = {};
    std::uint8_t m_enable[SET_COUNT][LIGHTS_PER_SET] = {};
    clLight m_light[SET_COUNT][LIGHTS_PER_SET];
};
