#pragma once

#include "draw/enCourseId.h"

#include <memory>

class clDrawMotion;
class clDrawObject;

// One animated model of the scenery: a drawable with its motion, played forward one step at a
// time; a looped model jumps back to the motion's start once it has reached the end.
class clAnimModel {
public:
    // frame: the motion's first frame (clamped by the motion).
    clAnimModel(char const* model, char const* motion, bool loop, bool animated, bool objectFlag,
                bool environmentFlag, enCourseId course, float frame);
    ~clAnimModel();
    clAnimModel(clAnimModel const&) = delete;
    clAnimModel& operator=(clAnimModel const&) = delete;

    // Plays one step forward (wrapping when looped) and applies the motion.
    void Play();
    // Sets the motion on the drawable, recomputes the node matrices and animates the materials.
    void Apply();
    bool IsEnd() const;
    void Draw();

    bool IsLoop() const { return m_loop; }
    clDrawObject& GetObject() { return *m_object; }
    clDrawMotion& GetMotion() { return *m_motion; }
    clDrawMotion const& GetMotion() const { return *m_motion; }

private:
    bool m_loop;
    std::unique_ptr<clDrawObject> m_object;
    std::unique_ptr<clDrawMotion> m_motion;
};

// Motion helpers the scenery shares: a motion is at its end when its current frame is at or
// beyond its end frame.
bool IsMotionEnd(clDrawMotion const& motion);
// Sets the motion on the object, recomputes the node matrices and animates the materials.
void ApplyMotion(clDrawObject& object, clDrawMotion& motion);
