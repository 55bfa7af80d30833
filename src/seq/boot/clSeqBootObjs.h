#pragma once

#include "common/clFader.h"
#include "common/clMatrix44f.h"
#include "common/clSpriteFont.h"
#include "system/clFiber.h"

#include <cstdint>
#include <memory>

class clCourseLight;
class clDrawMotion;
class clDrawObject;
class clMMVIEW;

// The object warm-up: loads every model of the warm-up list one after the other and draws each from
// 75 views (five distances, three orbits of five views), playing its motion through at each view
// where it has one, so that models, their textures and the shader variants they need are loaded
// and built. The pass stays behind a black mask; only the model's file name and a progress count
// show. Nothing in the flow starts it: it runs through the standard fiber entry (a developer's
// entry, tests). Main thread (one fiber).
class clSeqBootObjs : public clFiber {
public:
    static constexpr int FONT_TYPE = 6;
    static constexpr int TEXT_ANCHOR = 4;
    static constexpr float VIEW_FOV = 53.08f;
    static constexpr float VIEW_NEAR = 1.0f;
    static constexpr float VIEW_FAR = 1000000.0f;

    clSeqBootObjs();
    ~clSeqBootObjs() override;

    void Run(void* argument);
    // The end of a displayed frame: the course light, the drawable with its motion, the effects.
    void Yield();
    void Draw() override;

    int GetObjectIndex() const { return m_index; }
    int GetViewCount() const { return m_views; }
    clDrawObject const* GetDrawObject() const { return m_object.get(); }
    clDrawMotion const* GetMotion() const { return m_motion.get(); }
    clMatrix44f const& GetViewMatrix() const { return m_view_matrix; }
    clSpriteFont const& GetObjectFont() const { return m_object_line; }
    clSpriteFont const& GetProgressFont() const { return m_progress_line; }

    // The row the pass starts at (tests run the last rows only); 0 in the game.
    static inline int sm_first_row = 0;

private:
    void SetupLights() const;
    void SetupEffects() const;
    void LoadObject();
    void DrawObject();
    void ShowView(int orbit, int k, float length);

    std::unique_ptr<clCourseLight> m_course_light;
    std::unique_ptr<clMMVIEW> m_view;
    clMatrix44f m_view_matrix = clMatrix44f::Identity();
    int m_index = 0;  // row of the list
    int m_views = 0;  // views drawn of the current row
    std::unique_ptr<clDrawObject> m_object;
    std::unique_ptr<clDrawMotion> m_motion;
    clFader m_fader;
    clSpriteFont m_object_line;
    clSpriteFont m_progress_line;
    bool m_owns_lights = false;   // the light control was made here
    bool m_owns_effects = false;  // the effect manager was made here
};
