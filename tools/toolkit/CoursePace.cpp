#include "toolkit/CoursePace.h"

#include <algorithm>
#include <cmath>

namespace nsToolkit {

namespace {

constexpr double MM = 1000.0;
// The share of the tyres' grip the reference speeds ask for in a curve: the margin that lets a
// driver who follows them correct a line that is not quite ideal.
constexpr double REFERENCE_GRIP = 0.85;

int SampleCount(stCourse const& course) {
    return std::max(1, static_cast<int>(std::ceil(course.source.length / MM / PACE_STEP)));
}

// The speed at which a curve of the given curvature asks exactly for what the tyres hold.
double CornerSpeed(stCarLimits const& car, double curvature) {
    if (curvature <= 0.0) return car.topSpeed;
    double v = std::sqrt(car.LateralAt(0.0) / curvature);
    // The grip may change with speed: settle on the speed where both sides agree.
    for (int i = 0; i < 8; ++i) v = std::sqrt(car.LateralAt(std::min(v, car.topSpeed)) / curvature);
    return std::min(v, car.topSpeed);
}

// Lowers every sample so that a car braking at the given rate reaches the next sample's speed,
// round the loop (twice, so that the corner just after the loop's end is seen from its start).
void BrakeBackwards(std::vector<double>* speeds, double brake) {
    int const n = static_cast<int>(speeds->size());
    for (int round = 0; round < 2; ++round) {
        for (int i = n - 1; i >= 0; --i) {
            double const next = (*speeds)[static_cast<std::size_t>((i + 1) % n)];
            double& v = (*speeds)[static_cast<std::size_t>(i)];
            v = std::min(v, std::sqrt(next * next + 2.0 * brake * PACE_STEP));
        }
    }
}

}  // namespace

double stCarLimits::LateralAt(double /*speed*/) const {
    return lateral;
}

double stCarLimits::AccelerationAt(double speed) const {
    if (speed >= topSpeed) return 0.0;
    double const pushed = speed > 0.0 ? std::min(launch, power / speed) : launch;
    return std::max(0.0, pushed - drag * speed * speed);
}

stCarLimits const& CourseCarLimits() {
    static stCarLimits const limits;
    return limits;
}

double CourseCurvature(stCourse const& course, double az) {
    stCourseSegment const& segment = course.SegmentAt(az).segment;
    return segment.arc ? 1.0 / segment.radius : 0.0;
}

stPaceProfile GripLimitedProfile(stCourse const& course, stCarLimits const& car) {
    stPaceProfile profile;
    int const n = SampleCount(course);
    profile.curvature.resize(static_cast<std::size_t>(n));
    profile.corner.resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        double const k = CourseCurvature(course, i * PACE_STEP * MM);
        profile.curvature[static_cast<std::size_t>(i)] = k;
        profile.corner[static_cast<std::size_t>(i)] = CornerSpeed(car, k);
    }
    profile.limit = profile.corner;
    BrakeBackwards(&profile.limit, car.brake);
    return profile;
}

double IdealLapTime(stCourse const& course, stPaceProfile const& profile, stCarLimits const& car,
                    double startAZ, double goalAZ) {
    int const n = static_cast<int>(profile.limit.size());
    double const length = course.source.length / MM;
    double at = startAZ / MM;
    double const goal = goalAZ / MM;
    double speed = 0.0;
    double time = 0.0;
    while (at < goal) {
        double const step = std::min(PACE_STEP, goal - at);
        double const wrapped = std::fmod(at + step, length);
        int const i = std::min(n - 1, static_cast<int>(wrapped / PACE_STEP));
        double const reachable = std::sqrt(speed * speed + 2.0 * car.AccelerationAt(speed) * step);
        double const next = std::min(reachable, profile.limit[static_cast<std::size_t>(i)]);
        time += 2.0 * step / std::max(speed + next, 1.0e-6);
        speed = next;
        at += step;
    }
    return time;
}

double ReferenceSpeed(stCourse const& course, double az, int column) {
    std::vector<stSpeedRow> const& rows = course.speeds;
    int const count = static_cast<int>(rows.size()) - 1;  // the terminator closes the last row
    if (count < 1) return 0.0;
    // The engine's interval search and clamped blend between a row and the next.
    int lo = 0;
    int hi = count - 1;
    while (lo < hi) {
        int const mid = (lo + hi) / 2;
        if (static_cast<float>(az) > rows[static_cast<std::size_t>(mid + 1)].az) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    stSpeedRow const& a = rows[static_cast<std::size_t>(lo)];
    stSpeedRow const& b = rows[static_cast<std::size_t>(lo + 1)];
    double const t = std::clamp((az - a.az) / std::max(1.0, static_cast<double>(b.az - a.az)), 0.0, 1.0);
    return (a.speed[column] + (b.speed[column] - a.speed[column]) * t) / MM;
}

double WorstReferenceGrip(stCourse const& course, stCarLimits const& car, double* where) {
    double worst = 0.0;
    int const n = SampleCount(course);
    for (int i = 0; i < n; ++i) {
        double const az = i * PACE_STEP * MM;
        double const k = CourseCurvature(course, az);
        if (k <= 0.0) continue;
        for (int c = 0; c < 6; ++c) {
            double const v = ReferenceSpeed(course, az, c);
            double const asked = v * v * k / car.LateralAt(v);
            if (asked > worst) {
                worst = asked;
                if (where != nullptr) *where = az;
            }
        }
    }
    return worst;
}

std::vector<double> ReferenceProfile(stCourse const& course, double cruise, double brake) {
    stCarLimits car = CourseCarLimits();
    car.topSpeed = cruise;
    car.lateral *= REFERENCE_GRIP;
    int const n = SampleCount(course);
    std::vector<double> speeds(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        speeds[static_cast<std::size_t>(i)] = CornerSpeed(car, CourseCurvature(course, i * PACE_STEP * MM));
    }
    BrakeBackwards(&speeds, brake);
    return speeds;
}

}  // namespace nsToolkit
