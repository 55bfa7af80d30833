/*
 * Answers questions about a point on an area of road, given its odometer and often its lateral
 * position: speeds, lanes, surfaces, banks, walls, signs, joints and curvature. A lookup typically
 * searches an ascending side table for the row whose interval holds the odometer, then reads that
 * row or blends it with the next one. The next row may be the terminator, so the blends rely on
 * one ending the table. InitAux has to run first, since it sets the side-table counts that the
 * searches use; the lookups themselves only read the area.
 */
#include "Zevi/Area/vxSAreaData.h"

#include "Geo/geoCAngle.h"
#include "Wraps/vxCSE.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vx {

namespace {

// Lateral band of the zone opened by row lo, at fraction t towards row lo + 1.
template <typename Row>
void BandAt(Row const& low, Row const& high, float t, float* start, float* end) {
    *start = low.fLatStart + (high.fLatStart - low.fLatStart) * t;
    *end = low.fLatEnd + (high.fLatEnd - low.fLatEnd) * t;
}

constexpr float BAND_MARGIN = 950.0f;        // mm added to both sides of a surface or zebra band
constexpr float ZEBRA_PITCH = 4300.0f;       // mm between zebra stripes
constexpr float GAP_REACH = 1400.0f;         // mm ahead of and behind the car

float Clamp01(float t) {
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

int ZoneValue(SSideTable<SAZZone> const& table, float az) {
    SAZZone const* rows = table.pRows;
    int const lo = SearchInterval(table.nCount, az, [rows](int i) { return rows[i].fAZStart; });
    // Zones may leave stretches uncovered, and the search still returns a row there, so both
    // bounds are tested again. With a single zone from 2000 to 3000, an odometer of 3500 finds
    // that row but gives 0.
    if (rows[lo].fAZStart <= az && az < rows[lo].fAZEnd) {
        return rows[lo].nValue;
    }
    return 0;
}

// The search of a joint list: the joint of the row whose interval holds the value.
float JointAt(SSideTable<float> const& table, float value) {
    float const* rows = table.pRows;
    // A value equal to a joint falls in the row before it, so the result lies strictly below the
    // value, except that a value at or before the first joint still gets that joint. Callers
    // therefore check the range of the result.
    return rows[SearchInterval(table.nCount, value, [rows](int i) { return rows[i]; })];
}

}  // namespace

// t = 0 gives this row and t = 1 gives b. Nothing limits t here, so GetSpeedCell clamps it
// beforehand.
SSpeedCell SSpeedCell::Bridge(SSpeedCell const& b, float t) const {
    return {fAZ + (b.fAZ - fAZ) * t,
            fX + (b.fX - fX) * t,
            fNorm + (b.fNorm - fNorm) * t,
            f10Handle + (b.f10Handle - f10Handle) * t,
            f10Pow + (b.f10Pow - f10Pow) * t,
            f600ps + (b.f600ps - f600ps) * t,
            f22Handle + (b.f22Handle - f22Handle) * t,
            f22Pow + (b.f22Pow - f22Pow) * t};
}

SLaneData SLaneData::Bridge(SLaneData const& b, float t) const {
    SLaneData out{};
    out.fAZ = fAZ + (b.fAZ - fAZ) * t;
    // The integers are not blended: the larger nA and the smaller nB of the two rows hold over the
    // whole interval, even at t = 0.
    out.nA = std::max(nA, b.nA);
    out.nB = std::min(nB, b.nB);
    out.fC = fC + (b.fC - fC) * t;
    for (int i = 0; i < 4; ++i) {
        out.fLane[i] = fLane[i] + (b.fLane[i] - fLane[i]) * t;
    }
    return out;
}

// The kind is this row's unless it is 0, in which case b's is taken; only the value is blended.
SOnComerOrigin SOnComerOrigin::Bridge(SOnComerOrigin const& b, float t) const {
    return {nKind != 0 ? nKind : b.nKind, fValue + (b.fValue - fValue) * t};
}

void SSpeedCell::Print() const {
    MesPrint("ZX=(%f, %f) / speed = (norm)%3.0f, (10handle)%3.0f, (10pow)%3.0f, (600ps)%3.0f, "
             "(22handle)%3.0f, (22pow)%3.0f \n",
             fAZ * 0.001, fX * 0.001, fNorm * 0.0036, f10Handle * 0.0036, f10Pow * 0.0036,
             f600ps * 0.0036, f22Handle * 0.0036, f22Pow * 0.0036);
}

int SPathInfo2::CheckIntervalPulse(float interval) const {
    float const high = std::max(fPrevAZ, fAZ);
    float const low = std::min(fPrevAZ, fAZ);
    // Largest multiple of the interval not above high, for odometers from 0 up. The interval must
    // not be 0.
    float const grid = std::trunc(high / interval) * interval;
    // A multiple counts at the low end of a step but not at the high end, so consecutive steps
    // report it once. With an interval of 100, the step 980 to 1000 gives 0 and the step 1000 to
    // 1020 gives 1.
    return (grid >= low && high > grid) ? 1 : 0;
}

int SAreaData::SearchSectionCur(float az) const {
    SSectionData const* rows = pSection;
    // The result is at most nSection - 1, so callers can read row i + 1, the last of the nSection
    // + 1 rows at the furthest.
    return SearchInterval(nSection, az, [rows](int i) { return rows[i].fAZ; });
}

int SAreaData::GetSpeedCellCur(float az) const {
    SSpeedCell const* rows = speed.pRows;
    return SearchInterval(speed.nCount, az, [rows](int i) { return rows[i].fAZ; });
}

float SAreaData::GetSpeedCellKeyAZ(float az) const {
    return speed.pRows[GetSpeedCellCur(az)].fAZ;
}

SSpeedCell SAreaData::GetSpeedCell(float az) const {
    int const lo = GetSpeedCellCur(az);
    SSpeedCell const& a = speed.pRows[lo];
    SSpeedCell const& b = speed.pRows[lo + 1];
    // The search returns the first or last row for an odometer outside the table, where the
    // fraction would leave 0..1; clamping holds the speeds at the end rows instead of
    // extrapolating.
    return a.Bridge(b, Clamp01((az - a.fAZ) / (b.fAZ - a.fAZ)));
}

SLaneData SAreaData::GetLaneData(float az) const {
    SLaneData const* rows = lane.pRows;
    int const lo = SearchInterval(lane.nCount, az, [rows](int i) { return rows[i].fAZ; });
    SLaneData const& a = rows[lo];
    SLaneData const& b = rows[lo + 1];
    return a.Bridge(b, Clamp01((az - a.fAZ) / (b.fAZ - a.fAZ)));
}

int SAreaData::GetOtherSeedCur(float az) const {
    SOtherSeed const* rows = otherSeed.pRows;
    return SearchInterval(otherSeed.nCount, az, [rows](int i) { return rows[i].fAZ; });
}

SOtherSeed const* SAreaData::pOtherSeed(int i) const {
    // The terminator lies outside the count, so it yields null like an index past the table.
    return (i >= 0 && i < otherSeed.nCount) ? &otherSeed.pRows[i] : nullptr;
}

// Shares its zones with CheckTenStartEnable: bit 0 blocks this one and bit 1 the other, so a value
// of 3 blocks both. Outside the zones the value is 0 and both are enabled.
int SAreaData::CheckLaneChangeEnable(float az) const {
    return (ZoneValue(laneChange, az) & 1) ? 0 : 1;
}

int SAreaData::CheckTenStartEnable(float az) const {
    return (ZoneValue(laneChange, az) & 2) ? 0 : 1;
}

int SAreaData::GetSign(float az, EJctState jct) const {
    // Walks in table order to the row whose nSign is 0, not by the count, so that row must exist.
    // Where zones overlap, the first match wins; a row with EJctState_NONE applies in every
    // junction state.
    for (SSignCell const* row = sign.pRows; row->nSign != 0; ++row) {
        if (row->fAZStart <= az && az < row->fAZEnd &&
            (row->eJct == EJctState_NONE || row->eJct == jct)) {
            return row->nSign;
        }
    }
    return 0;
}

int SAreaData::GetNoticeFlag(float az) const {
    return ZoneValue(notice, az);
}

int SAreaData::GetWatchFlag(float az) const {
    return ZoneValue(watch, az);
}

SOnComerOrigin SAreaData::GetOnComerOrigin(float az) const {
    SOnComerCell const* rows = onComer.pRows;
    int const lo = SearchInterval(onComer.nCount, az, [rows](int i) { return rows[i].fAZ; });
    SOnComerCell const& a = rows[lo];
    // Kind 0 ends the lookup with a zero value, even if the next row has a kind.
    // SOnComerOrigin::Bridge would take over that next kind instead.
    if (a.origin.nKind == 0) {
        return {0, 0.0f};
    }
    SOnComerCell const& b = rows[lo + 1];
    float const t = (az - a.fAZ) / (b.fAZ - a.fAZ);
    return {a.origin.nKind, a.origin.fValue + (b.origin.fValue - a.origin.fValue) * t};
}

bool SAreaData::CheckSurface_Sub(SSideTable<SSurfaceCell> const& table, float az, float lateral,
                                 int* kind) {
    SSurfaceCell const* rows = table.pRows;
    int const lo = SearchInterval(table.nCount, az, [rows](int i) { return rows[i].fAZ; });
    SSurfaceCell const& a = rows[lo];
    if (a.nKind == 0) {
        return false;
    }
    SSurfaceCell const& b = rows[lo + 1];
    float start = 0.0f;
    float end = 0.0f;
    BandAt(a, b, (az - a.fAZ) / (b.fAZ - a.fAZ), &start, &end);
    // The band is widened on both sides: one from 1000 to 2000 accepts laterals from 50 to 2950.
    if (lateral < start - BAND_MARGIN || lateral > end + BAND_MARGIN) {
        return false;
    }
    *kind = a.nKind;
    return true;
}

int SAreaData::CheckSurface(float az, float lateral) const {
    int left = 0;
    // The result can be ignored because a miss leaves left at 0. Where both sides hold the point,
    // the larger kind wins.
    CheckSurface_Sub(surfaceLeft, az, lateral, &left);
    int right = 0;
    if (CheckSurface_Sub(surfaceRight, az, lateral, &right)) {
        return std::max(left, right);
    }
    return left;
}

bool SAreaData::CheckZebra_Sub(SSideTable<SZebraCell> const& table, float az, float lateral) {
    SZebraCell const* rows = table.pRows;
    int const lo = SearchInterval(table.nCount, az, [rows](int i) { return rows[i].fAZ; });
    SZebraCell const& a = rows[lo];
    if (a.bOutside != 0) {
        return false;
    }
    SZebraCell const& b = rows[lo + 1];
    float start = 0.0f;
    float end = 0.0f;
    BandAt(a, b, (az - a.fAZ) / (b.fAZ - a.fAZ), &start, &end);
    return lateral >= start - BAND_MARGIN && lateral <= end + BAND_MARGIN;
}

int SAreaData::CheckZebra(float az0, float az1, float lateral) const {
    // Only az0 decides whether the car is on a zebra; az1 serves just to find a stripe crossed in
    // the step.
    if (!CheckZebra_Sub(zebraLeft, az0, lateral) && !CheckZebra_Sub(zebraRight, az0, lateral)) {
        return 0;
    }
    float const high = std::max(az0, az1);
    float const low = std::min(az0, az1);
    // Last stripe at or before the high end. A step from 4250 to 4350 gives 4300, which lies
    // inside it, so the result is 1.
    float const stripe = std::trunc(high * (1.0f / ZEBRA_PITCH)) * ZEBRA_PITCH;
    return (stripe >= low && high > stripe) ? 1 : 0;
}

int SAreaData::CheckGap(float az0, float az1) const {
    float const high = std::max(az0, az1);
    float const low = std::min(az0, az1);
    // Last joint before the point GAP_REACH ahead. For a step from 8500 to 8700 the window is 9900
    // to 10100, so a joint at 10000 counts. Leaving out the upper end keeps the next step, which
    // starts there, from missing or repeating a joint.
    float const ahead = JointAt(gap, high + GAP_REACH);
    if (low + GAP_REACH <= ahead && ahead < high + GAP_REACH) {
        return 1;
    }
    float const behind = JointAt(gap, high - GAP_REACH);
    return (low - GAP_REACH <= behind && behind < high - GAP_REACH) ? 1 : 0;
}

EWall SAreaData::CheckGuardRail(float az, float lateral) const {
    static EWall const IntToEWallAry[3] = {EWall_0, EWall_1, EWall_2};
    // Negative laterals use the left table; 0 and above use the right.
    int const value = ZoneValue(lateral < 0.0f ? wallLeft : wallRight, az);
    // Wall kinds outside the table's three entries read as no wall.
    return (value >= 0 && value < 3) ? IntToEWallAry[value] : EWall_0;
}

bool SAreaData::GetBankInfo_Sub(SSideTable<SBankCell> const& table, int section, float fraction,
                                float lateral, float* height, int* kind) const {
    SBankCell const* rows = table.pRows;
    // Searching for section + 1 finds the last row whose nSection is at or below the section,
    // because the search gives a key equal to the value to the earlier row. With rows at 0, 5 and
    // 9, section 5 searches for 6 and finds the row at 5.
    int const lo = SearchInterval(table.nCount, static_cast<float>(section + 1),
                                  [rows](int i) { return static_cast<float>(rows[i].nSection); });
    SBankCell const& a = rows[lo];
    if (a.nKind == 0) {
        return false;
    }
    SBankCell const& b = rows[lo + 1];
    // The road middle comes from the section's end row and the row after it; near the area's end
    // those rows are clamped to the last row instead of reading past the table.
    int const row1 = std::min(std::max(section + 1, 0), nSection);
    int const row2 = std::min(std::max(section + 2, 0), nSection);
    float const sum1 = pSection[row1].fLeft + pSection[row1].fRight;
    float const sum2 = pSection[row2].fLeft + pSection[row2].fRight;
    // Half the sum of the two edges is the lateral of the road's middle, and the band's bounds are
    // offsets from it: edges at -4000 and 6000 move the band by 1000.
    float const middle = (sum1 + (sum2 - sum1) * fraction) * 0.5f;
    float start = 0.0f;
    float end = 0.0f;
    BandAt(a, b, fraction, &start, &end);
    if (lateral > start + middle && lateral < end + middle) {
        *height = a.fHeight + (b.fHeight - a.fHeight) * fraction;
        *kind = a.nKind;
        return true;
    }
    return false;
}

STouchInfo SAreaData::GetBankInfo(int section, float fraction, float lateral) const {
    float leftHeight = 0.0f;
    int leftKind = 0;
    bool const left = GetBankInfo_Sub(bankLeft, section, fraction, lateral, &leftHeight, &leftKind);
    float rightHeight = 0.0f;
    int rightKind = 0;
    bool const right =
        GetBankInfo_Sub(bankRight, section, fraction, lateral, &rightHeight, &rightKind);
    STouchInfo info{0.0f, 0.0f, 0};
    // Heights add up where both banks hold the point, but only one kind can be reported, and the
    // left one has priority.
    info.fBankHeight = (left ? leftHeight : 0.0f) + (right ? rightHeight : 0.0f);
    info.nBankKind = left ? leftKind : (right ? rightKind : 0);
    return info;
}

STouchInfo SAreaData::GetBankInfo(float az, float lateral) const {
    int const i = SearchSectionCur(az);
    float const f = (az - pSection[i].fAZ) / (pSection[i + 1].fAZ - pSection[i].fAZ);
    return GetBankInfo(i, f, lateral);
}

void SAreaData::GetCPLineApprox(geo::CVector3* left, geo::CVector3* right, float az) const {
    int const lo = SearchSectionCur(az);
    SSectionData const& a = pSection[lo];
    SSectionData const& b = pSection[lo + 1];
    float const t = (az - a.fAZ) / (b.fAZ - a.fAZ);
    *left = a.GetV3Left() + (b.GetV3Left() - a.GetV3Left()) * t;
    *right = a.GetV3Right() + (b.GetV3Right() - a.GetV3Right()) * t;
}

void SAreaData::GetCPLineApprox(geo::CVector3* left, geo::CVector3* right, geo::CVector3* point,
                                float az, float split) const {
    // Maps the split from -1..+1 to a weight of 0..1 between the edges, so 0 gives the midpoint.
    GetCPLineApprox(left, right, az);
    *point = *left + (*right - *left) * ((1.0f + split) * 0.5f);
}

// Curvature as the change of heading between two neighbouring segments divided by the length of
// the first, in radians per mm. A turn of 0.02 over 10000 mm gives 0.000002, a radius of 500 m.
// Two segments need three rows, hence 0 for fewer than two sections.
float SAreaData::GetInvRadiusApprox(float az) const {
    if (nSection < 2) {
        return 0.0f;
    }
    int lo = SearchSectionCur(az);
    // In the second half of the area the triple starts one row earlier, so it reaches back rather
    // than ahead.
    if (lo > nSection / 2) {
        lo -= 1;
    }
    // Keeps row lo + 2 within the table. With two sections, lo = 1 is not moved by the step above
    // and has to become 0.
    lo = std::min(lo, nSection - 2);
    SSectionData const& a = pSection[lo];
    SSectionData const& b = pSection[lo + 1];
    SSectionData const& c = pSection[lo + 2];
    float const a0 = std::atan2(b.fZ - a.fZ, b.fX - a.fX);
    float const a1 = std::atan2(c.fZ - b.fZ, c.fX - b.fX);
    int32_t const i0 = geo::TruncToInt32(a0 * geo::CAngle::RAD2ANG);
    int32_t const i1 = geo::TruncToInt32(a1 * geo::CAngle::RAD2ANG);
    // atan2 jumps by a full turn at plus or minus pi, so the raw difference goes through Wrap
    // before it is used. Subtracting as unsigned avoids signed overflow.
    geo::CAngle const d = geo::CAngle::Wrap(static_cast<int32_t>(
        static_cast<uint32_t>(i1) - static_cast<uint32_t>(i0)));
    float const dz = b.fZ - a.fZ;
    float const dx = b.fX - a.fX;
    return std::fabs(d.Rad()) / std::sqrt(dz * dz + dx * dx);
}

namespace {

// Has no bound of its own: the terminator's key must reach the limit to stop the loop. Keys 0,
// 5000 and 9000 with a limit of 9000 give 2.
template <typename Row, typename Key>
int32_t CountBefore(Row const* rows, float limit, Key key) {
    int32_t n = 0;
    while (key(rows[n]) < limit) {
        ++n;
    }
    return n;
}

template <typename Row>
void CountByAZ(SSideTable<Row>& table, float length) {
    table.nCount = CountBefore(table.pRows, length, [](Row const& r) { return r.fAZ; });
}

void CountZones(SSideTable<SAZZone>& table, float length) {
    table.nCount = CountBefore(table.pRows, length, [](SAZZone const& r) { return r.fAZStart; });
}

}  // namespace

// Counts start again from row 0, so a repeated call gives the same result. Bank tables are limited
// by the section count because their keys are section indices, the others by the area's length.
void SAreaData::InitAux() {
    float const sections = static_cast<float>(nSection);
    auto const bankKey = [](SBankCell const& r) { return static_cast<float>(r.nSection); };
    bankLeft.nCount = CountBefore(bankLeft.pRows, sections, bankKey);
    bankRight.nCount = CountBefore(bankRight.pRows, sections, bankKey);
    CountByAZ(surfaceLeft, fLength);
    CountByAZ(surfaceRight, fLength);
    CountByAZ(zebraLeft, fLength);
    CountByAZ(zebraRight, fLength);
    gap.nCount = CountBefore(gap.pRows, fLength, [](float r) { return r; });
    CountZones(wallLeft, fLength);
    CountZones(wallRight, fLength);
    CountByAZ(speed, fLength);
    CountByAZ(lane, fLength);
    CountByAZ(otherSeed, fLength);
    CountZones(laneChange, fLength);
    sign.nCount = CountBefore(sign.pRows, fLength, [](SSignCell const& r) { return r.fAZStart; });
    CountZones(notice, fLength);
    CountZones(watch, fLength);
    CountByAZ(onComer, fLength);
}

}  // namespace vx
