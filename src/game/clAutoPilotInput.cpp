/*
 * Turns the race engine's auto-pilot into player input and reads the environment switch that
 * enables it. Each frame RacePace finds a target speed from the course ahead, the pilot drives
 * towards it, and Input converts its decision into wheel and pedal values. The switch text is
 * parsed anew on every query, with pace 0 meaning off. The last two functions list the finished
 * grid slots by rank and format that list as text.
 */
#include "game/clAutoPilotInput.h"

#include "Zevi/vxCIdExc.h"
#include "Zevi/vxCMachine.h"
#include "Zevi/vxCState.h"
#include "Zevi/vxCTimeKeeper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

constexpr float PACE_LOOKAHEAD = 250000.0f;  // mm
constexpr float PACE_STEP = 10000.0f;        // mm
constexpr float PACE_MAX = 2.0f;

// Takes `suffix` off the end of `value` when it ends so, leaving something before it.
bool EraseSuffix(std::string& value, char const* suffix) {
    std::size_t const length = std::char_traits<char>::length(suffix);
    // A value that is nothing but the suffix is left alone, so ",play" stays whole and then fails
    // as a number.
    if (value.size() <= length || value.compare(value.size() - length, length, suffix) != 0) return false;
    value.erase(value.size() - length);
    return true;
}

}  // namespace

// The lowest reference speed of the course's speed cells over the next 250 m, mixed by the car's
// pace maker, so that the auto-pilot brakes before a bend.
float clAutoPilotInput::RacePace(vx::CMachine const& car) {
    vx::SAreaData const* const area = car.slit.GetArea();
    float lowest = 1.0e9f;
    // Both ends count: 0 to 250000 in steps of 10000 gives 26 samples, the first at the car
    // itself.
    for (float ahead = 0.0f; ahead <= PACE_LOOKAHEAD; ahead += PACE_STEP) {
        float az = car.slit.GetAZ() + ahead;
        while (az >= area->fLength) az -= area->fLength;
        // Past the end of the lap the distance starts over: with a length of 4000000, 4060000
        // becomes 60000. The loop above repeats the subtraction for courses shorter than the
        // look-ahead, and needs a length above zero to end.
        vx::SSpeedCell const c = area->GetSpeedCell(az);
        // The order must match the pace maker's fWeight, as speeds and weights are paired by
        // index. Weights of 0.5 on the first and last, with speeds 60000 and 50000, give 55000.
        float const reference[6] = {c.f22Pow, c.f22Handle, c.f600ps, c.f10Pow, c.f10Handle, c.fNorm};
        float pace = 0.0f;
        for (int i = 0; i < 6; ++i) pace += car.paceMaker[0].fWeight[i] * reference[i];
        lowest = std::min(lowest, pace);
    }
    return lowest;
}

float clAutoPilotInput::ParsePace(char const* text) {
    if (text == nullptr || *text == '\0') return 0.0f;
    char* end = nullptr;
    float const pace = std::strtof(text, &end);
    // The whole text must be one number in range; nothing is clamped. "1.5" gives 1.5, while
    // "1.5x", "0", "2.5" and "nan" all give 0.
    if (end == text || *end != '\0' || !std::isfinite(pace) || pace <= 0.0f || pace > PACE_MAX) return 0.0f;
    return pace;
}

clAutoPilotInput::stSwitch clAutoPilotInput::ParseSwitch(char const* text) {
    stSwitch result;
    if (text == nullptr) return result;
    std::string value = text;
    // Suffixes come off from the end, so their order is fixed: "1.2,play,unpaced" gives pace 1.2
    // with both flags, but "1.2,unpaced,play" leaves "1.2,unpaced", which is no number.
    result.unpacedRaces = EraseSuffix(value, UNPACED_SUFFIX);
    result.paidPlays = EraseSuffix(value, PAID_PLAYS_SUFFIX);
    result.pace = ParsePace(value.c_str());
    // One bad piece turns the whole switch off, flags included; "1.2,unpaced" is refused because
    // unpaced needs play.
    if (result.pace <= 0.0f || (result.unpacedRaces && !result.paidPlays)) return stSwitch{};
    return result;
}

bool clAutoPilotInput::UnpacedRacesFromEnvironment() { return ParseSwitch(std::getenv(ENVIRONMENT)).unpacedRaces; }

float clAutoPilotInput::PaceFromEnvironment() { return ParseSwitch(std::getenv(ENVIRONMENT)).pace; }

bool clAutoPilotInput::PaidPlaysFromEnvironment() { return ParseSwitch(std::getenv(ENVIRONMENT)).paidPlays; }

clGameInput clAutoPilotInput::Input(vx::CMcPilot& pilot, vx::CMachine const& car, float pace) {
    pilot.fTargetSpeed = RacePace(car) * pace;
    pilot.Drive(car);
    clGameInput input;
    input.m_steer = -pilot.fSteer;
    // A pressed pedal starts beyond the dead zone: 0.5 becomes 0.6 here and 0.63 for the brake.
    // Zero stays exactly 0, so a released pedal is not lifted to 0.2.
    input.m_accel = pilot.fAccel > 0.0f ? 0.2f + 0.8f * pilot.fAccel : 0.0f;
    input.m_brake = pilot.fBrake > 0.0f ? 0.26f + 0.74f * pilot.fBrake : 0.0f;
    input.m_gear_index = -1;
    return input;
}

std::vector<int> RaceGridOrder() {
    using vx::CIdExc;
    std::vector<int> grids;
    grids.push_back(CIdExc::nGridMyCar);
    for (int i = 0; i < CIdExc::nTargetNum; ++i) grids.push_back(CIdExc::nGridTargetAry[i]);
    for (int i = 0; i < CIdExc::nLxRivalNum; ++i) grids.push_back(CIdExc::nGridLxRivalAry[i]);
    // In a battle the partners' opponents race on this cabinet too: without them each cabinet
    // would list only the opponents it drives itself.
    for (int i = 0; i < CIdExc::nLxTargetNum; ++i) grids.push_back(CIdExc::nGridLxTargetAry[i]);
    std::vector<int> order;
    for (int const grid : grids) {
        // The number indexes the goal time arrays below, so an entry outside them is dropped
        // first.
        if (grid < 0 || grid >= vx::SGoalTimeList::SLOTS) continue;
        if (vx::CState::GoalTimeList.fTimeAry[grid] <= vx::CTimeKeeper::TIME_VALID) order.push_back(grid);
    }
    // Equal ranks keep the order of gathering, which starts with the player's own car.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return vx::CState::GoalTimeList.nRankAry[a] < vx::CState::GoalTimeList.nRankAry[b];
    });
    return order;
}

// An empty order gives just "order:".
std::string FormatRaceGridOrder(std::vector<int> const& order) {
    std::string out = "order:";
    for (int const grid : order) out += " " + std::to_string(grid);
    return out;
}
