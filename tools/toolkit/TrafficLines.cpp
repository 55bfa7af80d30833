/*
 * Turns a course's spawn rows into lines of points for oncoming cars. Course points are first
 * grouped by the candidate lines they use, each group collecting which spawn point serves which
 * player points. SpacePoints then gives each group one list of odometers, and LayTrafficLines puts
 * that list on the ground once per line, in a lane of its own. Point numbers rise as odometers
 * fall, so a car following the numbers drives towards the player. MakeTrafficLineModel writes the
 * finished lines out as named nodes.
 */
#include "toolkit/TrafficLines.h"

#include "effects/OtherCarWakeData.h"
#include "toolkit/ModelWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace nsToolkit {

namespace {

// The lines of one candidate set and where the set's spawn points must lie.
struct stLineSet {
    stOtherCarLines lines{0, 0};
    std::map<int, std::vector<int>> pairs;  // spawn point -> player course points
};

// How many lines a course's line model holds.
int LineCountOf(clCourseRoad const& road, int courseIndex) {
    int count = 0;
    for (int point = 0; point < road.linePointCount(); ++point) {
        stOtherCarLines const lines = GetCandidateLines(courseIndex, point);
        count = std::max(count, lines.first + lines.count);
    }
    return count;
}

std::vector<stLineSet> CollectLineSets(clCourseRoad const& road, int courseIndex) {
    std::vector<stLineSet> sets;
    for (int point = 0; point < road.linePointCount(); ++point) {
        stOtherCarLines const lines = GetCandidateLines(courseIndex, point);
        auto found = std::find_if(sets.begin(), sets.end(), [&](stLineSet const& set) {
            return set.lines.first == lines.first && set.lines.count == lines.count;
        });
        if (found == sets.end()) {
            sets.push_back({lines, {}});
            found = sets.end() - 1;
        }
        int const spawn = GetWakePoint(courseIndex, point);
        // A negative spawn point adds no pair, but the set itself remains, so its lines are still
        // laid.
        if (spawn >= 0) {
            found->pairs[spawn].push_back(point);
        }
    }
    return sets;
}

// Odometers (mm, unwrapped: they may run past the loop's length) of a set's points 0..count-1,
// falling with the point number. Each spawn point lies the lead ahead of the furthest player
// point paired with it, or further when a later point needs the room.
bool SpacePoints(clCourseRoad const& road, stLineSet const& set, int minCount, std::vector<double>* odometers,
                 std::string* error) {
    double const L = road.length();
    std::map<int, double> anchors;                   // spawn point -> odometer
    std::map<int, std::vector<std::pair<int, double>>> playerOdometers;  // course point, odometer unwrapped alike
    double previous = -std::numeric_limits<double>::infinity();
    int previousPoint = 0;
    // Goes from the highest spawn point, which has the lowest odometer, down to the lowest, so
    // that each anchor can be placed from the one before.
    for (auto it = set.pairs.rbegin(); it != set.pairs.rend(); ++it) {
        double needed = -std::numeric_limits<double>::infinity();
        for (int player : it->second) {
            double odometer = road.lineOdometer(player);
            // The first spawn point handled fixes the lap, and players of later ones move by whole
            // laps to match. With L 5,000,000, previous 4,030,000 and a reach of 3,630,000
            // including the lead, the bound is 400,000: a player at 100,000 moves to 5,100,000 and
            // one at 4,500,000 stays.
            if (std::isfinite(previous)) {
                // The lap that puts it no further behind the later points than the farthest reach.
                odometer += L * std::ceil((previous - TRAFFIC_MAX_AHEAD - TRAFFIC_LEAD - odometer) / L);
            }
            playerOdometers[it->first].push_back({player, odometer});
            needed = std::max(needed, odometer + TRAFFIC_LEAD);
        }
        if (std::isfinite(previous)) {
            // Leaves room for the points between two anchors at the minimum step: anchors 10 and 7
            // must differ by at least 3 * 5,000 = 15,000 mm.
            needed = std::max(needed, previous + (previousPoint - it->first) * TRAFFIC_MIN_STEP);
        }
        anchors[it->first] = needed;
        previous = needed;
        previousPoint = it->first;
    }
    // Each player point is checked, since an anchor is placed for the furthest one, or pushed on
    // by the minimum step, and may be too far for those behind.
    for (auto const& [spawn, players] : playerOdometers) {
        for (auto const& [point, odometer] : players) {
            if (anchors[spawn] - odometer > TRAFFIC_MAX_AHEAD) {
                *error = "traffic point " + std::to_string(spawn) + " would lie " +
                         std::to_string(static_cast<int>((anchors[spawn] - odometer) / 1000.0)) +
                         " m ahead of course point " + std::to_string(point);
                return false;
            }
        }
    }
    odometers->clear();
    if (anchors.empty()) {
        for (int point = 0; point < minCount; ++point) {
            odometers->push_back(L - point * TRAFFIC_END_STEP);
        }
        return true;
    }
    auto const first = anchors.begin();
    auto const last = std::prev(anchors.end());
    double lastPlayer = std::numeric_limits<double>::infinity();
    for (auto const& pair : playerOdometers[last->first]) {
        lastPlayer = std::min(lastPlayer, pair.second);
    }
    int count = std::max(minCount, last->first + 1);
    // Adds end steps until the tail is far enough behind the rearmost player point of the last
    // anchor. With anchor 10 at 1,030,000 and that player at 1,000,000, the end must come down to
    // 700,000, which takes 7 steps of 50,000 and so a count of 18.
    while (last->second - (count - 1 - last->first) * TRAFFIC_END_STEP > lastPlayer - TRAFFIC_TAIL_BEHIND) {
        ++count;
    }
    for (int point = 0; point < count; ++point) {
        if (point <= first->first) {
            odometers->push_back(first->second + (first->first - point) * TRAFFIC_END_STEP);
        } else if (point >= last->first) {
            odometers->push_back(last->second - (point - last->first) * TRAFFIC_END_STEP);
        } else {
            // lower_bound finds the anchor at or after the point, and the branches above ensure
            // that one lies before it. Between anchor 4 at 900,000 and anchor 8 at 700,000, point
            // 5 gets t = 0.25 and 850,000; a point that is itself an anchor gets t = 1 and its own
            // value.
            auto const above = anchors.lower_bound(point);
            auto const below = std::prev(above);
            double const t = static_cast<double>(point - below->first) / (above->first - below->first);
            odometers->push_back(below->second + (above->second - below->second) * t);
        }
    }
    return true;
}

}  // namespace

bool LayTrafficLines(clCourseRoad const& road, int courseIndex, std::vector<std::vector<stRoadPoint>>* lines,
                     std::string* error) {
    lines->assign(OTHER_CAR_LINE_COUNT, {});
    if (courseIndex < 0 || courseIndex >= OTHER_CAR_COURSE_COUNT) {
        *error = "no traffic course " + std::to_string(courseIndex);
        return false;
    }
    // Every line has a point for every spawn point of its course.
    stWakeDataList const& rows = WAKE_DATA_LIST[courseIndex];
    int minCount = 0;
    for (int i = 0; i < rows.count; ++i) {
        minCount = std::max(minCount, rows.rows[i].point + 1);
        if (rows.rows[i].threshold >= road.linePointCount()) {
            *error = std::string(COURSE_STEMS[courseIndex]) + ": the spawn row of course point " +
                     std::to_string(rows.rows[i].threshold) + " lies past the course line's " +
                     std::to_string(road.linePointCount()) + " points";
            return false;
        }
    }
    // Oncoming traffic keeps to the left half of the road, in London to the right half.
    bool const leftHand = courseIndex == 1;
    int const lineCount = LineCountOf(road, courseIndex);
    for (stLineSet const& set : CollectLineSets(road, courseIndex)) {
        std::vector<double> odometers;
        if (!SpacePoints(road, set, minCount, &odometers, error)) {
            *error = std::string(COURSE_STEMS[courseIndex]) + ": " + *error;
            return false;
        }
        for (int j = 0; j < set.lines.count && set.lines.first + j < lineCount; ++j) {
            // Splits the band from 0.1 to 0.4 across the road evenly and takes the middle of each
            // share: two lines run at 0.175 and 0.325, or mirrored at 0.825 and 0.675.
            double const lane = 0.1 + 0.3 * (j + 0.5) / set.lines.count;
            double const across = leftHand ? 1.0 - lane : lane;
            std::vector<stRoadPoint>& line = (*lines)[static_cast<std::size_t>(set.lines.first + j)];
            // A line that belongs to more than one set keeps the points of the set laid last.
            line.clear();
            for (double odometer : odometers) {
                stRoadPoint point;
                if (!road.OnGround(odometer, across, &point)) {
                    *error = std::string(COURSE_STEMS[courseIndex]) + ": no ground under the traffic line at " +
                             std::to_string(static_cast<int>(odometer / 1000.0)) + " m";
                    return false;
                }
                line.push_back(point);
            }
        }
    }
    return true;
}

std::string MakeTrafficLineModel(std::vector<std::vector<stRoadPoint>> const& lines) {
    stModelDesc model;
    model.materials.push_back(stMaterialDesc());
    // Empty lines get no group, and the names stay tied to the index, so a missing line does not
    // rename the later ones.
    for (std::size_t i = 0; i < lines.size() && i < static_cast<std::size_t>(OTHER_CAR_LINE_COUNT); ++i) {
        if (lines[i].empty()) {
            continue;
        }
        stNodeDesc group;
        group.name = OTHER_CAR_LINE_GROUP[i];
        for (std::size_t n = 0; n < lines[i].size(); ++n) {
            stNodeDesc point;
            point.name = OTHER_CAR_LINE_PREFIX[i] + std::to_string(n + 1);
            point.translation = {lines[i][n].x, lines[i][n].y, lines[i][n].z};
            point.boundCentre = point.translation;
            group.children.push_back(point);
        }
        model.topNodes.push_back(group);
    }
    return WriteModel(model);
}

}  // namespace nsToolkit
