#pragma once

#include "common/clVector3f.h"
#include "effects/clMap.h"
#include "game/car_interface/carConfigFriend.h"

#include <memory>

class clMapObjectInterface;

// The holder of a course's animated scenery (trains, airplanes, airship, Ferris wheel, search
// lights, barricades, lap boards). The map owns it, updates it every frame and draws it after its
// models. Main thread only.
class clMapOtherObject {
public:
    // Builds the city's scenery for courses 1-4 (the lap boards take their materials from the map
    // models) and nothing for any other course.
    clMapOtherObject(enGameCourseId course, clMap::stModelData const* models, unsigned int count);
    ~clMapOtherObject();
    clMapOtherObject(clMapOtherObject const&) = delete;
    clMapOtherObject& operator=(clMapOtherObject const&) = delete;

    void Update();
    void Draw();
    void SetOffsetColor(clVector3f const&) {}

    // The city's scenery; null for a course without one.
    clMapObjectInterface* GetObject() const { return m_object.get(); }

private:
    std::unique_ptr<clMapObjectInterface> m_object;
};
