#pragma once

#include "common/teSingleton.h"

class clCourseLight;

// The breakable roadside objects. Start-up prepares the manager once (Initialize); each race makes
// its own instance, which the race scene lights, updates and draws every frame. No object is
// placed along the courses yet, so an instance holds none.
class clBOManager : public teSingleton<clBOManager> {
public:
    static void Initialize() { sm_initialized = true; }
    static bool isInitialized() { return sm_initialized; }

    clBOManager();
    ~clBOManager();
    clBOManager(clBOManager const&) = delete;
    clBOManager& operator=(clBOManager const&) = delete;

    // Once after construction, with the race's course light.
    void setupStageLight(clCourseLight const& light);
    void Update();
    void Draw(clCourseLight const* light);

    clCourseLight const* getStageLight() const { return m_light; }

private:
    static inline bool sm_initialized = false;
    clCourseLight const* m_light = nullptr;
};
