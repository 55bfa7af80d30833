/*
 * Range-checked access to the light sets, which stores values and makes no OpenGL calls; a write
 * with a bad index is dropped silently.
 */
#include "draw/clLightControl.h"

clLightControl::clLightControl() {
    sm_instance = this;
}

void clLightControl::setCurrentSet(int set) {
    if (validSet(set)) {
        m_current = set;
    }
}

bool clLightControl::isLighting(int set) const {
    return validSet(set) && m_lighting[set] != 0;
}

void clLightControl::setLighting(int set, bool on) {
    if (validSet(set)) {
        m_lighting[set] = on ? 1 : 0;
    }
}

bool clLightControl::isEnable(int set, int light) const {
    return validLight(set, light) && m_enable[set][light] != 0;
}

void clLightControl::setEnable(int set, int light, bool on) {
    if (validLight(set, light)) {
        m_enable[set][light] = on ? 1 : 0;
    }
}

clLight const& clLightControl::getLight(int set, int light) const {
    // Lives until the program ends, so the reference handed out for a bad index stays valid and
    // getLight needs no failure result.
    static clLight const none;
    return validLight(set, light) ? m_light[set][light] : none;
}

void clLightControl::setLight(int set, int light, clLight const& value) {
    if (validLight(set, light)) {
        m_light[set][light] = value;
    }
}
