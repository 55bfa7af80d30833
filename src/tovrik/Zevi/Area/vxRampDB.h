#pragma once

#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/Area/vxStage.h"
#include "game/car_interface/carConfigFriend.h"

#include <vector>

// A developer's generator of the engine's ramp and stage tables: from each ramp (a start point on
// a course) it enumerates every path of course areas a car can take within a look-ahead distance,
// with the path's probability (halved at every junction), and writes them as source-code tables.
namespace vx {

struct SRampInfo {
    char const* sName;        // null ends the table
    enGameCourseId eCourse;
    EAreaId eStartArea;
    float fStartOdo;          // mm within the start area
    float fLookAhead;         // mm
};

extern SRampInfo const RampInfoAry[];

// One enumerated path.
struct SRampBranchInfo {
    std::vector<SAreaData const*> pAreaAry;  // in driving order
    float fWeight = 1.0f;

    int GetAreaNum() const { return static_cast<int>(pAreaAry.size()); }
    void Print() const;
};

class CRampDB {
public:
    // The ramps and the course areas the database is built from.
    SRampInfo const* pRampInfo = RampInfoAry;
    SAreaData const* (*pAreaOf)(EAreaId) = &Area_FromAreaId;

    int nRampNum = 0;
    std::vector<int> nCountAry;               // per ramp: paths recorded up to and including it
    std::vector<SRampBranchInfo> InfoVec;     // every path, ramp by ramp
    std::vector<SAreaData const*> AreaIdVec;  // the walk in progress

    void Init();
    void InfoVec_SetBase();
    // One step of the walk: records the walk once the distance exceeds the limit, else goes on
    // into the next area and, at a junction, into the second next area too at half the weight.
    void AreaIdVec_Recursive(float distance, float limit, float weight);
    void End();
    void InfoVec_Delete();
    void Print() const;

    // Each writes one text file of source tables; 0 when the file cannot be created, otherwise
    // the result of closing it.
    int Write_StageEnum(char const* path) const;
    int Write_StagesAreaAry(char const* path) const;
    int Write_StageAry(char const* path) const;
    int Write_RampEnum(char const* path) const;
    int Write_RampsStageAry(char const* path) const;
    int Write_RampAry(char const* path) const;

private:
    int FirstPath(int ramp) const { return ramp == 0 ? 0 : nCountAry[static_cast<std::size_t>(ramp) - 1]; }
};

}  // namespace vx
