#pragma once

#include "common/clVector3f.h"

// The sun's lens flare: its direction and whether it may show. It draws nothing yet.
class clLensFlare {
public:
    clLensFlare() = default;
    ~clLensFlare() = default;
    clLensFlare(clLensFlare const&) = delete;
    clLensFlare& operator=(clLensFlare const&) = delete;

    void SetSunVector(clVector3f const& v) { m_sun = v; }
    void SetEnable(bool on) { m_enable = on; }
    void Update() {}
    // The sun's visibility query, with the scene still bound.
    void Check() {}
    void Draw(int) {}

    bool IsEnable() const { return m_enable; }
    clVector3f const& GetSunVector() const { return m_sun; }

private:
    clVector3f m_sun{0.0f, 0.0f, 1.0f};
    bool m_enable = true;
};
