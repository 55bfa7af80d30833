#pragma once

#include "effects/clMapObjectInterface.h"

#include <memory>

class clDrawMotion;
class clDrawObject;

// Chicago: the barricade across the start, gone for good once the car is under way, and the
// elevated train that runs once past the course's stretch beside its track.
class clMapObjectChicago : public clMapObjectInterface {
public:
    clMapObjectChicago();
    ~clMapObjectChicago() override;

    void Update() override;
    void Draw() override;

    bool IsBarricadeVisible() const { return m_barricadeVisible; }
    bool IsTrainVisible() const { return m_trainVisible; }
    clDrawMotion const& GetTrainMotion() const { return *m_trainMotion; }

private:
    std::unique_ptr<clDrawObject> m_barricade;
    bool m_barricadeVisible = true;
    std::unique_ptr<clDrawObject> m_train;
    std::unique_ptr<clDrawMotion> m_trainMotion;
    bool m_trainVisible = false;
};
