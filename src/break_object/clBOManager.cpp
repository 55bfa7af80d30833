#include "break_object/clBOManager.h"

clBOManager::clBOManager() {
    sm_instance = this;
}

clBOManager::~clBOManager() = default;

void clBOManager::setupStageLight(clCourseLight const& light) {
    m_light = &light;
}

void clBOManager::Update() {}

void clBOManager::Draw(clCourseLight const*) {}
