/*
 * Tallies the valid votes, then scans the courses for a single leader, falling back on the first
 * valid vote and finally on the current course.
 */
#include "seq/util/BattleCourseVote.h"

#include <array>

namespace nsBattleRule {

int VoteCourse(std::vector<int> const& votes, int current) {
    constexpr int COURSES = 5;  // 0 (none) and the four cities
    std::array<int, COURSES> counts{};
    int first = -1;
    for (int const vote : votes) {
        if (vote < 0 || vote >= COURSES) {
            continue;
        }
        ++counts[static_cast<std::size_t>(vote)];
        if (first < 0) {
            first = vote;
        }
    }
    int highest = 0;
    int best = 0;
    // Starts true for the case that no course got a vote: each count then equals 0 and the first
    // vote decides. Votes 2, 3, 3, 2 tie at two each, giving 2.
    bool tie = true;
    for (int course = 1; course < COURSES; ++course) {
        int const count = counts[static_cast<std::size_t>(course)];
        if (count > highest) {
            highest = count;
            best = course;
            tie = false;
        } else if (count == highest) {
            tie = true;
        }
    }
    int const chosen = tie ? first : best;
    return chosen >= 1 && chosen < COURSES ? chosen : current;
}

}  // namespace nsBattleRule
