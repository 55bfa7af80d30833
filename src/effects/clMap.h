#pragma once

#include "game/car_interface/carConfigFriend.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class clCSVObject;
class clDrawObject;
class clMapOtherObject;

// The static scenery of one city course in a race: the map models, which of them are drawn in
// which stretch of the course centre line (the areas of the map sheet), the finish area drawn
// after the goal, the sky dome and the animated scenery. The own car's line point chooses the
// area once per frame. Main thread only.
class clMap {
public:
    struct stModelData {
        std::unique_ptr<clDrawObject> object;
        std::string name;  // whole, as the sheet writes it
        bool background = false;  // a name containing "bkg": drawn unlit and without shadow
    };

    struct stDrawData {
        int32_t model = 0;  // index into the model entries
        uint8_t fog = 0;
        uint8_t feature = 1;
    };

    struct stSplitMap {
        int32_t first = -1;  // line points, both ends included; -1 for the finish area's place
        int32_t last = -1;
        std::vector<stDrawData> entries;
        std::string name;
    };

    static constexpr std::uint32_t FEATURE_BITS = 0x800 | 0x1000;  // reflection, environment map

    // Loads the course's map sheet (the attract sheet for an attract replay), its models, the
    // sky dome and the scenery. A sheet that cannot be opened or lacks its data-directory,
    // model-data or split-data markers leaves a map without models and areas; the sky and the
    // scenery are there all the same. A damaged row of the split data is skipped with one line:
    // an entry without its fog column is left out, an area without its line points keeps its
    // place but is never selected, an area without its end marker ends with the split data.
    clMap(enGameCourseId course, bool attract);
    ~clMap();
    clMap(clMap const&) = delete;
    clMap& operator=(clMap const&) = delete;

    void Update();
    // Draws the chosen area's models and the scenery. `handOver`, when given, is called once, right
    // after the first model when other models follow: a renderer that shades on threads of its own
    // (Mesa's llvmpipe without a graphics card) can start on that model while the rest are sent.
    void Draw(std::function<void()> const& handOver = {});
    void DrawSkydoom();
    // Draws a numbered area and the scenery; nothing at all below 0 or from the last area on.
    void DrawArea(int area);
    void DrawSplitMap(stSplitMap const& area, std::function<void()> const& handOver = {});

    int32_t GetAreaIndex() const { return m_area; }
    int32_t GetAreaIndexMax() const { return static_cast<int32_t>(m_areas.size()); }
    char const* GetAreaName() const;
    char const* GetAreaName(int area) const;
    void SaveParam() {}

    int GetModelCount() const { return static_cast<int>(m_models.size()); }
    stModelData const& GetModel(int index) const { return m_models.at(static_cast<std::size_t>(index)); }
    stSplitMap const& GetFinishArea() const { return m_finish; }
    stSplitMap const& GetSplitMap(int area) const { return m_areas.at(static_cast<std::size_t>(area)); }
    clDrawObject* GetSkyObject() const { return m_sky.get(); }
    clMapOtherObject* GetOtherObject() const { return m_other.get(); }

    // The map sheet of course 1-4; null otherwise.
    static char const* SheetPath(int course, bool attract);

private:
    bool LoadSheet(clCSVObject const& sheet, char const* path);
    void DrawChosen(int area, std::function<void()> const& handOver);
    static bool GoalReached();

    int32_t m_course;  // 0..4
    int32_t m_area = -1;
    std::vector<stModelData> m_models;
    std::vector<stSplitMap> m_areas;
    stSplitMap m_finish;
    std::unique_ptr<clDrawObject> m_sky;
    std::unique_ptr<clMapOtherObject> m_other;
};
