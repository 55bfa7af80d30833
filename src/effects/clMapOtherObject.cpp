/*
 * Picks the scenery class for a course once, at construction, and forwards Update and Draw to it.
 * For other courses the pointer stays null and both calls do nothing.
 */
#include "effects/clMapOtherObject.h"

#include "draw/clDrawObject.h"
#include "effects/clMapObjectChicago.h"
#include "effects/clMapObjectInterface.h"
#include "effects/clMapObjectLondon.h"
#include "effects/clMapObjectNewYork.h"
#include "effects/clMapObjectSanfrancisco.h"

#include <vector>

clMapOtherObject::clMapOtherObject(enGameCourseId course, clMap::stModelData const* models, unsigned int count) {
    // This list is gone when the constructor returns, so scenery must not keep its address; the
    // pointers in it are borrowed from the models.
    std::vector<clDrawObject*> objects;
    for (unsigned int i = 0; models != nullptr && i < count; ++i) {
        objects.push_back(models[i].object.get());
    }
    switch (course) {
    case enGameCourseId_Chicago:
        m_object = std::make_unique<clMapObjectChicago>();
        break;
    case enGameCourseId_London:
        m_object = std::make_unique<clMapObjectLondon>(objects.data(), count);
        break;
    case enGameCourseId_SanFrancisco:
        m_object = std::make_unique<clMapObjectSanfrancisco>();
        break;
    case enGameCourseId_NewYork:
        m_object = std::make_unique<clMapObjectNewYork>(objects.data(), count);
        break;
    default:
        break;
    }
}

// Defined here because deleting m_object needs the full clMapObjectInterface type, which the
// header only declares.
clMapOtherObject::~clMapOtherObject() = default;

void clMapOtherObject::Update() {
    if (m_object) {
        m_object->Update();
    }
}

void clMapOtherObject::Draw() {
    if (m_object) {
        m_object->Draw();
    }
}
