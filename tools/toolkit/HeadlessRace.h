#pragma once

#include "game/car_interface/carConfigPlay.h"
#include "game/clGameInput.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vx {
class CMachine;
class CMcPilot;
}  // namespace vx

// A whole race run through the race engine without a window: the auto-pilot drives the player,
// the engine steps at a fixed rate as fast as the machine allows, and every frame's output
// records (the queries the display side makes) are folded into one hash.
namespace nsToolkit {

struct stHeadlessOpponent {
    enum Kind { CPU, TRAIL };
    Kind kind = CPU;
    std::string trail;  // TRAIL: the trail file it replays
};

struct stHeadlessRace {
    // Single races the opponents; Time Attack races alone (its rest time is long enough for the
    // auto-pilot on every city).
    enGameMode mode = enGameMode_Single;
    enGameCourseId course = enGameCourseId_Chicago;
    enGameCarId car = enGameCarId_FordGT;
    std::vector<stHeadlessOpponent> opponents;  // target slots 0.., at most 7
    float seconds = 600.0f;                     // race time after which the run stops unfinished
    uint32_t seed = 100;                        // the engine's shared random state at the start
    float frameRate = 60.0f;
    // The auto-pilot's target speed: the course's reference pace times this.
    float pace = 1.0f;
    std::string record;  // the trail file the player's run is saved to; none when empty
    // A linked race (Battle) of linkTotal cabinets, this one on pcb linkPcb; none when 0.
    int linkPcb = 0;
    int linkTotal = 0;
    // Called after every step of a linked race (the link's frame); waiting: the step only waited
    // for the other cabinets' answers.
    std::function<void(bool waiting)> betweenSteps;
    // Called after every step, once its records are hashed: the engine's queries answer for the
    // step just run.
    std::function<void()> afterStep;
    // The player's wheel geometry as a car display measures it; the toolkit's own when unset.
    bool useMyCarType = false;
    SConfigCarType myCarType;
};

struct stHeadlessSlot {
    int grid = 0;
    char const* who = "";   // "player", "trail", "cpu", "linked" or "empty"
    float goalTime = 0.0f;  // s; negative without one
    int rank = 0;           // 0-based, among the eight grid slots
};

struct stHeadlessResult {
    bool started = false;       // the engine accepted the configuration
    std::string error;          // why not
    bool finished = false;      // the player's result record was fixed
    bool linkLost = false;      // a linked race ended because the link gave up
    int steps = 0;
    int finalState = 0;
    // The player's result record.
    int rank = 0;
    float goalTime = 0.0f;      // s
    float distance = 0.0f;      // m
    float lapTime = 0.0f;       // s
    int skill = 0;
    int wallHits = 0;           // the player's contacts with the course walls
    std::vector<stHeadlessSlot> slots;  // grid slots holding a car, in grid order
    uint64_t hash = 0;          // FNV-1a over every frame's output records
};

stHeadlessResult RunHeadlessRace(stHeadlessRace const& race);
// The race configuration of a headless race: the player on pcb 0 (or its linked pcb) with an
// automatic gearbox and three nitro uses, the opponents on the target slots in order, every
// linked cabinet's player in the same car.
SConfigPlay HeadlessConfig(stHeadlessRace const& race);
// The frame's input that hands the auto-pilot's decision to the player car.
clGameInput HeadlessPilotInput(vx::CMcPilot& pilot, vx::CMachine const& car, float pace);
// The result as the headless program prints it.
std::string FormatHeadlessResult(stHeadlessRace const& race, stHeadlessResult const& result);

}  // namespace nsToolkit
