#pragma once

#include "common/clMatrix44f.h"
#include "common/clVector3f.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class clDrawObject;

// Steam plumes standing over New York's street vents. The vents are the numbered nodes of two
// placement models; at each a camera-facing plume is drawn that fades while the own car stands
// over it and comes back when it leaves. Everything acts only while the own car is on course-line
// points 20..50. Main thread only.
class clStageSteamer {
public:
    static constexpr int FIRST_POINT = 20;
    static constexpr int LAST_POINT = 50;
    static constexpr float VIEW_DISTANCE = 1500.0f;
    static constexpr int SPARE_SLOTS = 7;
    static char const* const PLUME_MODEL[3];
    static char const* const AREA_MODEL[2];
    static char const* const AREA_NODE[2];  // printf formats of the numbered emitter nodes

    struct stSteParam {
        clVector3f position;
        clVector3f scale{1.0f, 1.0f, 1.0f};
        float spare = 0.0f;
        bool inView = true;
        bool covered = false;
        float intensity = 1.0f;
        int32_t variant = 0;
    };
    // Finds a named node's translation; false when the node does not exist.
    using NodeLookup = std::function<bool(std::string const& name, clVector3f& position)>;

    clStageSteamer();
    ~clStageSteamer();
    clStageSteamer(clStageSteamer const&) = delete;
    clStageSteamer& operator=(clStageSteamer const&) = delete;

    void Update();
    void Move();
    void Draw();
    void Set(clVector3f position);
    void Start() {}

    // Appends one emitter per node named by `format` with 1, 2, ... up to the first gap.
    static void CollectEmitters(char const* format, NodeLookup const& find, std::vector<stSteParam>& out);
    // Upright, turned about the vertical so that its face looks along the camera's backward axis.
    static clMatrix44f PlumeMatrix(stSteParam const& emitter, clVector3f const& cameraBack);
    // The course, the placement model and the own car's line point allow the steam this frame.
    bool Active() const;

    std::vector<stSteParam> const& GetEmitters() const;
    std::vector<stSteParam>& Emitters();
    bool HasAreaModels() const { return m_areaModels[0] != nullptr; }
    int SpareSlotsInUse() const;

private:
    struct stPimpl;
    std::unique_ptr<stPimpl> m_pimpl;
    std::array<std::unique_ptr<clDrawObject>, 2> m_areaModels;
};
