#pragma once

#include "common/clVector3f.h"
#include "effects/CourseLightGroups.h"
#include "draw/clLightControl.h"

#include <memory>
#include <vector>

class clCSVObject;
class clDrawObject;

// The street lights of a course that tint the cars: areas of lamps, each with its colours and the
// course-line points over which it counts. The model only provides lamp positions; it is never
// drawn.
class clPointLightData {
public:
    struct stAreaData {
        std::vector<clVector3f> positions;
        float diffuse[4] = {0, 0, 0, 1};
        float ambient[4] = {0, 0, 0, 1};
        float specular[4] = {0, 0, 0, 1};
        int first = -1;  // course-line point
        int last = -1;   // course-line point
    };

    // Areas given directly (a course built in code).
    explicit clPointLightData(std::vector<stAreaData> areas);
    // The course's street-light model and group table; a group whose node the model lacks has no lamps.
    clPointLightData(char const* modelPath, stPointNodeGroup const* groups, int groupCount);
    ~clPointLightData();
    clPointLightData(clPointLightData const&) = delete;
    clPointLightData& operator=(clPointLightData const&) = delete;

    int GetAreaCount() const { return static_cast<int>(m_areas.size()); }
    stAreaData const& GetArea(int i) const { return m_areas.at(static_cast<std::size_t>(i)); }

private:
    std::unique_ptr<clDrawObject> m_model;
    std::vector<stAreaData> m_areas;
};

// The lighting of one city course: the car ("player"), map and breakable-object light sets of the
// light control, the sun direction, and on the courses with coloured street lights the point light
// that follows the own car and is blended into the cars' second light. Main thread only.
class clCourseLight {
public:
    static constexpr int OBJECT_LIGHT_ROWS_MAX = 20;

    // A street-light sample: position, then diffuse, ambient and specular RGBA (15 values).
    struct stSample {
        float value[15] = {};
    };
    struct stBlend {
        int current = -1;  // light id: area << 16 | node index, -1 none
        int target = -1;
        float factor = 0.0f;
        stSample from;
        stSample now;
    };
    struct stObjectLightRow {
        float value[16] = {};  // ambient, diffuse, specular RGBA, position XYZW
        int first = -1;        // course-line point
        int last = -1;
    };

    clCourseLight();
    explicit clCourseLight(int course);
    ~clCourseLight();
    clCourseLight(clCourseLight const&) = delete;
    clCourseLight& operator=(clCourseLight const&) = delete;

    void Reset(int course);
    void Update();

    void SetupPlayerLight() const;
    void SetupMapLight() const;
    void SetupObjectLight() const;

    clVector3f GetSunVector() const { return m_sun; }
    float GetPointLightRate() const { return m_rate; }
    clLight const& GetPlayerDefault1Light() const { return m_default1; }
    clLight GetPlayerLight(int i) const { return GetSetLight(0, i); }
    clLight GetMapLight(int i) const { return GetSetLight(1, i); }
    clLight GetObjectLight(int i) const { return GetSetLight(2, i); }
    void SetPlayerLight(int i, clLight const& light);
    void SetMapLight(int i, clLight const& light);
    void SetPlayerLightEnable(int i, bool on) { SetEnable(0, i, on); }
    void SetMapLightEnable(int i, bool on) { SetEnable(1, i, on); }
    void SetObjectLightEnable(int i, bool on) { SetEnable(2, i, on); }
    void SetObjectLight(int light, int row) const;
    int GetSerchIndex(float x, float y, float z) const;
    void Save() const;

    // Replaces the street lights (a course whose lamps are given in code).
    void SetPointLightData(std::unique_ptr<clPointLightData> data) { m_point = std::move(data); }
    clPointLightData const* GetPointLightData() const { return m_point.get(); }
    int GetObjectLightRowCount() const;
    stObjectLightRow const& GetObjectLightRow(int i) const { return m_rows.at(static_cast<std::size_t>(i)); }
    stBlend const& GetBlend(int i) const { return m_blend[i != 0 ? 1 : 0]; }

private:
    static clLight GetSetLight(int set, int i);
    static void SetEnable(int set, int i, bool on);
    void LoadObjectRows();
    stSample SampleOf(int id) const;
    static void Blend(stBlend& record, int id, stSample const& sample);

    int m_course = 0;
    clVector3f m_sun{0.0f, 1.0f, 0.0f};
    clVector3f m_dir0;  // player light 0 relative to the camera
    clLight m_default1;
    float m_rate = 0.0f;  // 0-1
    stBlend m_blend[2];
    std::unique_ptr<clPointLightData> m_point;
    std::vector<stObjectLightRow> m_rows;
    bool m_ownsControl = false;  // the light control was made by this course light
};

// Reads the light block `name` of a light file; the value columns are given or, with -1, found as
// "Param1" to "Param3". False for a null light or a missing block.
bool LoadCSVLightData(clLight* light, clCSVObject const& csv, char const* name, int unused0, int unused1,
                      int col0, int col1, int col2);
// Writes a light back into its block the same way.
void SaveCSVLightData(clCSVObject* csv, clLight const& light, char const* name, int unused0, int unused1,
                      int col0, int col1, int col2);
