/*
 * Runs the traffic of one race: it loads the course's car models and lines, sends cars onto the
 * lines ahead of the player, and draws them. Each Update counts the cooldowns down, moves the
 * cars, drops those left behind and sets the head lights, and may then spawn one car. Pool cars
 * are reused slots, while the start cars exist on New York only and are not replaced. Every car
 * holds a light from the effect manager from construction until the destructor gives it back.
 */
#include "effects/clOtherCarManager.h"

#include "common/Rand.h"
#include "common/clMatrix44f.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "draw/clDrawPrimitives.h"
#include "effects/OtherCarWakeData.h"
#include "effects/clCarLightDrawManager.h"
#include "effects/clEffectManager.h"
#include "game/clGame.h"
#include "game/clLineManager.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int COURSE_CHICAGO = 0;
constexpr int COURSE_LONDON = 1;
constexpr int COURSE_NEW_YORK = 3;
constexpr int LINE_A = 0;
constexpr int MODEL_OT_M3 = 3;
constexpr int MODEL_OT_LL = 5;

// The frames a line waits after a car was sent onto it, for the random draw r of 0..14.
int LineCooldown(int courseIndex, int coursePoint, int r) {
    // At r = 3 and point 50 a Chicago line waits 80 frames, and outside that stretch 60. There r =
    // 0 gives no wait at all. Course index 2 uses the default, 50 to 330 frames.
    switch (courseIndex) {
        case COURSE_CHICAGO:
            return coursePoint >= 35 && coursePoint <= 110 ? 10 * r + 50 : 20 * r;
        case COURSE_LONDON:
            return 10 * r + 50;
        case COURSE_NEW_YORK:
            return coursePoint >= 70 && coursePoint <= 110 ? 10 * r + 50 : 20 * r + 50;
        default:
            return 20 * r + 50;
    }
}

// Without an effect manager the car gets an empty handle, on which the setters do nothing.
clOtherCarLightDrawHandle TakeLight() {
    clEffectManager* const effects = clEffectManager::getInstance();
    return effects != nullptr ? effects->GetCarLightDrawManager().CreateOtherCarLight() : clOtherCarLightDrawHandle();
}

}  // namespace

struct clOtherCarManager::stWork {
    struct stModel {
        std::unique_ptr<clDrawPrimitives> batch;
        std::unique_ptr<clDrawObject> object;  // only to find the head-light nodes
        stHeadLight lights[HEAD_LIGHT_NODES];
    };

    int courseIndex = -1;  // 0 Chicago .. 3 New York, -1 another id
    int modelCount = 0;
    int spawnCooldown = 0;  // frames
    int frame = 0;          // updates since construction
    std::array<int, OTHER_CAR_LINE_COUNT> lineCooldown{};  // frames
    // Cars keep plain pointers to these entries, so the array must stay in place while any car is
    // driving.
    std::array<stLineData, OTHER_CAR_LINE_COUNT> lines;
    std::array<clOtherCar, POOL_SIZE> pool;
    std::vector<clOtherCar> initial;  // New York's start cars
    std::array<stModel, MODEL_COUNT_MAX> models;
    std::unique_ptr<clDrawObject> lineModel;  // kept for the race

    bool IsCourse(int index) const { return courseIndex == index; }
};

clOtherCarManager::clOtherCarManager(enGameCourseId course) : m_work(std::make_unique<stWork>()) {
    stWork& w = *m_work;
    // Course ids count from 1, so id 1 becomes index 0. An id outside the table leaves the index
    // at -1 and the model count at 0, and no models or lines are loaded.
    int const index = static_cast<int>(course) - 1;
    if (index >= 0 && index < OTHER_CAR_COURSE_COUNT) {
        w.courseIndex = index;
        w.modelCount = index == COURSE_LONDON ? 6 : 4;
    }

    for (int m = 0; m < w.modelCount; ++m) {
        stWork::stModel& model = w.models[static_cast<std::size_t>(m)];
        model.batch = std::make_unique<clDrawPrimitives>(MODEL_PATH_LIST[m], false, false);
        model.object = std::make_unique<clDrawObject>(MODEL_PATH_LIST[m], false, true, false, COURSE_ID_NONE);
        for (int n = 0; n < HEAD_LIGHT_NODES; ++n) {
            clDrawNode const* const node = model.object->getNamedNode2(HEAD_LIGHT_NAME[n]);
            model.lights[n].found = node != nullptr;
            if (node != nullptr) {
                node->getModelPosition(&model.lights[n].position);
            }
        }
    }

    // Speed and light belong to the slot and are set once here; Start changes neither.
    for (clOtherCar& car : w.pool) {
        car.GetLight() = TakeLight();
        car.SetSpeed(clOtherCar::SPEED);
    }

    if (w.courseIndex >= 0) {
        w.lineModel = std::make_unique<clDrawObject>(OTHER_CAR_LINE_MODEL[w.courseIndex], false, true, false,
                                                     COURSE_ID_NONE);
        for (int l = 0; l < OTHER_CAR_LINE_COUNT; ++l) {
            clDrawNode const* const group = w.lineModel->getNamedNode2(OTHER_CAR_LINE_GROUP[l]);
            // A line without its group stays empty, and Spawn puts no car on it.
            if (group == nullptr) {
                continue;
            }
            std::vector<clVector3f>& points = w.lines[static_cast<std::size_t>(l)].points;
            points.resize(static_cast<std::size_t>(group->getChildCount()));
            for (std::size_t n = 0; n < points.size(); ++n) {
                // Point names count from 1: points[0] comes from the node named with the prefix
                // followed by 1.
                std::string const name = OTHER_CAR_LINE_PREFIX[l] + std::to_string(n + 1);
                if (clDrawNode const* const point = w.lineModel->getNamedNode2(name.c_str())) {
                    point->getModelPosition(&points[n]);
                }
            }
        }
    }

    if (w.IsCourse(COURSE_NEW_YORK)) {
        w.initial.resize(OTHER_CAR_INITIAL_COUNT);
        for (int k = 0; k < OTHER_CAR_INITIAL_COUNT; ++k) {
            clOtherCar& car = w.initial[static_cast<std::size_t>(k)];
            car.GetLight() = TakeLight();
            car.SetSpeed(clOtherCar::SPEED);
            int const model = Rand::Get(0, w.modelCount);
            car.Start(&w.lines[static_cast<std::size_t>(line_pos[k])], car_pos[k], model, true);
        }
    }
}

clOtherCarManager::~clOtherCarManager() {
    clEffectManager* const effects = clEffectManager::getInstance();
    // With the effect manager already gone there is no light manager to give the holds back to.
    if (effects == nullptr) {
        return;
    }
    clCarLightDrawManager& lights = effects->GetCarLightDrawManager();
    for (clOtherCar& car : m_work->pool) {
        lights.ReleaseOtherCarLight(&car.GetLight());
    }
    for (clOtherCar& car : m_work->initial) {
        lights.ReleaseOtherCarLight(&car.GetLight());
    }
}

void clOtherCarManager::Update() {
    clLineManager const* const line = clLineManager::getInstance();
    clEffectManager const* const effects = clEffectManager::getInstance();
    if (line == nullptr || effects == nullptr) {
        return;
    }
    stWork& w = *m_work;
    clGame const* const game = clGame::getInstance();
    int const own = game != nullptr ? game->m_own_pcb : 0;
    int const coursePoint = line->GetPointData(own)->m_point;
    ++w.frame;
    int32_t const spawnPoint = GetWakePoint(w.courseIndex, coursePoint);

    if (w.spawnCooldown > 0) {
        --w.spawnCooldown;
    }
    for (int& cooldown : w.lineCooldown) {
        if (cooldown > 0) {
            --cooldown;
        }
    }

    // The inverse of the view matrix places the camera in the world, so its translation is the
    // camera's position.
    clMatrix44f const cameraMatrix = effects->GetViewMatrix().inverse();
    clVector3f const camera{cameraMatrix[12], cameraMatrix[13], cameraMatrix[14]};
    SInfoCarDisp disp;
    // Without the car's display data nothing moves or spawns in this update, though the frame
    // count and the cooldowns have already advanced.
    if (game == nullptr || !game->m_car_param.GetSInfoCarDisp(static_cast<enGameEntry>(own), &disp)) {
        return;
    }
    float const forwardX = camera.x - disp.mBody[12];
    float const forwardZ = camera.z - disp.mBody[14];

    for (clOtherCar& car : w.initial) {
        if (!car.IsActive()) {
            continue;
        }
        car.Update();
        // Setting the count back to the limit lets only one start car go per update: the next car
        // in this loop no longer exceeds it, and the next update's increment does so again.
        if (w.frame > INITIAL_CAR_FRAMES) {
            car.Erase();
            w.frame = INITIAL_CAR_FRAMES;
        }
    }
    for (clOtherCar& car : w.pool) {
        if (!car.IsActive()) {
            continue;
        }
        car.Update();
        clVector3f const& at = car.GetPosition();
        float const dx = camera.x - at.x;
        float const dy = camera.y - at.y;
        float const dz = camera.z - at.z;
        // Despite its name, the forward vector runs from the player's car to the camera. With the
        // camera at z 0 and the car at z 10 it is -10. Traffic at z -30 gives 30 * -10 = -300, so
        // it is behind; traffic at z 50 gives 500 and is kept.
        bool const behind = dx * forwardX + dz * forwardZ <= 0.0f;
        if (behind && std::sqrt(dx * dx + dy * dy + dz * dz) > PASSED_DISTANCE) {
            car.Erase();
        }
    }

    if (w.IsCourse(COURSE_NEW_YORK)) {
        // Inactive cars are passed too, because that is what switches their lights off.
        for (clOtherCar& car : w.pool) {
            UpdateHeadLights(car);
        }
        for (clOtherCar& car : w.initial) {
            UpdateHeadLights(car);
        }
    }

    // Spawning comes after the moves, so a new car takes its first step in the next update.
    if (spawnPoint >= 0 && w.spawnCooldown == 0) {
        Spawn(coursePoint, spawnPoint);
    }
}

void clOtherCarManager::UpdateHeadLights(clOtherCar& car) const {
    clOtherCarLightDrawHandle const& light = car.GetLight();
    int const model = car.GetModel();
    if (!car.IsActive() || model < 0 || model >= m_work->modelCount) {
        light.SetHeadlightNodeFlag(0, false);
        light.SetHeadlightNodeFlag(1, false);
        return;
    }
    clMatrix44f const& m = car.GetMatrix();
    for (int n = 0; n < HEAD_LIGHT_NODES; ++n) {
        stHeadLight const& head = m_work->models[static_cast<std::size_t>(model)].lights[n];
        light.SetHeadlightNodeFlag(n, head.found);
        if (!head.found) {
            return;
        }
        clVector3f const& h = head.position;
        clMatrix44f lamp = m;
        for (int c = 0; c < 3; ++c) {
            // The node's offset is turned by the car's rows and added to its position: with an
            // unrotated car at (100, 5, 200), an offset of (1, 2, 3) gives (101, 7, 203). The lamp
            // keeps the car's rotation.
            lamp[12 + c] = m[12 + c] + m[c] * h.x + m[4 + c] * h.y + m[8 + c] * h.z;
        }
        light.SetHeadlightMatrix(n, lamp);
    }
}

void clOtherCarManager::Spawn(int coursePoint, int spawnPoint) {
    stWork& w = *m_work;
    clOtherCar* slot = nullptr;
    for (clOtherCar& car : w.pool) {
        if (!car.IsActive()) {
            slot = &car;
            break;
        }
    }
    // A full pool leaves the cooldowns untouched, so the next update can try again.
    if (slot == nullptr) {
        return;
    }
    stOtherCarLines const candidates = GetCandidateLines(w.courseIndex, coursePoint);
    int chosen = -1;
    for (int l = candidates.first; l < candidates.first + candidates.count; ++l) {
        if (w.lineCooldown[static_cast<std::size_t>(l)] == 0) {
            chosen = l;
            break;
        }
    }
    if (chosen < 0) {
        return;
    }
    int model = Rand::Get(0, w.modelCount);
    // On London a draw of model 3 is replaced by 5, an index that only London's six models reach.
    if (w.IsCourse(COURSE_LONDON) && model == MODEL_OT_M3) {
        model = MODEL_OT_LL;
    } else if (w.IsCourse(COURSE_CHICAGO) && chosen == LINE_A && model == 0) {
        // Model 0 is kept off this line on Chicago by drawing again from 1 upwards.
        model = Rand::Get(1, w.modelCount);
    }
    stLineData const& lineData = w.lines[static_cast<std::size_t>(chosen)];
    if (lineData.GetCount() > 0) {
        slot->Start(&lineData, spawnPoint, model, false);
    }
    // Both cooldowns are set even when the line was empty and no car started, so an empty line
    // also uses up its turn.
    w.lineCooldown[static_cast<std::size_t>(chosen)] = LineCooldown(w.courseIndex, coursePoint, Rand::Get(0, 15));
    // Gives 10, 20, 30, 40 or 50 frames. Update counts down before it tests for 0, so a value of
    // 10 allows the next spawn ten updates later.
    w.spawnCooldown = 10 * Rand::Get(0, 5) + 10;
}

void clOtherCarManager::Draw() {
    stWork& w = *m_work;
    // Going model by model binds each batch at most once per draw, and a model with no active car
    // is not bound.
    for (int m = 0; m < w.modelCount; ++m) {
        auto const uses = [m](clOtherCar const& car) { return car.IsActive() && car.GetModel() == m; };
        bool used = false;
        for (clOtherCar const& car : w.initial) used = used || uses(car);
        for (clOtherCar const& car : w.pool) used = used || uses(car);
        if (!used) {
            continue;
        }
        clDrawPrimitives& batch = *w.models[static_cast<std::size_t>(m)].batch;
        batch.bind(true, false);
        clVector4f const white(1.0f, 1.0f, 1.0f, 1.0f);
        for (clOtherCar const& car : w.initial) {
            if (uses(car)) batch.draw(car.GetMatrix(), white);
        }
        for (clOtherCar const& car : w.pool) {
            if (uses(car)) batch.draw(car.GetMatrix(), white);
        }
        batch.unbind();
    }
}

int clOtherCarManager::GetModelCount() const {
    return m_work->modelCount;
}

clOtherCarManager::stHeadLight const& clOtherCarManager::GetHeadLight(int model, int node) const {
    // Any node number other than 0 reads the second light, while a model outside the array throws
    // std::out_of_range.
    return m_work->models.at(static_cast<std::size_t>(model)).lights[node != 0 ? 1 : 0];
}

int clOtherCarManager::GetLineCount() const {
    return OTHER_CAR_LINE_COUNT;
}

stLineData const& clOtherCarManager::GetLine(int line) const {
    return m_work->lines.at(static_cast<std::size_t>(line));
}

int clOtherCarManager::GetLineCooldown(int line) const {
    // At 0 the line is free to take a car.
    return m_work->lineCooldown.at(static_cast<std::size_t>(line));
}

int clOtherCarManager::GetSpawnCooldown() const {
    return m_work->spawnCooldown;
}

int clOtherCarManager::GetFrame() const {
    // Not a plain count of updates: it is held at INITIAL_CAR_FRAMES while the start cars are
    // being removed.
    return m_work->frame;
}

clOtherCar const& clOtherCarManager::GetPoolCar(int i) const {
    return m_work->pool.at(static_cast<std::size_t>(i));
}

int clOtherCarManager::GetInitialCarCount() const {
    // Is 0 on courses other than New York.
    return static_cast<int>(m_work->initial.size());
}

clOtherCar const& clOtherCarManager::GetInitialCar(int i) const {
    return m_work->initial.at(static_cast<std::size_t>(i));
}
