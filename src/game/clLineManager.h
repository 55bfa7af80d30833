#pragma once

#include "common/clVector3f.h"
#include "common/teSingleton.h"
#include "game/car_interface/carConfigFriend.h"

#include <cstdint>
#include <vector>

// The course centre line of the current race: a closed polyline of points along the course, with
// per-point attributes (tunnel, bright building), and the tracking of the eleven race entries
// along it (nearest point, laps, the leader). One instance exists per race; the race-scene
// resources or the race scene build it and delete it with the scene. The four line files are read
// into memory once at start-up, so building a line during a play does not touch the disk.
// Main thread only.
class clLineManager : public teSingleton<clLineManager> {
public:
    static constexpr int ENTRY_COUNT = 11;
    static constexpr int COURSE_COUNT = 4;
    static constexpr int ATTRIBUTE_TUNNEL = 0x1;
    static constexpr int ATTRIBUTE_BRIGHT_BUILDING = 0x2;
    // Points the per-frame search looks at behind and ahead of (and including) an entry's point.
    static constexpr int SEARCH_BACK = 3;
    static constexpr int SEARCH_FORWARD = 3;
    // A lap counts when an entry that passed the middle goes from the last points to the first.
    static constexpr int LAP_WINDOW = 5;
    static constexpr int LAP_PROGRESS = 100000;

    struct stVector3 {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    struct stLinePoint {
        uint8_t m_attribute = 0;  // ATTRIBUTE_ bits
        clVector3f m_pos;         // display units
    };

    // The tracking of one race entry.
    struct stPoint {
        bool m_registered = false;
        bool m_full_search = false;  // search the whole line every frame
        bool m_half_lap = false;     // passed the middle since the last lap count
        bool m_first = true;         // no update has run since registration
        int32_t m_point = -1;        // the nearest point
        int32_t m_lap = 0;           // 1 at registration
        float m_pos[3] = {};         // the entry's last position, display units
    };

    // Start-up: reads the four line files whole into the memory cache (a file that does not open
    // leaves its row empty). Called again, it reads them afresh.
    static void Initialize();
    // The line file and attribute table of course 1..4; null otherwise.
    static char const* LineFilePath(int course);
    static char const* AttributeTablePath(int course);
    // Writes a line file for course 1..4 to its path; false when the course is not one of them or
    // the file could not be written whole.
    static bool SaveLines(enGameCourseId course, stVector3 const* points, unsigned count, bool loop);

    // Registers as the singleton and loads the course (an empty line for any other value).
    explicit clLineManager(enGameCourseId course);
    ~clLineManager();
    clLineManager(clLineManager const&) = delete;
    clLineManager& operator=(clLineManager const&) = delete;

    // Registers entry 0..10 (point 0, lap 1); false for another entry or one already registered.
    bool EntryPoint(int entry, bool full_search);
    // The position of a registered entry; others are ignored.
    void SetPos(int entry, clVector3f const& pos);
    // Once per frame: every registered entry's nearest point and laps, then the leader.
    void Update();
    // Every registered entry's point by a search of the whole line.
    void ResearchAll();
    // The nearest point of the whole line; 0 without points.
    int SearchPointAll(clVector3f const& pos) const;
    // The nearest of back + forward consecutive points starting back points before start,
    // wrapping at both ends (a start outside the line counts as 0); start itself when
    // back + forward <= 0; 0 without points.
    int SearchPoint(clVector3f const& pos, int start, int back, int forward) const;

    // A point's position and attribute bits; zero for an index outside the line.
    clVector3f const& GetPos(int index) const;
    int GetAttribute(int index) const;
    // The tracking of entry 0..10; for another entry a record of zeros and false flags.
    stPoint const* GetPointData(int entry) const;
    // The leader's tracking, or the record of zeros without a leader.
    stPoint const* GetTopPointData() const;
    int GetTop() const { return m_top; }
    int GetPointCount() const { return static_cast<int>(m_points.size()); }
    bool IsLoop() const { return m_loop; }

    // Sets an entry's tracking record directly (tests of the readers of the tracking).
    void setPointData(int entry, stPoint const& data);

private:
    bool LoadPoints(int course);
    void ApplyAttributes(int course);
    void UpdateEntry(stPoint& entry);
    void UpdateTop();
    float Distance(clVector3f const& pos, int index) const;
    static stPoint const* EmptyRecord();

    stPoint m_entries[ENTRY_COUNT];
    std::vector<stLinePoint> m_points;
    bool m_loop = false;
    int32_t m_top = 0;  // the leading entry, -1 when none
};
