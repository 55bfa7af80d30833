#pragma once

#include <vector>

namespace nsBattleRule {

// The course of a battle by majority over the members' choices (cabinet order): the course with
// most votes among 1-4, the first member's choice on a tie. A choice outside 0-4 is no vote and
// the first member is then the first one that voted. Returns `current` when the outcome is no
// course (every vote 0, or a tie that falls back on a first member who voted 0).
int VoteCourse(std::vector<int> const& votes, int current);

}  // namespace nsBattleRule
