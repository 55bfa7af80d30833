#pragma once

#include "common/clVector3f.h"
#include "effects/clOtherCar.h"

#include <cstdint>
#include <memory>

enum enGameCourseId : int32_t;

// The ambient traffic of a race: a pool of cars that appear on the course's traffic lines ahead of
// the player as the player advances, drive towards the player and are recycled once the camera has
// passed them or their line ends; in New York twelve more cars stand on the lines at the start and
// the traffic's head lights are lit. The traffic has no collision and the race engine never sees
// it. The race scene builds one per race after the effect manager and the course line, updates it
// once a frame and draws it after the map. Main thread only.
class clOtherCarManager {
public:
    static constexpr int POOL_SIZE = 20;
    static constexpr int MODEL_COUNT_MAX = 6;
    static constexpr int HEAD_LIGHT_NODES = 2;
    // Traffic models by model index; London uses all six, the other courses the first four.
    static constexpr char const* MODEL_PATH_LIST[MODEL_COUNT_MAX] = {
        "data/model/car/othercar/ot_l.bin",  "data/model/car/othercar/ot_m1.bin",
        "data/model/car/othercar/ot_m2.bin", "data/model/car/othercar/ot_m3.bin",
        "data/model/car/othercar/ot_lm.bin", "data/model/car/othercar/ot_ll.bin",
    };
    // The head-light nodes of a traffic model: 0 left, 1 right.
    static constexpr char const* HEAD_LIGHT_NAME[HEAD_LIGHT_NODES] = {"HL_NULL_L1", "HL_NULL_R1"};
    // New York's start cars leave one a frame once this many updates have run.
    static constexpr int INITIAL_CAR_FRAMES = 800;
    // A car behind the camera is recycled beyond this distance (display units).
    static constexpr float PASSED_DISTANCE = 1000.0f;

    struct stHeadLight {
        bool found = false;
        clVector3f position;  // model space of the traffic model
    };

    // Builds the models, the pool, the lines and New York's start cars of course 1-4; another id
    // gives traffic without models or lines, which never spawns.
    explicit clOtherCarManager(enGameCourseId course);
    // Hands every car's head-light slot back while the effect manager exists.
    ~clOtherCarManager();
    clOtherCarManager(clOtherCarManager const&) = delete;
    clOtherCarManager& operator=(clOtherCarManager const&) = delete;

    // One frame: cooldowns, car steps, recycling, head lights, at most one spawn. Does nothing
    // without the course line or the effect manager; moves, removes and places nothing while the
    // own car's display record is invalid.
    void Update();
    // Draws the active cars, one batch binding per model in use.
    void Draw();

    int GetModelCount() const;
    stHeadLight const& GetHeadLight(int model, int node) const;
    int GetLineCount() const;
    stLineData const& GetLine(int line) const;
    int GetLineCooldown(int line) const;    // frames
    int GetSpawnCooldown() const;           // frames
    int GetFrame() const;                   // updates since construction (held at 800 in New York)
    clOtherCar const& GetPoolCar(int i) const;
    int GetInitialCarCount() const;
    clOtherCar const& GetInitialCar(int i) const;

private:
    struct stWork;
    void UpdateHeadLights(clOtherCar& car) const;
    void Spawn(int coursePoint, int spawnPoint);

    std::unique_ptr<stWork> m_work;
};
