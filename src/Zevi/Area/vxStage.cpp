/*
 * Holds the fixed tables that tie stages, ramps, areas and names together, and looks them up by id
 * or by name. An id is used directly as a row index, so the order of the rows must match the
 * enums. Ramps lead to stages through probability lists, and stages lead to areas through
 * null-terminated lists. Failed lookups give a NONE id, a null pointer or 0, which callers have to
 * expect. Init_AllArea prepares the areas' side tables and must run before those are searched.
 */
#include "Zevi/Area/vxStage.h"

#include <cstring>

namespace vx {

namespace {

constexpr float START_AZ = 75000.0f;  // mm, where a race on a city loop starts

// Null on either side never matches, so the name lookups accept a null name. The comparison is
// case-sensitive.
bool SameName(char const* a, char const* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// The closing EStage_NONE entry stops GetRamp_FromStage, while GetStage_FromRamp goes by nList,
// which leaves that entry out.
SStageProbab const ListChicago[] = {{EStage_Chicago, 1.0f}, {EStage_NONE, 0.0f}};
SStageProbab const ListLondon[] = {{EStage_London, 1.0f}, {EStage_NONE, 0.0f}};
SStageProbab const ListSanFrancisco[] = {{EStage_SanFrancisco, 1.0f}, {EStage_NONE, 0.0f}};
SStageProbab const ListNewYork[] = {{EStage_NewYork, 1.0f}, {EStage_NONE, 0.0f}};
SStageProbab const ListNone[] = {{EStage_NONE, 0.0f}};

}  // namespace

// The null entry ends the walks in GetStageLength and AreaIsInStage.
SAreaData* const Loop_Chicago[2] = {&Area_Chicago, nullptr};
SAreaData* const Loop_London[2] = {&Area_London, nullptr};
SAreaData* const Loop_SanFrancisco[2] = {&Area_SanFrancisco, nullptr};
SAreaData* const Loop_NewYork[2] = {&Area_NewYork, nullptr};

// Stage_FromStageName casts the row index to EStage, so moving a row changes what its name
// resolves to. Rows without an area list have length 0.
SStageData const StageAry[STAGE_ROWS] = {
    {"NONE", nullptr, ECourse_NONE, EJctOperation_NONE},
    {"Chicago", Loop_Chicago, ECourse_Chicago, EJctOperation_Loop},
    {"London", Loop_London, ECourse_London, EJctOperation_Loop},
    {"SanFrancisco", Loop_SanFrancisco, ECourse_SanFrancisco, EJctOperation_Loop},
    {"NewYork", Loop_NewYork, ECourse_NewYork, EJctOperation_Loop},
    {"RESERVED01", nullptr, ECourse_NONE, EJctOperation_NONE},
    {"RESERVED02", nullptr, ECourse_NONE, EJctOperation_NONE},
    {"RESERVED03", nullptr, ECourse_NONE, EJctOperation_NONE},
    {"TEST", nullptr, ECourse_NONE, EJctOperation_NONE},
};

// Indexed by EAreaId. AreaId_FromAreaName reads rows 1 to 4 without a null check, so these must
// stay filled.
SAreaData* const pAreaAry[STAGE_ROWS] = {
    nullptr, &Area_Chicago, &Area_London, &Area_SanFrancisco, &Area_NewYork,
    nullptr, nullptr,       nullptr,      nullptr,
};

// Unused rows share the name NONE; a search for it stops at row 0, which is ERamp_NONE.
SRampData const RampAry[STAGE_ROWS] = {
    {"NONE", EAreaId_NONE, 0.0f, ListNone, 0},
    {"Chicago", EAreaId_Chicago, START_AZ, ListChicago, 1},
    {"London", EAreaId_London, START_AZ, ListLondon, 1},
    {"SanFrancisco", EAreaId_SanFrancisco, START_AZ, ListSanFrancisco, 1},
    {"NewYork", EAreaId_NewYork, START_AZ, ListNewYork, 1},
    {"NONE", EAreaId_NONE, 0.0f, ListNone, 0},
    {"NONE", EAreaId_NONE, 0.0f, ListNone, 0},
    {"NONE", EAreaId_NONE, 0.0f, ListNone, 0},
    {"NONE", EAreaId_NONE, 0.0f, ListNone, 0},
};

SRampSt const RampStAry[STAGE_ROWS] = {
    {"NONE", EAreaId_NONE, 0.0f},
    {"Chicago", EAreaId_Chicago, START_AZ},
    {"London", EAreaId_London, START_AZ},
    {"SanFrancisco", EAreaId_SanFrancisco, START_AZ},
    {"NewYork", EAreaId_NewYork, START_AZ},
    {"NONE", EAreaId_NONE, 0.0f},
    {"NONE", EAreaId_NONE, 0.0f},
    {"NONE", EAreaId_NONE, 0.0f},
    {"NONE", EAreaId_NONE, 0.0f},
};

char const* const CourseNameAry[STAGE_ROWS] = {
    "NONE", "Chicago", "London", "SanFrancisco", "NewYork",
    "RESERVED01", "RESERVED02", "RESERVED03", "Test",
};

char const* const sJctBlockNameAry[1] = {"NONE"};
char const* const sJctStateNameAry[4] = {"NONE", "DECIDING", "Left", "Right"};

char const* Course_To_CourseName(int32_t courseId) {
    return (courseId >= 0 && courseId < STAGE_ROWS) ? CourseNameAry[courseId] : nullptr;
}

float GetStageLength(EStage stage) {
    if (stage < 0 || stage >= STAGE_ROWS || StageAry[stage].pAreaList == nullptr) {
        return 0.0f;
    }
    float length = 0.0f;
    for (SAreaData* const* area = StageAry[stage].pAreaList; *area != nullptr; ++area) {
        length += (*area)->fLength;
    }
    return length;
}

// Reserved rows are found too, so a result other than EStage_NONE does not mean that the stage has
// areas.
EStage Stage_FromStageName(char const* name) {
    for (int i = 0; i < STAGE_ROWS; ++i) {
        if (SameName(StageAry[i].sName, name)) {
            return static_cast<EStage>(i);
        }
    }
    return EStage_NONE;
}

// Row 0 is left out, so EStage_NONE gives null rather than the text NONE.
char const* StageName_FromStage(EStage stage) {
    return (stage >= 1 && stage < STAGE_ROWS) ? StageAry[stage].sName : nullptr;
}

EAreaId AreaIsInStage(EStage stage, EAreaId area) {
    if (stage < 1 || stage >= STAGE_ROWS) {
        return EAreaId_NONE;
    }
    SStageData const& row = StageAry[stage];
    if (row.eOperation != EJctOperation_Loop && row.eOperation != EJctOperation_Straight) {
        return EAreaId_NONE;
    }
    if (row.pAreaList == nullptr || row.pAreaList[0] == nullptr) {
        return EAreaId_NONE;
    }
    // EAreaId_NONE asks for the stage's first area. Any other id comes back unchanged if the stage
    // lists it and as EAreaId_NONE if not, so the London stage rejects Chicago's area.
    if (area == EAreaId_NONE) {
        return row.pAreaList[0]->eId;
    }
    for (SAreaData* const* listed = row.pAreaList; *listed != nullptr; ++listed) {
        if ((*listed)->eId == area) {
            return area;
        }
    }
    return EAreaId_NONE;
}

EAreaId AreaId_FromAreaName(char const* name) {
    for (int i = 1; i <= 4; ++i) {
        if (SameName(pAreaAry[i]->sName, name)) {
            return pAreaAry[i]->eId;
        }
    }
    return EAreaId_NONE;
}

SAreaData const* Area_FromAreaId(EAreaId area) {
    return (area >= 1 && area < STAGE_ROWS) ? pAreaAry[area] : nullptr;
}

char const* AreaName_FromAreaId(EAreaId area) {
    SAreaData const* found = Area_FromAreaId(area);
    return found != nullptr ? found->sName : nullptr;
}

// Repeating the call is harmless, as InitAux counts from the first row each time.
void Init_AllArea() {
    Area_Chicago.InitAux();
    Area_London.InitAux();
    Area_SanFrancisco.InitAux();
    Area_NewYork.InitAux();
}

// Picks a stage by running sum, for a value meant to lie in 0..1. With probabilities 0.25 and
// 0.75, a value of 0.3 passes the first sum and takes the second entry.
EStage GetStage_FromRamp(ERamp ramp, float value) {
    if (ramp < 1 || ramp >= STAGE_ROWS || RampAry[ramp].nList <= 0) {
        return EStage_NONE;
    }
    SRampData const& row = RampAry[ramp];
    float sum = 0.0f;
    for (int i = 0; i < row.nList; ++i) {
        sum += row.pList[i].fProbability;
        if (value < sum) {
            return row.pList[i].eStage;
        }
    }
    // Reached when the value is not below the total, such as exactly 1.0; the last entry then
    // takes it.
    return row.pList[row.nList - 1].eStage;
}

// The lowest ramp that lists the stage wins. EStage_NONE is never matched, since it ends each
// list, and so gives ERamp_NONE.
ERamp GetRamp_FromStage(EStage stage) {
    for (int ramp = 0; ramp < STAGE_ROWS; ++ramp) {
        for (SStageProbab const* entry = RampAry[ramp].pList; entry->eStage != EStage_NONE; ++entry) {
            if (entry->eStage == stage) {
                return static_cast<ERamp>(ramp);
            }
        }
    }
    return ERamp_NONE;
}

EAreaId GetStartAreaId_FromRamp(ERamp ramp) {
    return (ramp >= 1 && ramp < STAGE_ROWS) ? RampAry[ramp].eStartArea : EAreaId_NONE;
}

float GetStartAZ_FromRamp(ERamp ramp) {
    return (ramp >= 1 && ramp < STAGE_ROWS) ? RampAry[ramp].fStartAZ : 0.0f;
}

ERamp Ramp_FromRampName(char const* name) {
    for (int i = 0; i < STAGE_ROWS; ++i) {
        if (SameName(RampAry[i].sName, name)) {
            return static_cast<ERamp>(i);
        }
    }
    return ERamp_NONE;
}

char const* RampName_FromRamp(ERamp ramp) {
    return (ramp >= 1 && ramp < STAGE_ROWS) ? RampAry[ramp].sName : nullptr;
}

// Returns a copy of the row. An unknown name gives the same contents as the NONE row, so the
// caller cannot tell the two apart.
SRampSt RampSt_FromRampStName(char const* name) {
    for (SRampSt const& row : RampStAry) {
        if (SameName(row.sName, name)) {
            return row;
        }
    }
    return {"NONE", EAreaId_NONE, 0.0f};
}

char const* JctBlockName_FromJctBlockId(EJctBlockId id) {
    return id == EJctBlockId_NONE ? sJctBlockNameAry[0] : nullptr;
}

char const* JctStateName_FromJctState(EJctState state) {
    return (state >= 0 && state < 4) ? sJctStateNameAry[state] : nullptr;
}

}  // namespace vx
