#pragma once

#include "break_object/stEditorObjectInfo.h"
#include "common/clVector3f.h"
#include "common/teSingleton.h"
#include "game/car_interface/carConfigFriend.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class clBO_Base;
class clCSVObject;
class clCourseLight;
class clDrawPrimitives;

// The breakable roadside objects of one race scene. Start-up reads the ten placement files once
// (Initialize); each full race scene builds a manager, which makes the objects of the course and
// mode, tests them each frame against the cars in a window of course-line points around the own
// car, lets each object run its reaction and flight, and draws them grouped by model under the
// course's object lighting. It creates the two object sound managers when missing and deletes them
// with itself; its destructor also clears its own instance pointer. Main thread only.
class clBOManager : public teSingleton<clBOManager> {
public:
    static constexpr int MODEL_COUNT = 50;
    static constexpr int INITIAL_SLOTS = 32;
    static constexpr int BUFFER_COUNT = 10;
    static constexpr int WINDOW_AHEAD = 15;
    static constexpr int WINDOW_BEHIND = 30;
    static constexpr int WINDOW_ACROSS_END = 10;
    static constexpr float FAST_HIT_SPEED = 100.0f;
    static constexpr float DRAW_DISTANCE_SQ = 9000000.0f;  // 3000 units, in x and z
    static constexpr float VIEW_CONE = -0.3f;
    static constexpr int HYDRANT_TYPE = 29;
    static constexpr int LIGHT_NONE = -999;
    static constexpr int LIGHT_SHADOW = -2;
    static char const* const MODEL_PATH[MODEL_COUNT];
    static char const* const BIN_FILE_NAME[5];

    // Which model of an object a batch entry draws.
    enum emRole : int8_t { ROLE_ONLY_MODEL = -1, ROLE_OWN_MODEL = 1, ROLE_BREAK_MODEL = 2 };
    struct stBatchEntry {
        int8_t role = ROLE_ONLY_MODEL;
        int32_t slot = -1;
    };

    // Reads the ten placement files (race and attract file of each city); a missing file leaves
    // its buffer empty. Every manager built later reads these buffers.
    static void Initialize();
    static bool isInitialized() { return sm_initialized; }

    clBOManager();
    ~clBOManager();
    clBOManager(clBOManager const&) = delete;
    clBOManager& operator=(clBOManager const&) = delete;

    void readEditorObject(char const* fileWord, enGameCourseId course);
    void addObject(stEditorObjectInfo const& record, clCSVObject const& table);
    void Update();
    void Draw(clCourseLight const* light);
    void setupStageLight(clCourseLight const& light);

    // Whether the object of a slot lies in the window of line points around the own car.
    bool IsInWindow(int slot, int ownPoint) const;
    // Whether an object's world place passes the camera test (distance in x and z, forward cone).
    static bool PassesViewTest(clBO_Base const& object, clVector3f const& camera, clVector3f const& axis);

    int GetSlotCount() const { return static_cast<int>(m_objects.size()); }
    clBO_Base* GetObject(int slot) const;
    int GetLinePoint(int slot) const;
    clDrawPrimitives* GetBatch(int model) const;
    std::vector<stBatchEntry> const& GetBatchList(int model) const;
    std::vector<int32_t> const& GetIndividualList() const { return m_individual; }
    std::vector<stEditorObjectInfo> const& GetRecords() const { return m_records; }
    clCourseLight const* getStageLight() const { return m_light; }

private:
    struct stModelUse {
        int own = 0;
        int asBreak = 0;
    };

    void CountModels(std::array<stModelUse, MODEL_COUNT>* uses);
    void LoadBatches(std::array<stModelUse, MODEL_COUNT> const& uses);
    void DistributeObjects();
    static void PutInList(std::vector<stBatchEntry>& list, int slot, int8_t role);
    void AppendIndividual(int slot);
    void TestCars(int slot);
    bool TestCar(clBO_Base& object, int entry);
    int OwnPoint() const;
    void DrawBatches(clCourseLight const* light, clVector3f const& camera, clVector3f const& axis, int ownPoint,
                     int* currentLight);
    void DrawIndividuals(clCourseLight const* light, clVector3f const& camera, clVector3f const& axis, int ownPoint,
                         int* currentLight);
    bool RoleShows(clBO_Base const& object, int8_t role) const;
    static void ApplyLight(clCourseLight const& light, int index);

    static inline bool sm_initialized = false;

    std::vector<std::unique_ptr<clBO_Base>> m_objects;
    std::array<std::unique_ptr<clDrawPrimitives>, MODEL_COUNT> m_models;
    std::array<std::vector<stBatchEntry>, MODEL_COUNT> m_batchLists;
    std::vector<int32_t> m_individual;
    std::vector<int32_t> m_linePoints;
    std::vector<stEditorObjectInfo> m_records;
    clCourseLight const* m_light = nullptr;
};
