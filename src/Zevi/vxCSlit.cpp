/*
 * Converts between world points and course coordinates over a window of four section starts,
 * Sect[0] to Sect[3], with the tracked point's section between 1 and 2. Both Consist overloads
 * first move the window with Drive, then solve chord point, lateral direction and spline offset
 * for that pair, and end in UpdateAux, which derives edges, height, curvature and tangent from
 * them. The const queries rely on the state this leaves, so a SetFirst has to come before them.
 * Some work within the window, while others read the area rows directly and reach further along
 * the course.
 */
#include "Zevi/vxCSlit.h"

#include "Zevi/Area/vxCAreaWalker.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// Caps the walking loops, so that areas linked in a circle or without length cannot keep one
// running.
constexpr int WALK_MAX = 256;

// Where the line through point along dir meets the line; false when they are parallel.
bool MeetAlong(CLine2D const& line, geo::CVector2 const& dir, geo::CVector2 const& point,
               geo::CVector2* out) {
    // Near zero when the directions are parallel, where the intersection would divide by almost
    // nothing; out is then left unwritten.
    float const divisor = line.vDir.Cross(dir);
    if (std::fabs(divisor) < 1e-6f) {
        return false;
    }
    *out = line.GetIntersection(dir, point);
    return true;
}

// Signed distance along the unit direction d from the start line of s to q: positive when q
// lies past the line.
float PastLine(CSection const& s, geo::CVector2 const& d, geo::CVector2 const& q) {
    float const divisor = s.LineStart.vDir.Cross(d);
    if (std::fabs(divisor) < 1e-6f) {
        return 0.0f;
    }
    // Going back from q by s along d must land on the line, where the cross product of vDir and q
    // - d x s - vPoint is zero. Solving that for s gives this quotient.
    return s.LineStart.vDir.Cross(q - s.LineStart.vPoint) / divisor;
}

}  // namespace

void CSlit::SetFirst(SFirstPoint const& first) {
    // The base class works with a distance inside the area, and Consist wants the course odometer:
    // 500 mm into an area that starts at 20000 becomes 20500.
    float const odo = CSectionManager::SetFirst(first);
    Consist(odo + first.fSigmaAZMax, first.fPX);
}

void CSlit::SetFirst(SAreaData const* area, float odo, float base, float px) {
    SFirstPoint first;
    first.nAreaCur = 0;
    first.pArea = area;
    first.fAZ = odo;
    first.fSigmaAZMax = base;
    first.fPX = px;
    SetFirst(first);
}

float CSlit::PairRate(int k, float odo) const {
    // The fraction is not clamped. An odometer outside the pair gives a value below 0 or above 1,
    // with which PairAt extrapolates; a pair without length gives 0.
    float const span = Sect[k + 1].fStartOdo - Sect[k].fStartOdo;
    return span != 0.0f ? (odo - Sect[k].fStartOdo) / span : 0.0f;
}

geo::CVector2 CSlit::SplinePoint(int k, float t) const {
    // The quadratic B-spline through three consecutive section starts; past the kept window the
    // missing start is continued in a straight line.
    auto const center = [this](int i) {
        // Index -1 comes up for k = 0 in the first half of the section, and index 4 for k = 2 in
        // the second half.
        if (i < 0) {
            return Sect[0].Center() * 2.0f - Sect[1].Center();
        }
        if (i > 3) {
            return Sect[3].Center() * 2.0f - Sect[2].Center();
        }
        return Sect[i].Center();
    };
    float u = 0.0f;
    int first = 0;
    // Each spline piece runs from the middle of one section to the middle of the next, hence the
    // shift by half: t = 0.2 gives u = 0.7 on the piece from k - 1, t = 0.8 gives u = 0.3 on the
    // piece from k. At t = 0.5 both pieces meet at the midpoint of starts k and k + 1, so the
    // curve has no jump.
    if (t < 0.5f) {
        u = t + 0.5f;
        first = k - 1;
    } else {
        u = t - 0.5f;
        first = k;
    }
    geo::CVector2 const p0 = center(first);
    geo::CVector2 const p1 = center(first + 1);
    geo::CVector2 const p2 = center(first + 2);
    // The three weights add up to 1 for every u. At u = 0.5 they are 0.125, 0.75 and 0.125, so the
    // curve passes near a section start, not necessarily through it.
    float const w0 = (1.0f - u) * (1.0f - u) * 0.5f;
    float const w1 = -u * u + u + 0.5f;
    float const w2 = u * u * 0.5f;
    return p0 * w0 + p1 * w1 + p2 * w2;
}

float CSlit::SplineOffset(int k, float t, geo::CVector2 const& c, geo::CVector2 const& D) const {
    // Keeps just the part of the gap that lies along D; a shift along the road between spline and
    // chord point is dropped.
    return (SplinePoint(k, t) - c).Dot(D);
}

CSlit::SPairPoint CSlit::PairAt(int k, float t, geo::CVector2 const* D) const {
    CSection const& a = Sect[k];
    CSection const& b = Sect[k + 1];
    SPairPoint out;
    out.t = t;
    out.c = a.Center() * (1.0f - t) + b.Center() * t;
    // A's lateral carried along A's direction onto B's start line.
    geo::CVector2 p = b.Lateral();
    if (std::fabs(a.vDir.Cross(b.Lateral())) > 1e-6f) {
        p = b.LineStart.GetVectorProjection(a.vDir, a.Lateral());
    }
    out.L = Normalize2(a.Lateral() * (1.0f - t) + p * t);
    // D lets a caller measure the offset along a direction it already uses, such as the tracked
    // lateral; without it the blended lateral serves.
    out.fOffset = SplineOffset(k, t, out.c, D != nullptr ? *D : out.L);
    return out;
}

CSlit::SPairPoint CSlit::PairFromPoint(int k, geo::CVector2 const& q, float* sx) const {
    CSection const& a = Sect[k];
    CSection const& b = Sect[k + 1];
    SPairPoint out;
    // Signed distances keep t meaningful for a point outside the pair (the window follows a
    // point at most two sections per update).
    float const before = PastLine(a, a.vDir, q);
    float const after = -PastLine(b, a.vDir, q);
    float const sum = before + after;
    // With q 300 mm past A's line and 700 mm short of B's, t is 300 / 1000 = 0.3. If q is 100 mm
    // past B's line, the distances are 1100 and -100 and t is 1.1.
    out.t = std::fabs(sum) > 1e-3f ? before / sum : 0.0f;
    out.c = a.Center() * (1.0f - out.t) + b.Center() * out.t;
    // The lateral is aimed from q at the outer line at the same fraction t, so it depends on the
    // point itself and can differ from the one PairAt gives.
    geo::CVector2 const f = a.vOuter * (1.0f - out.t) + a.vOuterProj * out.t;
    geo::CVector2 lateral = f - q;
    geo::CVector2 const rowLateral = Normalize2(a.Lateral() * (1.0f - out.t) + b.Lateral() * out.t);
    // A point beyond the outer line (far off the road to the right) looks back at it: the
    // direction is turned round so that it still points to the right of travel.
    if (lateral.Dot(rowLateral) < 0.0f) {
        lateral = lateral * -1.0f;
    }
    // A point exactly on the outer line leaves no direction to normalise, so the blended row
    // lateral takes over.
    out.L = lateral.Length() > 0.0f ? Normalize2(lateral) : rowLateral;
    *sx = out.L.Dot(q - out.c);
    out.fOffset = SplineOffset(k, out.t, out.c, out.L);
    return out;
}

void CSlit::Consist(float odo, float px) {
    fOdo = odo;
    fPX = px;
    // Has to come first: the rate and the pair below are read from the window that Drive positions
    // around odo.
    CSectionManager::Drive(odo);
    SPairPoint const p = PairAt(1, PairRate(1, odo), nullptr);
    fT = p.t;
    vChord = p.c;
    vLateral = p.L;
    fSplineOfs = p.fOffset;
    // PX counts from the spline and SX from the chord: PX 1000 with a spline offset of -200 gives
    // SX 800.
    fSX = px + fSplineOfs;
    vPos = vChord + vLateral * fSX;
    UpdateAux();
}

void CSlit::Consist(geo::CVector2 const& q) {
    // The reverse of the other overload: SX is measured from the given point, then PX and the
    // odometer follow from it. vPos keeps q itself instead of being rebuilt from chord and
    // lateral.
    vPos = q;
    CSectionManager::Drive(q);
    float sx = 0.0f;
    SPairPoint const p = PairFromPoint(1, q, &sx);
    fT = p.t;
    vChord = p.c;
    vLateral = p.L;
    fSX = sx;
    fSplineOfs = p.fOffset;
    fPX = fSX - fSplineOfs;
    fOdo = Sect[1].fStartOdo + fT * (Sect[2].fStartOdo - Sect[1].fStartOdo);
    UpdateAux();
}

float CSlit::HeightAt(float t, float sx) const {
    CSection const& a = Sect[1];
    CSection const& b = Sect[2];
    // Centre height plus cross slope times lateral distance, both interpolated by t: heights 100
    // and 200 at t = 0.5 with a slope of 0.02 and sx = 1000 give 150 + 20 = 170.
    return (a.fY + (b.fY - a.fY) * t) + (a.fLatY + (b.fLatY - a.fLatY) * t) * sx;
}

float CSlit::GetSXLeft() {
    geo::CVector2 meet;
    // Looks for the edge along the current lateral, so vChord, vLateral and fSplineOfs must
    // already be up to date. If the edge runs parallel to the lateral, the section's stored
    // distance is used.
    fSXLeft = MeetAlong(Sect[1].LineLeft, vLateral, vChord, &meet)
                  ? (meet - vChord).Dot(vLateral)
                  : Sect[1].fLeft;
    fPXLeft = fSXLeft - fSplineOfs;
    return fSXLeft;
}

float CSlit::GetSXRight() {
    geo::CVector2 meet;
    fSXRight = MeetAlong(Sect[1].LineRight, vLateral, vChord, &meet)
                   ? (meet - vChord).Dot(vLateral)
                   : Sect[1].fRight;
    fPXRight = fSXRight - fSplineOfs;
    return fSXRight;
}

float CSlit::GetY() {
    fY = HeightAt(fT, fSX);
    return fY;
}

float CSlit::GetInvR() {
    fInvR = Sect[1].fInvR + (Sect[2].fInvR - Sect[1].fInvR) * fT;
    return fInvR;
}

geo::CVector2 CSlit::GetTangent() {
    // Uses the same half-section shift as SplinePoint. Both branches reach Sect[1].vDir at fT =
    // 0.5, so the heading does not jump there.
    if (fT < 0.5f) {
        float const u = fT + 0.5f;
        vTangent = Normalize2(Sect[0].vDir * (1.0f - u) + Sect[1].vDir * u);
    } else {
        float const u = fT - 0.5f;
        vTangent = Normalize2(Sect[1].vDir * (1.0f - u) + Sect[2].vDir * u);
    }
    aPhi = geo::CAngle::FromRad(std::atan2(vTangent.x, vTangent.z));
    return vTangent;
}

void CSlit::UpdateAux() {
    GetSXLeft();
    GetSXRight();
    GetY();
    GetInvR();
    GetTangent();
}

void CSlit::MoveSX(float sx) {
    // A purely sideways move: chord point, edges, curvature and tangent stay valid because fT and
    // vLateral do not change, and only the height has to be renewed.
    fSX = sx;
    fPX = sx - fSplineOfs;
    vPos = vChord + vLateral * sx;
    GetY();
}

geo::CVector2 CSlit::Get_SplinePos(float t) const {
    return SplinePoint(1, t);
}

geo::CVector3 CSlit::GetN() const {
    // Takes the forward slope numerically, from the tracked point to one a hundredth of a section
    // further on at the same SX. Its cross product with the banked lateral gives the surface
    // normal.
    float const t1 = fT + 0.01f;
    SPairPoint const p1 = PairAt(1, t1, &vLateral);
    geo::CVector2 const q1 = p1.c + p1.L * fSX;
    float const h = HeightAt(fT, fSX);
    float const h1 = HeightAt(t1, fSX);
    geo::CVector3 const forward{q1.x - vPos.x, h1 - h, q1.z - vPos.z};
    float const slope = Sect[1].fLatY + (Sect[2].fLatY - Sect[1].fLatY) * fT;
    geo::CVector3 const lateral{vLateral.x, slope, vLateral.z};
    return lateral.Cross(forward).Normalized();
}

geo::CMatrix CSlit::GetMatrix() const {
    geo::CVector3 const n = GetN();
    geo::CVector3 const tangent{vTangent.x, 0.0f, vTangent.z};
    // The tangent is flat while n may lean, so the product can be shorter than 1 and needs
    // normalising.
    geo::CVector3 const right = tangent.Cross(n).Normalized();
    geo::CMatrix m;
    m.SetRow(0, right);
    m.SetRow(1, n);
    // The double cross product works out as n times (tangent . n) minus the tangent, so this row
    // points against the direction of travel, laid into the road surface.
    m.SetRow(2, right.Cross(n));
    m.SetRow(3, geo::CVector3{});
    return m;
}

float CSlit::GetPXCompensationRate(float d) const {
    // Compares the distance covered on the centre spline with the distance covered at the current
    // PX over the same odometer step d. Inside a bend the result exceeds 1: 1000 mm on the centre
    // against 950 mm gives about 1.05. Pair 1 is kept even when d leads past it, so long steps are
    // extrapolated.
    geo::CVector2 const s0 = vChord + vLateral * fSplineOfs;
    SPairPoint const p1 = PairAt(1, PairRate(1, fOdo + d), nullptr);
    geo::CVector2 const s1 = p1.c + p1.L * p1.fOffset;
    geo::CVector2 const q1 = p1.c + p1.L * (fPX + p1.fOffset);
    float const travelled = (q1 - vPos).Length();
    return travelled > 0.0f ? (s1 - s0).Length() / travelled : 1.0f;
}

geo::CVector2 CSlit::OdoPX2World_OfNeighbor(float odo, float px) const {
    int k = 1;
    if (odo < Sect[1].fStartOdo) {
        k = 0;
    } else if (odo >= Sect[2].fStartOdo) {
        k = 2;
    }
    SPairPoint const p = PairAt(k, PairRate(k, odo), &vLateral);
    return p.c + p.L * (px + p.fOffset);
}

geo::CVector3 CSlit::OdoSX2World(float odo, float sx) const {
    SPathInfo const path = GetPathInfo_InterArea(odo);
    if (path.pArea == nullptr) {
        return {};
    }
    SAreaData const& area = *path.pArea;
    int const j = area.SearchSectionCur(path.fAZ);
    SSectionData const& a = area.pSection[j];
    SSectionData const& b = area.pSection[j + 1];
    float const span = b.fAZ - a.fAZ;
    float const t = span > 0.0f ? (path.fAZ - a.fAZ) / span : 0.0f;
    // One averaged lateral serves the whole section, without weighting by t, and sx counts from
    // the straight chord between the rows.
    geo::CVector2 const lateral =
        Normalize2(geo::CVector2{a.fLatZ + b.fLatZ, a.fLatX + b.fLatX});
    float const z = a.fZ + (b.fZ - a.fZ) * t + lateral.z * sx;
    float const x = a.fX + (b.fX - a.fX) * t + lateral.x * sx;
    float const y = a.fY + (b.fY - a.fY) * t + (a.fLatY + (b.fLatY - a.fLatY) * t) * sx;
    return {x, y, z};
}

STouchInfo CSlit::GetTouchInfo_OfNeighbor(geo::CVector2 const& q) const {
    // k is a window index, whereas GetSectInfo_InterArea counts from the current section; pair 1
    // is the current one, hence k - 1 below.
    int const k = GetPrevCur_OfNeighbor(q);
    float sx = 0.0f;
    SPairPoint const p = PairFromPoint(k, q, &sx);
    CSection const& a = Sect[k];
    CSection const& b = Sect[k + 1];
    STouchInfo out{};
    out.fHeight = (a.fY + (b.fY - a.fY) * p.t) + (a.fLatY + (b.fLatY - a.fLatY) * p.t) * sx;
    // The bank of the section's own area, also when it lies in the area before or after.
    SSectInfo const sect = GetSectInfo_InterArea(k - 1);
    if (sect.pArea != nullptr) {
        STouchInfo const bank =
            sect.pArea->GetBankInfo(std::max(sect.nSect, 0), p.t, sx);
        out.fBankHeight = bank.fBankHeight;
        out.nBankKind = bank.nBankKind;
    }
    return out;
}

int CSlit::GetHit_OfNeighbor(geo::CVector2* push, geo::CVector2* normal,
                             geo::CVector2 const& q) const {
    int const k = GetPrevCur_OfNeighbor(q);
    CSection const& s = Sect[k];
    float sx = 0.0f;
    SPairPoint const p = PairFromPoint(k, q, &sx);
    geo::CVector2 meet;
    float const left = MeetAlong(s.LineLeft, p.L, p.c, &meet) ? (meet - p.c).Dot(vLateral) : s.fLeft;
    float const right =
        MeetAlong(s.LineRight, p.L, p.c, &meet) ? (meet - p.c).Dot(vLateral) : s.fRight;
    // With the left edge at -4000 and sx at -4200, the push is 200 mm along p.L, back to the edge.
    // The normal is the edge direction with its components swapped and one negated, and it is
    // written only on a hit.
    if (left > sx) {
        *normal = {s.LineLeft.vDir.x, -s.LineLeft.vDir.z};
        *push = p.L * (left - sx);
        return 1;
    }
    if (sx > right) {
        *normal = {-s.LineRight.vDir.x, s.LineRight.vDir.z};
        *push = p.L * (right - sx);
        return 1;
    }
    *push = {0.0f, 0.0f};
    return 0;
}

void CSlit::GetTenRivalLine(geo::CVector3* left, geo::CVector3* right, float d) const {
    SAreaData const* area = AreaInfo.pArea;
    if (area == nullptr) {
        *left = *right = geo::CVector3{};
        return;
    }
    // Distance within the current area. At 9500 of an area 10000 long, d = 800 gives 10300, which
    // becomes 300 in the next area. At most one boundary is crossed, and without a next area x
    // stays past the end.
    float x = fOdo - fSigmaAZMax + d;
    if (x >= area->fLength) {
        SAreaData const* next = pAreaProc->GetAreaNext(AreaInfo);
        if (next != nullptr) {
            x -= area->fLength;
            area = next;
        }
    }
    area->GetCPLineApprox(left, right, x);
}

geo::CVector2 CSlit::CenterAt(float odo) const {
    SPathInfo const path = GetPathInfo_InterArea(odo);
    if (path.pArea == nullptr) {
        return {};
    }
    SAreaData const& area = *path.pArea;
    int const j = area.SearchSectionCur(path.fAZ);
    SSectionData const& a = area.pSection[j];
    SSectionData const& b = area.pSection[j + 1];
    float const span = b.fAZ - a.fAZ;
    float const t = span > 0.0f ? (path.fAZ - a.fAZ) / span : 0.0f;
    return {a.fZ + (b.fZ - a.fZ) * t, a.fX + (b.fX - a.fX) * t};
}

float CSlit::GetApproxInvR_Sporadically(float a, float h) const {
    if (h == 0.0f) {
        return 0.0f;
    }
    // Curvature is the change of heading between two neighbouring chords divided by their spacing
    // h: a turn of 0.1 rad over 10000 mm gives 0.00001 per mm, a radius of 100 m.
    geo::CVector2 const p2 = CenterAt(fOdo + a + h);
    geo::CVector2 const p1 = CenterAt(fOdo + a);
    geo::CVector2 const p0 = CenterAt(fOdo + a - h);
    int32_t const g1 =
        geo::TruncToInt32(std::atan2(p2.x - p1.x, p2.z - p1.z) * geo::CAngle::RAD2ANG);
    int32_t const g0 =
        geo::TruncToInt32(std::atan2(p1.x - p0.x, p1.z - p0.z) * geo::CAngle::RAD2ANG);
    // Wrapping keeps the turn small when the heading passes the half-turn mark, and the unsigned
    // subtraction avoids signed overflow.
    geo::CAngle const turn = geo::CAngle::Wrap(
        static_cast<int32_t>(static_cast<uint32_t>(g1) - static_cast<uint32_t>(g0)));
    return (geo::CAngle::ANG2RAD / h) * static_cast<float>(turn.Units());
}

EAreaId CSlit::GetAreaId_Next() const {
    SAreaData const* next = pAreaProc != nullptr ? pAreaProc->ReferAreaNext(AreaInfo) : nullptr;
    return next != nullptr ? next->eId : EAreaId_NONE;
}

SFirstPoint CSlit::GetFirstPoint(float odo, float px) const {
    CAreaWalker walk(*pAreaProc, AreaInfo);
    // base + x equals odo throughout both walks. For odo 18500 and a base of 20000, x starts at
    // -1500; stepping back into an area 8000 long gives x = 6500 and base = 12000.
    float x = odo - fSigmaAZMax;
    float base = fSigmaAZMax;
    for (int steps = 0; walk.Now() != nullptr && x < 0.0f && steps < WALK_MAX; ++steps) {
        if (!walk.StepPrev()) {
            break;
        }
        x += walk.Now()->fLength;
        base -= walk.Now()->fLength;
    }
    for (int steps = 0; walk.Now() != nullptr && x >= walk.Now()->fLength && steps < WALK_MAX;
         ++steps) {
        // Saved before the step, since Now() afterwards refers to the following area.
        float const length = walk.Now()->fLength;
        if (!walk.StepNext()) {
            break;
        }
        base += length;
        x -= length;
    }
    SFirstPoint out;
    out.nAreaCur = walk.GetInfo().nIndex;
    out.pArea = walk.Now();
    out.fAZ = x;
    out.fSigmaAZMax = base;
    out.fPX = px;
    return out;
}

int CSlit::GetNeighborPolygon(SRoadPoly* polys, int max, float ahead, float behind) const {
    if (AreaInfo.pArea == nullptr || max <= 0) {
        return 0;
    }
    auto const rowAt = [this](int rel) -> SSectionData const* {
        SSectInfo const s = GetSectInfo_InterArea(rel);
        if (s.pArea == nullptr) {
            return nullptr;
        }
        return &s.pArea->pSection[std::min(std::max(s.nSect, 0), s.pArea->nSection)];
    };
    auto const lengthAt = [this](int rel) {
        SSectInfo const s = GetSectInfo_InterArea(rel);
        if (s.pArea == nullptr || s.nSect < 0 || s.nSect >= s.pArea->nSection) {
            return 0.0f;
        }
        return s.pArea->pSection[s.nSect + 1].fAZ - s.pArea->pSection[s.nSect].fAZ;
    };
    // Sections ahead from the current one, and behind from the previous one; a course end
    // (sections of no length) stops the count.
    int n = 0;
    for (float sum = 0.0f; ahead > 0.0f && sum < ahead && n < WALK_MAX; ++n) {
        float const length = lengthAt(n);
        if (length <= 0.0f) {
            break;
        }
        sum += length;
    }
    int d = -1;
    if (behind > 0.0f) {
        int added = 0;
        for (float sum = 0.0f; sum < behind && added < WALK_MAX; ++added) {
            float const length = lengthAt(-1 - added);
            if (length <= 0.0f) {
                break;
            }
            sum += length;
        }
        // Lowest relative row to draw, one section further back than the sum required. With
        // sections of 5000, ahead = 12000 gives n = 3 and behind = 6000 gives d = -3, so six
        // quads.
        d = -1 - added;
    }
    int const count = std::min(max, n - d);
    // When max is too small, the rearmost quads are dropped: with n = 3, d = -3 and max = 4 the
    // strip starts at row -1.
    int const first = max < n - d ? n - max : d;
    SSectionData const* low = rowAt(first);
    for (int i = 0; i < count; ++i) {
        SSectionData const* high = rowAt(first + i + 1);
        if (low == nullptr || high == nullptr) {
            // The quads before i are complete, so i is the number the caller may use.
            return i;
        }
        polys[i].v[0] = low->GetV3Left();
        polys[i].v[1] = low->GetV3Right();
        polys[i].v[2] = high->GetV3Right();
        polys[i].v[3] = high->GetV3Left();
        low = high;
    }
    return count;
}

}  // namespace vx
