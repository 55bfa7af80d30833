#pragma once

#include "Zevi/Area/vxAreaRecords.h"

#include <cstdint>

namespace vx {

// A side table of an area: its rows and the count that Init_AllArea fills. Every table ends with
// a terminator row (key = area length, or the section count for the bank tables) that the count
// excludes but interpolation still reads as the upper neighbour.
template <typename T>
struct SSideTable {
    T const* pRows;
    int32_t nCount;
};

// One area of a course: a centre line sampled in sections plus side tables keyed by odometer or
// by section index. Static data; only the row counts change (InitAux).
struct SAreaData {
    EAreaId eId;
    char const* sName;
    SAreaData const* pPrev;
    SAreaData const* pPrev2;
    SAreaData const* pNext;
    SAreaData const* pNext2;
    EJctBlockId eBlockNotTaken;
    EJctBlockId eBlockMerge;
    float fLength;                       // mm
    SSectionData const* pSection;        // nSection + 1 rows
    int32_t nSection;
    float fDecideAZ;
    float fDecideSplit;                  // -1 left edge .. +1 right edge
    float fDecidePrepAZ;

    SSideTable<SBankCell> bankLeft;
    SSideTable<SBankCell> bankRight;
    SSideTable<SSurfaceCell> surfaceLeft;
    SSideTable<SSurfaceCell> surfaceRight;
    SSideTable<SZebraCell> zebraLeft;
    SSideTable<SZebraCell> zebraRight;
    SSideTable<float> gap;
    SSideTable<SAZZone> wallLeft;
    SSideTable<SAZZone> wallRight;
    SSideTable<SSpeedCell> speed;
    SSideTable<SLaneData> lane;
    SSideTable<SOtherSeed> otherSeed;
    SSideTable<SAZZone> laneChange;
    SSideTable<SSignCell> sign;
    SSideTable<SAZZone> notice;
    SSideTable<SAZZone> watch;
    SSideTable<SOnComerCell> onComer;
    SPillar const* pPillar;

    int SearchSectionCur(float az) const;
    int GetSpeedCellCur(float az) const;
    float GetSpeedCellKeyAZ(float az) const;
    SSpeedCell GetSpeedCell(float az) const;
    SLaneData GetLaneData(float az) const;
    int GetOtherSeedCur(float az) const;
    SOtherSeed const* pOtherSeed(int i) const;
    int CheckLaneChangeEnable(float az) const;
    int CheckTenStartEnable(float az) const;
    int GetSign(float az, EJctState jct) const;
    int GetNoticeFlag(float az) const;
    int GetWatchFlag(float az) const;
    SOnComerOrigin GetOnComerOrigin(float az) const;
    int CheckSurface(float az, float lateral) const;
    int CheckZebra(float az0, float az1, float lateral) const;
    int CheckGap(float az0, float az1) const;
    EWall CheckGuardRail(float az, float lateral) const;
    STouchInfo GetBankInfo(int section, float fraction, float lateral) const;
    STouchInfo GetBankInfo(float az, float lateral) const;
    void GetCPLineApprox(geo::CVector3* left, geo::CVector3* right, float az) const;
    void GetCPLineApprox(geo::CVector3* left, geo::CVector3* right, geo::CVector3* point, float az,
                         float split) const;
    float GetInvRadiusApprox(float az) const;
    void InitAux();

    // The one-table tests behind CheckSurface, CheckZebra and GetBankInfo: true when the zone of
    // the table holds the point, with its kind.
    static bool CheckSurface_Sub(SSideTable<SSurfaceCell> const& table, float az, float lateral,
                                 int* kind);
    static bool CheckZebra_Sub(SSideTable<SZebraCell> const& table, float az, float lateral);
    bool GetBankInfo_Sub(SSideTable<SBankCell> const& table, int section, float fraction,
                         float lateral, float* height, int* kind) const;
};

// Row of an ascending key table whose interval [key(lo), key(lo + 1)] holds the value: a value
// equal to key(lo + 1) belongs to the earlier row, values below key(1) give 0 and values above
// key(count - 1) give count - 1; a count of 0 or 1 gives 0.
template <typename Key>
int SearchInterval(int count, float value, Key key) {
    int lo = 0;
    int hi = count - 1;
    while (lo < hi) {
        int const mid = (lo + hi) / 2;
        if (value > key(mid + 1)) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo < 0 ? 0 : lo;
}

}  // namespace vx
