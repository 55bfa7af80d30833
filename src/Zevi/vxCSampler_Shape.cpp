// The shaping passes of a loaded trail: the start moved onto a grid slot, the jolts of recorded
// collisions smoothed out, and the inverse lookup from an odometer to trail time.
#include "Zevi/vxCSampler.h"

#include "Geo/geoCMatrix.h"
#include "Geo/geoCVector2.h"
#include "Geo/geoCVector3.h"
#include "Zevi/Area/vxCAreaProcessorStraight.h"
#include "Zevi/vxCSlit.h"
#include "Geo/vxShape.h"

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// 65536 units make a full turn.
constexpr float RAD_TO_ANGLE = 10430.378f;         // binary angle units per radian
constexpr float GRID_MERGE_SLOPE = 0.06979613f;    // radians: the grid offset is taken back at ~4 degrees
constexpr float GRID_MERGE_MIN = 30000.0f;         // mm
constexpr float WALL_IMPACT = 4000.0f;             // mm/s
constexpr float OTHER_IMPACT = 3000.0f;            // mm/s
constexpr float CLUSTER_IMPACT = 400.0f;           // mm/s
constexpr float STRONG_IMPACT = 3000.0f;           // mm/s: from here the path is smoothed
constexpr float FULL_IMPACT = 30000.0f;            // mm/s
constexpr int RACE_CAR_IDS = 8;                    // hit ids below this are race cars
constexpr int MIN_SMOOTH_SAMPLES = 100;
constexpr float HEADING_MIN_SPEED = 2777.7778f;    // mm/s (10 km/h)
constexpr float CRAWL_SPEED = 8333.333f;           // mm/s (30 km/h)

// The engine's heading of a horizontal displacement: atan2(-dx, -dz) in binary angle units.
geo::CAngle HeadingOf(geo::CVector2 const& d) {
    // Zero points towards negative z; a displacement along negative x gives a quarter turn, about
    // 16384 units.
    return geo::CAngle::Wrap(geo::TruncToInt32(RAD_TO_ANGLE * std::atan2(-d.x, -d.z)));
}

int Trunc(float value) {
    return geo::TruncToInt32(value);
}

float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// A point or direction on the unrolled course: odometer and lateral position.
struct SPlane {
    float o;
    float p;
};

// A zero vector stays zero instead of turning into NaN, which matters when two neighbouring
// samples coincide.
SPlane Unit(SPlane d) {
    float const length = std::sqrt(d.o * d.o + d.p * d.p);
    return length > 0.0f ? SPlane{d.o / length, d.p / length} : SPlane{0.0f, 0.0f};
}

// A course tracker following the trail through exactly the areas it passed.
class CTrailTracker {
public:
    // The processor must be initialised before the tracker that is built on it. SetFirst wants the
    // distance inside the area, hence the subtraction: an odometer of 5200 in an area starting at
    // 5000 is 200 mm into it. The processor gets the trail's own list, so that list must not be
    // changed while the tracker is in use.
    CTrailTracker(CSampler const& trail, SSampleInfo091028 const& at, float odoShift, float pxShift) {
        m_proc.Init(trail.pAreaPtAry.data());
        m_slit.Init(m_proc);
        float base = 0.0f;
        SAreaData const* const area = trail.FindArea(at.nAreaId, &base);
        m_slit.SetFirst(area, at.Odo + odoShift - base, base, at.fPX + pxShift);
    }

    CTrailTracker(CTrailTracker const&) = delete;  // the tracker keeps a pointer to the processor
    CTrailTracker& operator=(CTrailTracker const&) = delete;

    CSlit& operator*() { return m_slit; }
    CSlit* operator->() { return &m_slit; }

private:
    CAreaProcessorStraight m_proc;
    CSlit m_slit;
};

// The size must exceed the count so that the null entry ending the list is present, since the
// processor receives a bare pointer without a length.
bool HasTrailAreas(CSampler const& trail) {
    return trail.nAreaNum > 0 && trail.pAreaPtAry.size() > static_cast<std::size_t>(trail.nAreaNum) &&
           trail.pAreaPtAry[0] != nullptr;
}

}  // namespace

// Moves the start to the given grid place and takes the offset back along the course. One tracker
// follows the recorded line, the other the displaced one, and both are fed sample by sample in
// trail order.
void CSampler::OffsetGrid(float gridOdo, float gridLat) {
    if (nSampleNum < 1 || !HasTrailAreas(*this)) {
        return;
    }
    // A copy, because the loop overwrites sample 0 while the weights still need the recorded
    // start.
    SSampleInfo091028 const s0 = pSampleAry[0];
    float const dO = gridOdo - s0.Odo;
    float const dL = gridLat - s0.fPX;
    // The merge length grows with the lateral offset to keep the slope gentle: 3000 mm needs about
    // 42.9 m, while 2000 mm would need 28.6 m and gets the minimum of 30 m.
    float const mergeEnd = s0.Odo + std::max(GRID_MERGE_MIN, std::fabs(dL) / std::tan(GRID_MERGE_SLOPE));
    CTrailTracker recorded(*this, s0, 0.0f, 0.0f);
    CTrailTracker shifted(*this, s0, dO, dL);
    for (int32_t i = 0; i < nSampleNum; ++i) {
        SSampleInfo091028& s = pSampleAry[static_cast<std::size_t>(i)];
        recorded->Consist(s.Odo, s.fPX);
        float const o = recorded->fOdo;
        float const p = recorded->fPX;
        float const w1 = AreaCos(o, s0.Odo, mergeEnd);
        float const w2 = AreaCos(o + 1000.0f, s0.Odo, mergeEnd);
        // The turn of the displaced line over the next metre.
        float const turn = std::atan2(-(w2 - w1) * dL, 1000.0f + (w2 - w1) * dO);
        // Turns the car with the displaced line. With dL = 3000, dO = 0 and a weight falling by
        // 0.02 over the metre, the line shifts by 60 mm, so the turn is atan2(60, 1000), about 625
        // units.
        s.rot.a[1] = s.rot.a[1] + geo::CAngle::Wrap(geo::TruncToInt32(RAD_TO_ANGLE * turn));
        s.Odo = o + dO * w1;
        s.fPX = p + dL * w1;
        shifted->Consist(s.Odo, s.fPX);
        // The limits are those the tracker holds for the displaced point, so they can be read only
        // after its Consist call.
        s.fPX = std::min(std::max(s.fPX, shifted->fPXLeft), shifted->fPXRight);
        // H stays: it is the body's height above the road, wherever the road now is.
        if (shifted->GetArea() != nullptr) {
            // A shifted odometer can fall into a neighbouring area, so the id follows the
            // displaced line.
            s.nAreaId = shifted->GetArea()->eId;
        }
    }
}

// Smooths hits with race cars first and, on request, hits with others in a second round. All
// positions are taken from the recorded line before either round edits the samples, and both
// rounds measure travel directions on them.
void CSampler::SmoothCarHit(bool withOtherHits) {
    if (nSampleNum < MIN_SMOOTH_SAMPLES || !HasTrailAreas(*this)) {
        return;
    }
    int const m = nSampleNum;

    std::vector<geo::CVector2> positions;
    positions.reserve(static_cast<std::size_t>(m));
    CTrailTracker tracker(*this, pSampleAry[0], 0.0f, 0.0f);
    for (SSampleInfo091028 const& s : pSampleAry) {
        // The array may hold unused entries behind the last sample.
        if (positions.size() == static_cast<std::size_t>(m)) {
            break;
        }
        tracker->Consist(s.Odo, s.fPX);
        positions.push_back(tracker->vPos);
    }
    auto headingsNow = [this]() {
        std::vector<geo::CAngle> headings;
        for (int32_t i = 0; i < nSampleNum; ++i) {
            headings.push_back(pSampleAry[static_cast<std::size_t>(i)].rot.a[1]);
        }
        return headings;
    };
    std::vector<geo::CAngle> headings = headingsNow();

    std::vector<SSmoothZone> const wallZones = GetWallZones();
    std::vector<SSmoothZone> const otherZones = GetOtherHitZones(wallZones);
    for (SSmoothZone const& zone : otherZones) {
        SmoothCluster(positions, headings, zone, true);
    }
    if (withOtherHits) {
        // Taken anew so that the second round builds on the headings corrected by the first
        // instead of undoing them.
        headings = headingsNow();
        for (SSmoothZone const& zone : wallZones) {
            SmoothCluster(positions, headings, zone, false);
        }
    }
}

// Zones share their border sample. At 3/55 s spacing the quiet time is 12 samples; impacts at 50,
// 55 and 100 in a trail of 200 give the zones 0 to 50, 50 to 100 and 100 to 199. The impact at 55
// cuts nothing, but it restarts the quiet time.
std::vector<SSmoothZone> CSampler::GetWallZones() const {
    std::vector<SSmoothZone> zones;
    int const m = nSampleNum;
    int const quiet = Trunc(0.667f / fSampleSec);
    for (int i = 0, z = 0, w = 0; i < m; ++i) {
        // The last sample counts as an impact so that the stretch after the final one is closed as
        // well.
        if (pSampleAry[static_cast<std::size_t>(i)].Wall > WALL_IMPACT || i == m - 1) {
            int const gap = i - w;
            w = i;
            if (gap > quiet) {
                zones.push_back({z, (z + i) / 2, i});
                z = i;
            }
        }
    }
    return zones;
}

std::vector<SSmoothZone> CSampler::GetOtherHitZones(std::vector<SSmoothZone> const& wallZones) const {
    std::vector<SSmoothZone> zones;
    for (SSmoothZone const& zone : wallZones) {
        for (int i = zone.nStart, z = zone.nStart; i <= zone.nEnd && i < nSampleNum; ++i) {
            SSampleInfo091028 const& s = pSampleAry[static_cast<std::size_t>(i)];
            // The zone's end always closes a piece, so the pieces cover the whole wall zone: a hit
            // at 40 in zone 0 to 100 gives 0 to 40 and 40 to 100.
            if ((s.Hit > OTHER_IMPACT && s.Id >= RACE_CAR_IDS) || i >= zone.nEnd) {
                zones.push_back({z, (z + i) / 2, i});
                z = i;
            }
        }
    }
    return zones;
}

// Groups the zone's hits of one kind into clusters, then smooths the path around strong key hits
// and corrects the headings around the clusters. Keys and clusters begin and end with the zone's
// borders, which only bound the neighbouring ranges. For hits at 20, 24 and 40 in zone 0 to 100,
// with a gap of 6 samples, the keys are 0, 20, 24, 40, 100 and the inner clusters 20 to 24 and 40
// to 40.
void CSampler::SmoothCluster(std::vector<geo::CVector2> const& positions,
                             std::vector<geo::CAngle> const& headings, SSmoothZone const& zone,
                             bool raceCars) {
    int const s = zone.nStart;
    int const e = zone.nEnd;
    int const gap = Trunc(0.333f / fSampleSec);
    auto hitOf = [this](int i) { return pSampleAry[static_cast<std::size_t>(i)].Hit; };
    auto passes = [&](int i) {
        SSampleInfo091028 const& sample = pSampleAry[static_cast<std::size_t>(i)];
        bool const raceCar = sample.Id < RACE_CAR_IDS;
        return sample.Hit > CLUSTER_IMPACT && raceCar == raceCars;
    };

    // A cluster is a run of hits each within `gap` samples of the one before; its keys are its
    // first hit and, when it has more, its last.
    std::vector<int> keys = {s};
    std::vector<SSmoothZone> clusters = {{s, s, s}};
    auto closeCluster = [&](int last) {
        keys.push_back(last);
        clusters.back().nEnd = last;
        clusters.back().nMid = (clusters.back().nStart + last) / 2;
    };
    // Far enough back that the first hit found starts a cluster of its own.
    int last = -19980;
    bool open = false;
    for (int i = s + 1; i < e; ++i) {
        if (passes(i)) {
            if (i - last > gap) {
                if (open) {
                    closeCluster(last);
                }
                keys.push_back(i);
                clusters.push_back({i, i, i});
                open = false;
            } else {
                // The cluster now has a later hit, so its end must be written before the next one
                // starts or the zone ends.
                open = true;
            }
            last = i;
        }
        if (i >= e - 1 && open) {
            closeCluster(last);
        }
    }
    keys.push_back(e);
    clusters.push_back({e, e, e});

    int const keyCount = static_cast<int>(keys.size());
    for (int k = 1; k < keyCount - 2; ++k) {
        int const c = keys[static_cast<std::size_t>(k)];
        if (hitOf(c) >= STRONG_IMPACT) {
            // A harder hit is smoothed over a wider range. The neighbouring keys limit it: with
            // keys 0, 20, 24 and a radius of 8 around 20, the range is 12 to 24.
            int const r = Trunc(UnivWedge(hitOf(c), STRONG_IMPACT, FULL_IMPACT, 2.0f, 16.0f));
            SmoothZoneCoordinate(std::max(keys[static_cast<std::size_t>(k) - 1], c - r), c,
                                 std::min(keys[static_cast<std::size_t>(k) + 1], c + r));
        }
    }
    int const clusterCount = static_cast<int>(clusters.size());
    for (int k = 1; k < clusterCount - 1; ++k) {
        SSmoothZone const& cluster = clusters[static_cast<std::size_t>(k)];
        int const a = cluster.nStart;
        int const b = cluster.nEnd;
        int const r1 = Trunc(UnivWedge(hitOf(a), STRONG_IMPACT, FULL_IMPACT, 1.0f, 11.0f));
        int const r2 = Trunc(UnivWedge(hitOf(b), STRONG_IMPACT, FULL_IMPACT, 1.0f, 11.0f));
        // Each range ends at the latest halfway to the next cluster. Between clusters ending at 24
        // and starting at 40 both stop at 32, so neither overwrites the other's correction.
        int const start = std::max(a - r1, (a + clusters[static_cast<std::size_t>(k) - 1].nEnd) / 2);
        int const end = std::min(b + r2, (b + clusters[static_cast<std::size_t>(k) + 1].nStart) / 2);
        CorrectZonePhi(positions, headings, start, end);
    }
}

// Replaces the path from s to e with two joined quadratic B-spline pieces. The end points and the
// directions there are kept; the recorded point at m is not, and it matters only through the path
// lengths and sample counts on its two sides. Headings and area ids are left alone.
void CSampler::SmoothZoneCoordinate(int s, int m, int e) {
    // Both sides need at least one interval, because their sample counts are divisors below.
    if (!(s < m && m < e) || s < 0 || e >= nSampleNum) {
        return;
    }
    auto at = [this](int k) {
        SSampleInfo091028 const& sample = pSampleAry[static_cast<std::size_t>(k)];
        return SPlane{sample.Odo, sample.fPX};
    };
    auto distance = [&](int k) {
        SPlane const a = at(k);
        SPlane const b = at(k + 1);
        return std::sqrt((b.o - a.o) * (b.o - a.o) + (b.p - a.p) * (b.p - a.p));
    };
    // Recorded path lengths before and after m; they set how far the control points lie from the
    // ends.
    float l1 = 0.0f;
    float l2 = 0.0f;
    for (int k = s; k < m; ++k) l1 += distance(k);
    for (int k = m; k < e; ++k) l2 += distance(k);
    SPlane const ps = at(s);
    SPlane const pe = at(e);
    SPlane const u1 = Unit({at(s + 1).o - ps.o, at(s + 1).p - ps.p});
    SPlane const u2 = Unit({pe.o - at(e - 1).o, pe.p - at(e - 1).p});
    // The control points sit in pairs at equal distance around ps and pe. Each piece starts and
    // ends at the midpoint of two control points, which puts the curve exactly on both ends.
    SPlane const b0{ps.o - u1.o * l1 / 2.0f, ps.p - u1.p * l1 / 2.0f};
    SPlane const c1{ps.o + u1.o * l1 / 2.0f, ps.p + u1.p * l1 / 2.0f};
    SPlane const c2{pe.o - u2.o * l2 / 2.0f, pe.p - u2.p * l2 / 2.0f};
    SPlane const b3{pe.o + u2.o * l2 / 2.0f, pe.p + u2.p * l2 / 2.0f};

    // The spline's parameter advances unevenly so that the samples keep the recorded spacing.
    float const g1 = static_cast<float>(m - s);
    float const g2 = static_cast<float>(e - m);
    float const q = (g2 - g1) * (g2 - g1);
    float const t = g1 * g2 * (g1 + g2);
    // The parameter step is 1/g1 at the start, 1/g2 at the end and about o at the join. As the
    // positive root of t*o*o + q*o - (g1 + g2) = 0, o makes the two pieces together span exactly e
    // - s samples. With g1 = g2 = 8 it is 0.125, the split is 8, a1 and a2 vanish and the
    // parameter advances evenly.
    float const o = (std::sqrt(q * q + 4.0f * t * (g1 + g2)) - q) / (2.0f * t);
    float const split = 2.0f * g1 / (g1 * o + 1.0f);
    float const a1 = (o - 1.0f / g1) / 2.0f / split;
    float const a2 = (o - 1.0f / g2) / 2.0f / (2.0f * g2 / (g2 * o + 1.0f));
    auto spline = [](SPlane const& p0, SPlane const& p1, SPlane const& p2, float u) {
        float const w0 = (1.0f - u) * (1.0f - u) / 2.0f;
        float const w1 = 0.5f + u - u * u;
        float const w2 = u * u / 2.0f;
        return SPlane{w0 * p0.o + w1 * p1.o + w2 * p2.o, w0 * p0.p + w1 * p1.p + w2 * p2.p};
    };
    for (int i = s; i <= e; ++i) {
        SPlane point;
        // Samples behind the join count backwards from e, so that the last one lands on the end
        // point without rounding drift from the first piece.
        if (static_cast<float>(i) <= static_cast<float>(s) + split) {
            float const k = static_cast<float>(i - s);
            point = spline(b0, c1, c2, ((k + 1.0f) * a1 + 1.0f / g1) * k);
        } else {
            float const k = static_cast<float>(e - i);
            point = spline(c1, c2, b3, 1.0f - ((k + 1.0f) * a2 + 1.0f / g2) * k);
        }
        pSampleAry[static_cast<std::size_t>(i)].Odo = point.o;
        pSampleAry[static_cast<std::size_t>(i)].fPX = point.p;
    }
}

// Angle between the direction of travel over about 0.4 s and the heading at the start of that
// window.
int16_t CSampler::Sub_GetPseudoSlipAng(std::vector<geo::CVector2> const& positions,
                                       std::vector<geo::CAngle> const& headings, int i, int s,
                                       int e) const {
    int const window = Trunc(0.4f / fSampleSec);
    // Near the end the window stops moving so that it keeps its length: at 3/55 s it has 7
    // samples, and in a range 0 to 20 sample 5 looks at 5 to 12, while sample 16 looks at 13 to
    // 20.
    int const a = std::max(s, std::min(i, e - window));
    int const b = std::min(e, a + window);
    geo::CVector2 const d = positions[static_cast<std::size_t>(b)] - positions[static_cast<std::size_t>(a)];
    geo::CAngle const h = d.Length() > fSampleSec * HEADING_MIN_SPEED ? HeadingOf(d) : geo::CAngle();
    return (h - headings[static_cast<std::size_t>(a)]).Units();
}

// Adds the slip to the sample's own heading; near the end of the range that slip was measured from
// an earlier sample.
int16_t CSampler::Sub_GetPseudoPhi(std::vector<geo::CVector2> const& positions,
                                   std::vector<geo::CAngle> const& headings, int i, int s,
                                   int e) const {
    geo::CAngle const slip(Sub_GetPseudoSlipAng(positions, headings, i, s, e));
    return (headings[static_cast<std::size_t>(i)] + slip).Units();
}

// Weight of the correction: zero at both ends, rising to 1 within 0.3 s, so corrected headings
// join the untouched ones without a jump. Three samples from the nearer end at 3/55 s it is about
// 0.55; ranges shorter than 0.6 s never reach 1.
float CSampler::Sub_GetPseudoPhiRate(int i, int s, int e) const {
    float const rise = Clamp01(static_cast<float>(i - s) * fSampleSec * 3.3333333f);
    float const fall = Clamp01(static_cast<float>(e - i) * fSampleSec * 3.3333333f);
    return std::min(rise, fall);
}

// Turns the headings in a range towards the direction of travel. The range is first cut to what
// samples, positions and headings all cover.
void CSampler::CorrectZonePhi(std::vector<geo::CVector2> const& positions,
                              std::vector<geo::CAngle> const& headings, int s, int e) {
    int const last = std::min({nSampleNum, static_cast<int>(positions.size()),
                               static_cast<int>(headings.size())}) - 1;
    s = std::max(s, 0);
    e = std::min(e, last);
    for (int i = s; i <= e; ++i) {
        float const slip = static_cast<float>(Sub_GetPseudoSlipAng(positions, headings, i, s, e));
        float const rate = Sub_GetPseudoPhiRate(i, s, e);
        // Starts from the heading passed in, not the stored one, so repeating a range does not add
        // the correction twice.
        pSampleAry[static_cast<std::size_t>(i)].rot.a[1] =
            headings[static_cast<std::size_t>(i)] + geo::CAngle::Wrap(Trunc(rate * slip));
    }
}

// Finds the trail time at which the odometer, blended with that of another trail, reaches odo,
// searching outwards from time t. The other trail must supply a sample at each own index the
// search touches, at most nSampleNum - 2. If no crossing is found, the result is t as clamped by
// CurRateFromSec.
float CSampler::SecFromOdo_Dual(SSampleInfo091028 const* other, float blend, float odo, float t) const {
    if (nSampleNum < 2) {
        return t;
    }
    int i = 0;
    float f = 0.0f;
    CurRateFromSec(&i, &f, t);
    auto own = [this](int k) { return pSampleAry[static_cast<std::size_t>(k)].Odo; };
    // At a crawl, under about 455 mm per sample at 3/55 s, the odometer hardly changes and says
    // little about time, so t is kept.
    if (i > 0 && own(i) - own(i - 1) < CRAWL_SPEED * fSampleSec) {
        return t;
    }
    auto blended = [&](int k) {
        return other != nullptr ? own(k) + (other[k].Odo - own(k)) * blend : own(k);
    };
    auto fraction = [](float value, float low, float high) {
        return high != low ? (value - low) / (high - low) : 0.0f;
    };
    // Looks ahead for the first sample beyond odo. With blended values 0, 500, 1000, 1500 and odo
    // 1250 the hit is at index 3, so the position is 2.5, or 0.125 s at 0.05 s spacing.
    if (odo > blended(i)) {
        for (int k = i + 1; k < nSampleNum - 1; ++k) {
            if (blended(k) > odo) {
                i = k - 1;
                f = fraction(odo, blended(k - 1), blended(k));
                break;
            }
        }
    } else {
        // Also handles an exact match with sample i: the fraction becomes 1 on the interval before
        // it, which is the same position.
        for (int k = i - 1; k >= 0; --k) {
            if (blended(k) < odo) {
                i = k;
                f = fraction(odo, blended(k), blended(k + 1));
                break;
            }
        }
    }
    return (static_cast<float>(i) + f) * fSampleSec;
}

// Smooths the path around each strong hit regardless of the partner. A hit whose range would leave
// the trail is skipped.
void CSampler::SmoothCoordinate() {
    for (int i = 0; i < nSampleNum;) {
        float const hit = pSampleAry[static_cast<std::size_t>(i)].Hit;
        if (hit >= STRONG_IMPACT) {
            int const r = Trunc(UnivWedge(hit, STRONG_IMPACT, FULL_IMPACT, 2.0f, 16.0f));
            if (i - r >= 0 && i + r < nSampleNum) {
                SmoothZoneCoordinate(i - r, i, i + r);
                // Continues behind the smoothed range, so further hits inside it do not start
                // another pass.
                i += r + 1;
                continue;
            }
        }
        ++i;
    }
}

// Raises each pose along its own up axis and expresses the result on the course again. The
// recorded and the raised line each get a tracker, as they run side by side.
void CSampler::OffsetHeight(float lift) {
    if (nSampleNum < 1 || !HasTrailAreas(*this)) {
        return;
    }
    CTrailTracker road(*this, pSampleAry[0], 0.0f, 0.0f);
    CTrailTracker lifted(*this, pSampleAry[0], 0.0f, 0.0f);
    for (int32_t i = 0; i < nSampleNum; ++i) {
        SSampleInfo091028& s = pSampleAry[static_cast<std::size_t>(i)];
        road->Consist(s.Odo, s.fPX);
        geo::CVector3 const point{road->vPos.x, road->GetY() + s.H, road->vPos.z};
        geo::CMatrix pose;
        pose.Set(s.rot, point);
        // On a level car this only adds to the height. Rolled by 30 degrees, a lift of 100 mm
        // moves the point about 87 mm up and 50 mm sideways, which is why odometer and lateral
        // position must be found anew.
        geo::CVector3 const moved = point + pose.Row(1) * lift;
        lifted->Consist(geo::CVector2{moved.z, moved.x});
        s.Odo = lifted->fOdo;
        s.fPX = lifted->fPX;
        if (lifted->GetArea() != nullptr) {
            s.nAreaId = lifted->GetArea()->eId;
        }
        // Measured against the road under the moved point, which may lie higher or lower than at
        // the old place.
        s.H = moved.y - lifted->GetY();
    }
}

// Adds up the distances between neighbouring samples after cutting the range to the trail; an
// empty or reversed range gives 0.
float CSampler::GetPathLength(int from, int to) const {
    from = std::max(from, 0);
    to = std::min(to, nSampleNum - 1);
    float length = 0.0f;
    for (int k = from; k < to; ++k) {
        length += pSampleAry[static_cast<std::size_t>(k)].GetPathLength(pSampleAry[static_cast<std::size_t>(k) + 1]);
    }
    return length;
}

}  // namespace vx
