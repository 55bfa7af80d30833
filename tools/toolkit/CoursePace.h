#pragma once

#include "toolkit/CourseGeometry.h"

#include <vector>

// How fast a city course can be driven. The grip-limited speed profile says, metre by metre,
// the fastest a car can go through the curves and still brake in time for the next one; the
// "ideal lap" is the time a car holding that profile needs from the start to the goal. Both are
// cheap to compute from a built course, so a course can be judged before a race is run on it.
//
// Units: metres, seconds (m/s, m/s^2) unless a name says mm.
namespace nsToolkit {

// What the player's car can do, as measured on the race engine's car with its road aids.
struct stCarLimits {
    double lateral = 16.0;     // m/s^2 the tyres hold through a steady curve
    double brake = 9.0;        // m/s^2 of deceleration
    double launch = 10.0;      // m/s^2 of acceleration at low speed
    double power = 299.0;      // m^2/s^3: above power / launch the acceleration is power / speed
    double drag = 5.23e-4;     // 1/m: the acceleration lost to air, drag x speed^2
    double topSpeed = 83.3;    // m/s (300 km/h)

    // Lateral acceleration the tyres hold at a speed (m/s^2).
    double LateralAt(double speed) const;
    // Forward acceleration at full throttle at a speed (m/s^2); 0 at the top speed.
    double AccelerationAt(double speed) const;
};

// The limits of the race engine's car that the courses are authored for.
stCarLimits const& CourseCarLimits();

constexpr double PACE_STEP = 1.0;  // m between the profile's samples

struct stPaceProfile {
    // One sample every PACE_STEP metres from odometer 0 round the loop.
    std::vector<double> curvature;  // 1/m of the centre line
    std::vector<double> corner;     // m/s the tyres allow there on their own
    std::vector<double> limit;      // m/s allowing also for braking in time for what follows
};

// The centre line's curvature (1/m) at an odometer (mm).
double CourseCurvature(stCourse const& course, double az);

// The grip-limited profile of a whole loop for a car of the given limits.
stPaceProfile GripLimitedProfile(stCourse const& course, stCarLimits const& car);

// The time (s) a car holding the profile needs from a standing start at startAZ to goalAZ (mm;
// the goal may lie one or more loops ahead).
double IdealLapTime(stCourse const& course, stPaceProfile const& profile, stCarLimits const& car,
                    double startAZ, double goalAZ);

// The target-speed column that carries the course's reference pace (600ps: what the player
// car's pace maker mostly reads).
constexpr int REFERENCE_COLUMN = 3;

// The course's reference speed (m/s) at an odometer (mm) in one of the six target-speed columns,
// interpolated between the rows as the race engine does.
double ReferenceSpeed(stCourse const& course, double az, int column);

// The most lateral acceleration the reference speed of any column asks for, relative to what the
// tyres hold at that speed (1 = exactly at the limit), and where (mm).
double WorstReferenceGrip(stCourse const& course, stCarLimits const& car, double* where);

// The speed profile (m/s, one sample per PACE_STEP) that the target-speed rows are drawn from:
// the grip limit of the corners with the given cruising speed and braking, lowered ahead of
// each corner so that a car braking at the given rate is down to it in time.
std::vector<double> ReferenceProfile(stCourse const& course, double cruise, double brake);

}  // namespace nsToolkit
