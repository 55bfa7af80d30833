#pragma once

#include "common/clVector3f.h"
#include "effects/clMapObjectInterface.h"

#include <array>
#include <memory>

class clAnimModel;
class clDrawMotion;
class clDrawNode;
class clDrawObject;
namespace nsAudio {
class clAudioEnvSoundPoint;
}

// San Francisco: three cable-car trains swinging to and fro along their stretches with their
// sounds, and eight airplanes that set off once the car reaches their points, trailing smoke and
// heard once per race.
class clMapObjectSanfrancisco : public clMapObjectInterface {
public:
    static constexpr int TRAIN_COUNT = 3;
    static constexpr int AIRPLANE_COUNT = 8;
    static constexpr int TRAIN_TONE = 26;
    static constexpr int AIRPLANE_TONE = 14;

    // An emitter with the started mark its user keeps.
    struct stEmitter {
        std::unique_ptr<nsAudio::clAudioEnvSoundPoint> point;
        bool started = false;
    };

    struct stTrainObj {
        std::unique_ptr<clDrawObject> object;
        std::unique_ptr<clDrawMotion> motion;
        std::array<clDrawNode*, 2> nodes{};
        std::array<stEmitter, 2> emitters;
        bool backward = false;
        bool visible = false;
    };

    struct stAirPlaneObj {
        std::unique_ptr<clAnimModel> model;
        clDrawNode* smokeNode = nullptr;
        bool active = false;
        stEmitter emitter;
    };

    clMapObjectSanfrancisco();
    ~clMapObjectSanfrancisco() override;

    void Update() override;
    void Draw() override;

    stTrainObj const& GetTrain(int i) const { return m_trains[static_cast<std::size_t>(i)]; }
    stAirPlaneObj const& GetAirplane(int i) const { return m_airplanes[static_cast<std::size_t>(i)]; }
    int GetSmokeCounter() const { return m_smokeCounter; }

private:
    void UpdateTrain(stTrainObj& train, int p, bool noLine);
    void UpdateAirplane(stAirPlaneObj& plane, int trigger, int p, bool smokeFrame);
    static void PlaceEmitter(stEmitter& emitter, clVector3f const& node, float startDistance, float stopDistance,
                             bool clearOnStop);

    std::array<stTrainObj, TRAIN_COUNT> m_trains;
    std::array<stAirPlaneObj, AIRPLANE_COUNT> m_airplanes;
    int m_smokeCounter = 2;
};
