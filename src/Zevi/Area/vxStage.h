#pragma once

#include "Zevi/Area/vxSAreaData.h"

#include <cstdint>

// The stage, ramp and name tables of the four city courses, and their lookups.
namespace vx {

// The four compiled-in city areas (generated from the course geometry sources).
extern SAreaData Area_Chicago;
extern SAreaData Area_London;
extern SAreaData Area_SanFrancisco;
extern SAreaData Area_NewYork;

constexpr int STAGE_ROWS = 9;

struct SStageData {
    char const* sName;
    SAreaData* const* pAreaList;   // null-terminated; null when the stage has none
    ECourse eCourse;
    EJctOperation eOperation;
};

struct SStageProbab {
    EStage eStage;
    float fProbability;
};

struct SRampData {
    char const* sName;
    EAreaId eStartArea;
    float fStartAZ;                  // mm
    SStageProbab const* pList;       // ended by {EStage_NONE, 0}
    int32_t nList;
};

struct SRampSt {
    char const* sName;
    EAreaId eArea;
    float fStartAZ;
};

extern SStageData const StageAry[STAGE_ROWS];
extern SAreaData* const pAreaAry[STAGE_ROWS];
extern SAreaData* const Loop_Chicago[2];
extern SAreaData* const Loop_London[2];
extern SAreaData* const Loop_SanFrancisco[2];
extern SAreaData* const Loop_NewYork[2];
extern SRampData const RampAry[STAGE_ROWS];
extern SRampSt const RampStAry[STAGE_ROWS];
extern char const* const CourseNameAry[STAGE_ROWS];
extern char const* const sJctBlockNameAry[1];
extern char const* const sJctStateNameAry[4];

// Course ids of the game (0 none, 1..4 the cities, up to 8); a name outside 0..8 is null.
char const* Course_To_CourseName(int32_t courseId);
float GetStageLength(EStage stage);
EStage Stage_FromStageName(char const* name);
char const* StageName_FromStage(EStage stage);
EAreaId AreaIsInStage(EStage stage, EAreaId area);
EAreaId AreaId_FromAreaName(char const* name);
char const* AreaName_FromAreaId(EAreaId area);
// The area of an id 1..8, null otherwise (also for ids that hold no area).
SAreaData const* Area_FromAreaId(EAreaId area);
void Init_AllArea();
EStage GetStage_FromRamp(ERamp ramp, float value);
ERamp GetRamp_FromStage(EStage stage);
EAreaId GetStartAreaId_FromRamp(ERamp ramp);
float GetStartAZ_FromRamp(ERamp ramp);
ERamp Ramp_FromRampName(char const* name);
char const* RampName_FromRamp(ERamp ramp);
SRampSt RampSt_FromRampStName(char const* name);
char const* JctBlockName_FromJctBlockId(EJctBlockId id);
char const* JctStateName_FromJctState(EJctState state);

}  // namespace vx
