#pragma once

#include "Zevi/vxCMcPilot.h"
#include "game/clGameInput.h"

#include <string>
#include <vector>

namespace vx {
class CMachine;
}  // namespace vx

// The race engine's auto-pilot as the player's input: each frame the pilot aims at the course's
// reference pace times a factor and its pedals and wheel are handed to the engine through the
// race input's mapping. The headless races and the race sequences (with the developer switch
// GAME_AUTO_PILOT) drive with it. Main thread (race fiber) only.
class clAutoPilotInput {
public:
    static constexpr char const* ENVIRONMENT = "GAME_AUTO_PILOT";

    explicit clAutoPilotInput(float pace) : m_pace(pace) {}

    // The pace asked for in the environment: a factor above 0 and at most 2; 0 when the switch is
    // off or its value is not such a number.
    static float PaceFromEnvironment();
    static float ParsePace(char const* text);
    // The switch's value "<pace>,play": the pilot drives the races of paid plays, and the game's flow
    // (attract, credit, menus, the screens after the race) runs as it does for a person. A plain
    // "<pace>" instead races at once, one race after another, without a credit or the menus.
    static constexpr char const* PAID_PLAYS_SUFFIX = ",play";
    // "<pace>,play,unpaced" besides: the races the pilot drives alone (no linked partner shares
    // them) run as fast as the machine draws instead of at the frame rate, while the menus and
    // screens around them keep their pace. The whole-program tests play so: nobody answers a race.
    static constexpr char const* UNPACED_SUFFIX = ",unpaced";
    struct stSwitch {
        float pace = 0.0f;         // 0: off
        bool paidPlays = false;
        bool unpacedRaces = false;
    };
    static stSwitch ParseSwitch(char const* text);
    static bool PaidPlaysFromEnvironment();
    static bool UnpacedRacesFromEnvironment();

    // Places the pilot on the car at the start of a race.
    void SetFirst(vx::CMachine const& car) { m_pilot.SetFirst(car); }
    // This frame's input for the car.
    clGameInput Take(vx::CMachine const& car) { return Input(m_pilot, car, m_pace); }
    float GetPace() const { return m_pace; }

    // The lowest reference speed (mm/s) of the course's speed cells over the next 250 m, mixed by
    // the car's pace maker, so that the auto-pilot brakes before a bend.
    static float RacePace(vx::CMachine const& car);
    // The pedals and wheel that make the engine's input mapping hand the pilot's decision to the
    // car: the pedals' dead zones undone, the steering's sign turned back.
    static clGameInput Input(vx::CMcPilot& pilot, vx::CMachine const& car, float pace);

private:
    vx::CMcPilot m_pilot;
    float m_pace;
};

// The order in which the eight grid slots of the running race reached the goal, by their place:
// only slots that hold a goal time; every car of the race counts, in a battle the partners' cars
// and their opponents too. Read before the race engine ends (or after it, before the next race
// starts: the goal times stay until then).
std::vector<int> RaceGridOrder();
// "order: 0 4 5 ...": the slots of RaceGridOrder.
std::string FormatRaceGridOrder(std::vector<int> const& order);
