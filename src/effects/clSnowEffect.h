#pragma once

#include "common/clVector3f.h"

// The New York snow's switches. It spawns no flake and draws nothing yet.
class clSnowEffect {
public:
    void Update() {}
    bool SetSnow(clVector3f, int) { return false; }
    void Draw() {}
    void SetEnable(bool on) { m_enable = on; }
    void SetAddSnow(bool on) { m_addSnow = on; }
    bool IsEnable() const { return m_enable; }
    bool IsAddSnow() const { return m_addSnow; }

private:
    bool m_enable = false;
    bool m_addSnow = false;
};
