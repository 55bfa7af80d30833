// course_pace [--profile]: how fast each city course can be driven. For every city it prints the
// ideal lap (the time from the start to the goal of a car that holds the grip-limited speed
// profile), the same for a car that keeps to the reference speeds of the 250 m ahead, the
// skill levels they compare with, and how much of the tyres' grip the reference speeds ask for at
// worst. --profile adds the speeds every 100 m of the race's stretch.
#include "Zevi/vxSeq_Config.h"
#include "toolkit/CourseGeometry.h"
#include "toolkit/CoursePace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr double KMH = 3.6;
constexpr double LOOK_AHEAD = 250.0;  // m a driver looks ahead for the slowest reference speed

void PrintCity(nsToolkit::stCourse const& course, bool profileToo) {
    nsToolkit::stCarLimits const& car = nsToolkit::CourseCarLimits();
    int const row = course.source.courseId;
    vx::SStageDetail const& stage = vx::StageDetailAry[row];
    float const* const levels = vx::fGoalSecLevelAry[row];
    nsToolkit::stPaceProfile const ideal = nsToolkit::GripLimitedProfile(course, car);
    // A driver who keeps to the reference speed of the coming stretch.
    nsToolkit::stPaceProfile reference = ideal;
    std::size_t const n = reference.limit.size();
    std::vector<double> plain(n);
    for (std::size_t i = 0; i < n; ++i) {
        plain[i] = nsToolkit::ReferenceSpeed(course, static_cast<double>(i) * nsToolkit::PACE_STEP * 1000.0,
                                             nsToolkit::REFERENCE_COLUMN);
    }
    std::size_t const ahead = static_cast<std::size_t>(LOOK_AHEAD / nsToolkit::PACE_STEP);
    for (std::size_t i = 0; i < n; ++i) {
        double v = ideal.limit[i];
        for (std::size_t k = 0; k <= ahead; k += 10) v = std::min(v, plain[(i + k) % n]);
        reference.limit[i] = v;
    }
    double const start = stage.fStartOdo;
    double const goal = stage.fGoalOdo;
    double const idealTime = nsToolkit::IdealLapTime(course, ideal, car, start, goal);
    double const referenceTime = nsToolkit::IdealLapTime(course, reference, car, start, goal);
    double where = 0.0;
    double const grip = nsToolkit::WorstReferenceGrip(course, car, &where);
    std::printf("%s: start %.3f km, goal %.3f km, rest time %.0f s, levels L1 %.1f .. L7 %.1f s\n",
                course.source.name.c_str(), start * 1e-6, goal * 1e-6, static_cast<double>(vx::fRestTimeAry[row]),
                static_cast<double>(levels[0]), static_cast<double>(levels[6]));
    std::printf("  ideal lap %.1f s (%.0f km/h on average, %.1f %% faster than L1)\n", idealTime,
                (goal - start) * 1e-3 / idealTime * KMH, (1.0 - idealTime / levels[0]) * 100.0);
    std::printf("  reference lap %.1f s (%.0f km/h on average)\n", referenceTime,
                (goal - start) * 1e-3 / referenceTime * KMH);
    std::printf("  reference speeds ask at most %.0f %% of the tyres' grip (at %.0f m)\n", grip * 100.0,
                where * 1e-3);
    if (!profileToo) return;
    for (double az = start; az < goal; az += 100000.0) {
        double const wrapped = std::fmod(az, course.source.length);
        std::size_t const i = std::min(ideal.limit.size() - 1, static_cast<std::size_t>(wrapped * 1e-3));
        std::printf("  %7.1f m: curvature 1/%-6.0f grip %4.0f km/h, ideal %4.0f km/h, reference %4.0f km/h\n",
                    az * 1e-3, ideal.curvature[i] > 0.0 ? 1.0 / ideal.curvature[i] : 0.0, ideal.corner[i] * KMH,
                    ideal.limit[i] * KMH, nsToolkit::ReferenceSpeed(course, wrapped, nsToolkit::REFERENCE_COLUMN) * KMH);
    }
}

}  // namespace

int main(int argc, char** argv) {
    bool const profile = argc > 1 && std::strcmp(argv[1], "--profile") == 0;
    if (argc > 2 || (argc == 2 && !profile)) {
        std::fprintf(stderr, "usage: course_pace [--profile]\n");
        return 2;
    }
    for (int id = 1; id <= 4; ++id) {
        nsToolkit::stCourse course;
        std::string error;
        if (!nsToolkit::LoadCourse(id, &course, &error)) {
            std::fprintf(stderr, "course_pace: %s\n", error.c_str());
            return 1;
        }
        PrintCity(course, profile);
    }
    return 0;
}
