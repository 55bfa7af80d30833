/*
 * Runs trains and airplanes from the own car's course point, with sound emitters that follow nodes
 * of their models. Update handles the trains first, then the airplanes, which share one countdown
 * that picks the updates in which smoke is made. Both kinds hand a node position to PlaceEmitter,
 * which starts, moves or stops the sound by its distance from the listener. The started marks
 * decide whether a stopped sound may start again. Draw shows the trains left visible and the
 * airplanes still in flight.
 */
#include "effects/clMapObjectSanfrancisco.h"

#include "audio/clAudioEnvSound.h"
#include "audio/clAudioEnvSoundPoint.h"
#include "common/Rand.h"
#include "draw/DrawSwitches.h"
#include "draw/clDrawMotion.h"
#include "draw/clDrawNode.h"
#include "draw/clDrawObject.h"
#include "effects/MapOtherData.h"
#include "effects/clAnimModel.h"
#include "effects/clEffectManager.h"
#include "effects/clSmokeManager.h"
#include "game/clGame.h"

#include <cmath>

using namespace MapOther::Sanfrancisco;

namespace {

constexpr float EMITTER_RADIUS = 100.0f;
constexpr float EMITTER_HEIGHT = 1e8f;
constexpr float PI = 3.14159265358979f;

clVector3f ListenerPosition() {
    nsAudio::clAudioEnvSound const* const sound = nsAudio::clAudioEnvSound::getInstance();
    if (sound == nullptr) {
        return clVector3f();
    }
    ZVS_SOUND2_3D_LISTENER const& listener = sound->m_listener;
    return clVector3f(listener.vPosition.x, listener.vPosition.y, listener.vPosition.z);
}

ZVS_SOUND2_3D_LISTENER const* Listener() {
    nsAudio::clAudioEnvSound const* const sound = nsAudio::clAudioEnvSound::getInstance();
    return sound != nullptr ? &sound->m_listener : nullptr;
}

clVector3f ModelPosition(clDrawNode const* node) {
    clVector3f position;
    node->getModelPosition(&position);
    return position;
}

// Needs a non-null point. The started mark is left alone, so the caller decides whether the sound
// may start again.
void StopEmitter(clMapObjectSanfrancisco::stEmitter& emitter) {
    if (emitter.point->isPlay()) {
        emitter.point->Stop();
    }
}

}  // namespace

clMapObjectSanfrancisco::clMapObjectSanfrancisco() {
    for (int i = 0; i < TRAIN_COUNT; ++i) {
        stTrainData const& data = TRAIN_DATA[i];
        stTrainObj& train = m_trains[static_cast<std::size_t>(i)];
        train.object = std::make_unique<clDrawObject>(data.model, true, false, false, COURSE_ID_NONE);
        train.motion.reset(train.object->createMotion(data.motion, static_cast<float>(data.frame), 0.0f));
        // The bound of 2 matches the node and emitter arrays, whatever count the table gives.
        for (int n = 0; n < data.nodeCount && n < 2; ++n) {
            if (data.nodes[n] != nullptr) {
                train.nodes[static_cast<std::size_t>(n)] = train.object->getNamedNode(data.nodes[n]);
            }
            // An emitter is made even when the table names no node; UpdateTrain passes over such a
            // pair.
            train.emitters[static_cast<std::size_t>(n)].point = std::make_unique<nsAudio::clAudioEnvSoundPoint>(
                clVector3f(), EMITTER_RADIUS, TRAIN_TONE, EMITTER_HEIGHT);
        }
        train.backward = data.backward != 0;
    }
    for (int i = 0; i < AIRPLANE_COUNT; ++i) {
        stAirPlaneData const& data = AIRPLANE_DATA[i];
        stAirPlaneObj& plane = m_airplanes[static_cast<std::size_t>(i)];
        plane.model = std::make_unique<clAnimModel>(data.model, data.motion, false, true, true, false, COURSE_ID_NONE,
                                                    0.0f);
        plane.model->GetMotion().setFrame(static_cast<float>(data.frame));
        // The names are tried in order and the first one found is kept. If none is found the node
        // stays null, and the airplane flies without smoke or sound.
        for (char const* name : AIRPLANE_SMOKE_NODE) {
            plane.smokeNode = plane.model->GetObject().getNamedNode2(name);
            if (plane.smokeNode != nullptr) {
                break;
            }
        }
        plane.emitter.point = std::make_unique<nsAudio::clAudioEnvSoundPoint>(clVector3f(), EMITTER_RADIUS,
                                                                              AIRPLANE_TONE, EMITTER_HEIGHT);
    }
}

clMapObjectSanfrancisco::~clMapObjectSanfrancisco() = default;

// Puts the sound a tenth of the way from the listener to the node, which keeps its direction: a
// node 2000 units off sounds from 200. The start and stop tests still use the full distance.
void clMapObjectSanfrancisco::PlaceEmitter(stEmitter& emitter, clVector3f const& node, float startDistance,
                                           float stopDistance, bool clearOnStop) {
    clVector3f const listener = ListenerPosition();
    clVector3f const offset(node.x - listener.x, node.y - listener.y, node.z - listener.z);
    float const distance = std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z);
    clVector3f const placed(listener.x + 0.1f * offset.x, listener.y + 0.1f * offset.y, listener.z + 0.1f * offset.z);
    nsAudio::clAudioEnvSoundPoint& point = *emitter.point;
    // The started mark blocks a second start. It is cleared on a stop only if clearOnStop is set,
    // so with false a sound that went out of range stays silent.
    if (!point.isPlay() && !emitter.started && distance < startDistance) {
        point.SetPos(placed);
        point.Play(Listener());
        emitter.started = true;
    }
    if (point.isPlay()) {
        point.SetPos(placed);
        point.UpdatePosition(Listener());
        // A stop distance above the start distance keeps the sound from flickering at the edge:
        // with 2500 and 3000, a train at 2700 goes on sounding if it already was, but does not
        // start.
        if (distance > stopDistance) {
            point.Stop();
            if (clearOnStop) {
                emitter.started = false;
            }
        }
    }
}

void clMapObjectSanfrancisco::UpdateTrain(stTrainObj& train, int p, bool noLine) {
    // The index comes from the element's address, so train must be an element of m_trains, not a
    // copy.
    int const index = static_cast<int>(&train - m_trains.data());
    stTrainData const& data = TRAIN_DATA[index];
    // Without a centre line there is no point to test, so the trains all show.
    train.visible = noLine || (data.first <= p && p < data.end);
    if (!train.visible) {
        // A hidden train falls silent and loses its started marks, so its sound can start again
        // when it next shows. Emitters beyond the table's node count have no point.
        for (stEmitter& emitter : train.emitters) {
            if (emitter.point) {
                StopEmitter(emitter);
                emitter.started = false;
            }
        }
        return;
    }
    clDrawMotion& motion = *train.motion;
    // The motion runs to and fro: reaching either end only flips the direction, and the next
    // update takes the first step back.
    if (train.backward) {
        motion.shiftFrameToStart();
        if (motion.getStartFrame() >= motion.getFrame()) {
            train.backward = false;
        }
    } else {
        motion.shiftFrameToEnd();
        if (IsMotionEnd(motion)) {
            train.backward = true;
        }
    }
    // The new frame must be applied to the object before the node positions are read below, or the
    // sounds would follow the previous pose.
    train.object->setMotion(train.motion.get());
    train.object->effectMotion();
    bool const over = RaceOver();
    for (std::size_t n = 0; n < train.nodes.size(); ++n) {
        stEmitter& emitter = train.emitters[n];
        if (train.nodes[n] == nullptr || !emitter.point) {
            continue;
        }
        if (over) {
            StopEmitter(emitter);
            emitter.started = false;
            continue;
        }
        PlaceEmitter(emitter, ModelPosition(train.nodes[n]), 2500.0f, 3000.0f, true);
    }
}

void clMapObjectSanfrancisco::UpdateAirplane(stAirPlaneObj& plane, int trigger, int p, bool smokeFrame) {
    // The update that reaches the trigger only sets the mark; the motion starts with the next one.
    // Nothing clears the mark, so the airplane stays active even if the car's point falls again.
    if (!plane.active) {
        plane.active = p >= trigger;
        return;
    }
    plane.model->Play();
    clEffectManager* const effects = clEffectManager::getInstance();
    // This return also skips the sound code below, so an airplane's emitter is started, moved and
    // stopped only in smoke updates.
    if (effects == nullptr || plane.smokeNode == nullptr || !smokeFrame) {
        return;
    }
    // One random value drives roll, size, rise and growth together. A draw of 180 gives a = 0.5: a
    // roll of PI, a scale of 51, a Y speed of 0.5 and a scale speed of 1.5.
    float const a = static_cast<float>(Rand::Get(1, 360)) / 360.0f;
    float const r1 = static_cast<float>(Rand::Get(0, 100));
    float const r2 = static_cast<float>(Rand::Get(0, 100));
    stParticleObject particle;
    particle.position = ModelPosition(plane.smokeNode);
    particle.rotation = clVector3f(0.0f, PI, a * 2.0f * PI);
    particle.scale = clVector3f(50.5f + a, 50.5f + a, 50.5f + a);
    particle.color = clVector4f(1.0f, 1.0f, 1.0f, 1.0f);
    particle.positionSpeed = clVector3f(0.007f * r1, a, 0.007f * r2);
    particle.rotationSpeed = clVector3f();
    particle.scaleSpeed = clVector3f(3.0f * a, 3.0f * a, 3.0f * a);
    particle.colorSpeed = clVector4f(0.0f, 0.0f, 0.0f, -0.01f);
    effects->GetSmokeManager().AddObject(particle, clSmokeManager::LAYER_STEAM);

    if (RaceOver()) {
        StopEmitter(plane.emitter);
    } else {
        // An airplane is heard once per race: its started mark stays set.
        PlaceEmitter(plane.emitter, ModelPosition(plane.smokeNode), 3500.0f, 4000.0f, false);
    }
    if (plane.model->IsEnd()) {
        StopEmitter(plane.emitter);
    }
}

void clMapObjectSanfrancisco::Update() {
    clLineManager::stPoint const* const own = clGame::getInstance() != nullptr ? OwnRecord() : nullptr;
    bool const noLine = clLineManager::getInstance() == nullptr;
    // With no record the point is -1, which stands for no position on the course.
    int const p = own != nullptr ? own->m_point : -1;
    for (stTrainObj& train : m_trains) {
        UpdateTrain(train, p, noLine);
    }
    // Starting from 2, the counter reaches 0 in the second update and, reset to 3, in each third
    // one after it: updates 2, 5, 8. The reset waits until after the loop so that all airplanes
    // see the same 0.
    --m_smokeCounter;
    for (int i = 0; i < AIRPLANE_COUNT; ++i) {
        UpdateAirplane(m_airplanes[static_cast<std::size_t>(i)], AIRPLANE_DATA[i].point, p, m_smokeCounter == 0);
    }
    if (m_smokeCounter == 0) {
        m_smokeCounter = 3;
    }
}

void clMapObjectSanfrancisco::Draw() {
    bool const posture = SetCalcPostureMatrix(true);
    for (stTrainObj& train : m_trains) {
        if (train.visible) {
            train.object->draw(true, true, true);
        }
    }
    for (stAirPlaneObj& plane : m_airplanes) {
        // The active mark outlasts the flight, so the end of the motion has to be tested too.
        if (plane.active && !plane.model->IsEnd()) {
            plane.model->Draw();
        }
    }
    SetCalcPostureMatrix(posture);
}
