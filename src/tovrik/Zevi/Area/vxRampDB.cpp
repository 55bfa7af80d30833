/*
 * Works out every route a race can take from each ramp's start area and writes the result as C
 * source tables. Init fills InfoVec with the routes of all ramps in one flat list, using AreaIdVec
 * as the stack of areas on the current route, and nCountAry with the index at which each ramp's
 * routes end. Print and the Write methods only read these, so Init must run first. The tables
 * refer to each other by generated names, so the name formats have to stay alike across the
 * writers.
 */
#include "tovrik/Zevi/Area/vxRampDB.h"

#include "Wraps/vxCSE.h"

#include <cstdio>

namespace vx {

namespace {

constexpr float START_ODO = 75000.0f;            // mm
// That is 22 km of road; START_ODO is 75 m into the start area.
constexpr float LOOK_AHEAD = 22000000.0f;        // mm

// Closes the file on every way out of a writer. A null path leaves the handle null, just like a
// failed open, so the writers need one check for both.
class CFile {
public:
    explicit CFile(char const* path) : m_fp(path != nullptr ? std::fopen(path, "w") : nullptr) {}
    CFile(CFile const&) = delete;
    CFile& operator=(CFile const&) = delete;
    ~CFile() {
        if (m_fp != nullptr) std::fclose(m_fp);
    }
    std::FILE* Get() const { return m_fp; }
    // Gives the writer the result of fclose, where a late write error can still show up. The
    // handle is cleared so the destructor does not close it a second time. Call it only with an
    // open file.
    int Close() {
        int const result = std::fclose(m_fp);
        m_fp = nullptr;
        return result;
    }

private:
    std::FILE* m_fp;
};

}  // namespace

// The entry with the null name ends the table, as InfoVec_SetBase looks for it to count the ramps.
// New ramps go before it.
SRampInfo const RampInfoAry[] = {
    {"Chicago", enGameCourseId_Chicago, EAreaId_Chicago, START_ODO, LOOK_AHEAD},
    {"London", enGameCourseId_London, EAreaId_London, START_ODO, LOOK_AHEAD},
    {"SanFrancisco", enGameCourseId_SanFrancisco, EAreaId_SanFrancisco, START_ODO, LOOK_AHEAD},
    {"NewYork", enGameCourseId_NewYork, EAreaId_NewYork, START_ODO, LOOK_AHEAD},
    {"Chicago", enGameCourseId_Chicago, EAreaId_Chicago, START_ODO, LOOK_AHEAD},
    {"London", enGameCourseId_London, EAreaId_London, START_ODO, LOOK_AHEAD},
    {"SanFrancisco", enGameCourseId_SanFrancisco, EAreaId_SanFrancisco, START_ODO, LOOK_AHEAD},
    {"NewYork", enGameCourseId_NewYork, EAreaId_NewYork, START_ODO, LOOK_AHEAD},
    {nullptr, enGameCourseId_None, EAreaId_NONE, 0.0f, 0.0f},
};

void SRampBranchInfo::Print() const {
    for (SAreaData const* area : pAreaAry) MesPrint("%s / ", area->sName);
    MesPrint("\n");
}

void CRampDB::Init() {
    InfoVec_SetBase();
}

void CRampDB::InfoVec_SetBase() {
    // Counting starts at 1, so entry 0 is taken as present and the table must hold at least one
    // ramp.
    nRampNum = 1;
    while (pRampInfo[nRampNum].sName != nullptr) ++nRampNum;
    nCountAry.assign(static_cast<std::size_t>(nRampNum), 0);
    InfoVec.clear();
    AreaIdVec.clear();
    for (int r = 0; r < nRampNum; ++r) {
        SRampInfo const& ramp = pRampInfo[r];
        SAreaData const* const start = pAreaOf(ramp.eStartArea);
        if (start != nullptr) {
            AreaIdVec.push_back(start);
            // The distance starts with the road left in the start area: a length of 500000 mm less
            // 75000 leaves 425000.
            AreaIdVec_Recursive(start->fLength - ramp.fStartOdo, ramp.fLookAhead, 1.0f);
            AreaIdVec.pop_back();
        }
        // The count runs on over all ramps: 3 routes for the first and 2 for the second are stored
        // as 3 and 5. A ramp without a start area repeats the previous value and so owns no
        // routes.
        nCountAry[static_cast<std::size_t>(r)] = static_cast<int>(InfoVec.size());
    }
}

// Follows the road depth first until the distance passes the limit, then records the stack as one
// route. On a course that leads back to itself this test is the only end, so area lengths must be
// above 0. A route that runs out of next areas before the limit is not recorded.
void CRampDB::AreaIdVec_Recursive(float distance, float limit, float weight) {
    if (distance > limit) {
        SRampBranchInfo path;
        path.pAreaAry = AreaIdVec;
        path.fWeight = weight;
        InfoVec.push_back(path);
        return;
    }
    SAreaData const* const last = AreaIdVec.back();
    // At a fork each branch gets half the weight, so a route through two forks has 0.25. The
    // parameter is this call's own copy, and the caller's weight stays as it was.
    if (last->pNext2 != nullptr) weight *= 0.5f;
    // Every area of a course names its next one; a missing one is not followed.
    for (SAreaData const* next : {last->pNext, last->pNext2}) {
        if (next == nullptr) continue;
        // The pop below matches this push, so the second branch starts from the same stack as the
        // first.
        AreaIdVec.push_back(next);
        AreaIdVec_Recursive(distance + next->fLength, limit, weight);
        AreaIdVec.pop_back();
    }
}

void CRampDB::End() {
    InfoVec_Delete();
}

void CRampDB::InfoVec_Delete() {
    InfoVec.clear();
    nCountAry.clear();
    AreaIdVec.clear();
}

void CRampDB::Print() const {
    MesPrint("----\n");
    // These are the running end indexes, not the number of routes per ramp.
    for (int count : nCountAry) MesPrint("%d, \n", count);
    MesPrint("----\n");
    for (std::size_t i = 0; i < InfoVec.size(); ++i) {
        MesPrint("[%d](%9.7f) ", static_cast<int>(i), static_cast<double>(InfoVec[i].fWeight));
        InfoVec[i].Print();
    }
}

int CRampDB::Write_StageEnum(char const* path) const {
    CFile file(path);
    if (file.Get() == nullptr) return 0;
    for (int r = 0; r < nRampNum; ++r) {
        for (int i = FirstPath(r); i < nCountAry[static_cast<std::size_t>(r)]; ++i) {
            // Numbers restart at 1 for each ramp and have at least two digits, as in
            // EStage_Target_London01. Write_RampsStageAry refers to these same names.
            std::fprintf(file.Get(), "\tEStage_Target_%s%02d,\n", pRampInfo[r].sName, i - FirstPath(r) + 1);
        }
        std::fprintf(file.Get(), "\n");
    }
    std::fprintf(file.Get(), "\n");
    return file.Close();
}

int CRampDB::Write_StagesAreaAry(char const* path) const {
    CFile file(path);
    if (file.Get() == nullptr) return 0;
    for (int r = 0; r < nRampNum; ++r) {
        for (int i = FirstPath(r); i < nCountAry[static_cast<std::size_t>(r)]; ++i) {
            // Defines the area list that the rows of Write_StageAry point to by name. The NULL
            // written after the areas marks its end.
            std::fprintf(file.Get(), "static SAreaData  * const       Target_%s%02d_Ary[] = {\n", pRampInfo[r].sName,
                         i - FirstPath(r) + 1);
            for (SAreaData const* area : InfoVec[static_cast<std::size_t>(i)].pAreaAry) {
                std::fprintf(file.Get(), "\t\t\t\t\t\t& Area_%s,\n", area->sName);
            }
            std::fprintf(file.Get(), "\t\t\t\t\tNULL };\n");
        }
    }
    std::fprintf(file.Get(), "\n");
    return file.Close();
}

int CRampDB::Write_StageAry(char const* path) const {
    CFile file(path);
    if (file.Get() == nullptr) return 0;
    for (int r = 0; r < nRampNum; ++r) {
        char const* const name = pRampInfo[r].sName;
        char const* const course = Course_To_CourseName(pRampInfo[r].eCourse);
        for (int i = FirstPath(r); i < nCountAry[static_cast<std::size_t>(r)]; ++i) {
            int const n = i - FirstPath(r) + 1;
            std::fprintf(file.Get(), "  {\t\"Target_%s%02d\",\n", name, n);
            // A course without a name leaves nothing after "ECourse_"; passing the null pointer to
            // %s would be undefined.
            std::fprintf(file.Get(), "\t Target_%s%02d_Ary,\tECourse_%s, EJctOperation_Straight },\n\n", name, n,
                         course != nullptr ? course : "");
        }
        std::fprintf(file.Get(), "\n");
    }
    std::fprintf(file.Get(), "\n");
    return file.Close();
}

int CRampDB::Write_RampEnum(char const* path) const {
    CFile file(path);
    if (file.Get() == nullptr) return 0;
    // ERamp_NONE comes first here as the "NONE" row does in Write_RampAry, so the enum values and
    // the table rows keep the same order.
    std::fprintf(file.Get(), "\n\tERamp_NONE,\n\n");
    for (int r = 0; r < nRampNum; ++r) std::fprintf(file.Get(), "\tERamp_%s, \n", pRampInfo[r].sName);
    std::fprintf(file.Get(), "\n\tERamp_TERMINAL\n\n");
    return file.Close();
}

int CRampDB::Write_RampsStageAry(char const* path) const {
    CFile file(path);
    if (file.Get() == nullptr) return 0;
    for (int r = 0; r < nRampNum; ++r) {
        char const* const name = pRampInfo[r].sName;
        std::fprintf(file.Get(), "static const   SStageProbab    %s_Ary[] = {\n", name);
        for (int i = FirstPath(r); i < nCountAry[static_cast<std::size_t>(r)]; ++i) {
            // %f keeps six decimals, and the second f is the literal's suffix: a weight of
            // 0.00390625 is written as 0.003906f.
            std::fprintf(file.Get(), "\t\t\t\t{  EStage_Target_%s%02d,   %ff },\n", name, i - FirstPath(r) + 1,
                         static_cast<double>(InfoVec[static_cast<std::size_t>(i)].fWeight));
        }
        // Closes each list with an EStage_NONE entry, which the count in Write_RampAry does not
        // include.
        std::fprintf(file.Get(), "\t\t\t\t{  EStage_NONE,       0.f },\n};\n");
    }
    std::fprintf(file.Get(), "\n\n");
    return file.Close();
}

int CRampDB::Write_RampAry(char const* path) const {
    CFile file(path);
    if (file.Get() == nullptr) return 0;
    // NONE_Ary is not produced by Write_RampsStageAry, so the source that takes in these tables
    // must define it.
    std::fprintf(file.Get(), "\n  {      \"NONE\",               NONE_Ary,       0 },\n\n");
    for (int r = 0; r < nRampNum; ++r) {
        std::fprintf(file.Get(), "  {\t\"%s\",\t\t\t%s_Ary,\t%d   },\n", pRampInfo[r].sName, pRampInfo[r].sName,
                     nCountAry[static_cast<std::size_t>(r)] - FirstPath(r));
    }
    std::fprintf(file.Get(), "\n\n");
    return file.Close();
}

}  // namespace vx
