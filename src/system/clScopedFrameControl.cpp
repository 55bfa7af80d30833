/*
 * Switches frame pacing off in the constructor and on again in the destructor, but only if this
 * object switched it off, so a nested scope leaves the outer one unpaced.
 */
#include "system/clScopedFrameControl.h"

#include "system/clAppSystem.h"

clScopedFrameControl::clScopedFrameControl(bool const unpaced) {
    clAppSystem* const system = clAppSystem::getInstance();
    if (!unpaced || system == nullptr || !system->isFrameControl()) return;
    system->setFrameControl(false);
    m_switched = true;
}

clScopedFrameControl::~clScopedFrameControl() {
    if (!m_switched) return;
    if (clAppSystem* const system = clAppSystem::getInstance()) system->setFrameControl(true);
}
