/*
 * Plays a scenery model by advancing its motion and then applying it to the drawable, so Draw
 * shows the pose left by the last Play or Apply.
 */
#include "effects/clAnimModel.h"

#include "draw/clDrawMotion.h"
#include "draw/clDrawObject.h"

bool IsMotionEnd(clDrawMotion const& motion) {
    return motion.getFrame() >= motion.getEndFrame();
}

void ApplyMotion(clDrawObject& object, clDrawMotion& motion) {
    object.setMotion(&motion);
    object.effectMotion();
    object.update();
}

// The motion is created from the object, so m_object has to stay declared before m_motion.
clAnimModel::clAnimModel(char const* model, char const* motion, bool loop, bool animated, bool objectFlag,
                         bool environmentFlag, enCourseId course, float frame)
    : m_loop(loop),
      m_object(std::make_unique<clDrawObject>(model, animated, objectFlag, environmentFlag, course)),
      m_motion(m_object->createMotion(motion, frame, 0.0f)) {}

clAnimModel::~clAnimModel() = default;

void clAnimModel::Play() {
    m_motion->shiftFrameToEnd();
    // A looped motion that reaches its end is reset before Apply, so the end frame itself is not
    // applied.
    if (m_loop && IsMotionEnd(*m_motion)) {
        m_motion->setFrameToStart();
    }
    Apply();
}

void clAnimModel::Apply() {
    ApplyMotion(*m_object, *m_motion);
}

bool clAnimModel::IsEnd() const {
    return IsMotionEnd(*m_motion);
}

void clAnimModel::Draw() {
    m_object->draw(true, true, true);
}
