/*
 * Detects contact between car outlines, and between cars and the course, then works out how far to
 * move each car and how its velocity should change. Prep must come first in a step: it keeps the
 * last hit flags, clears the results and places the outline. Car contacts are gathered pair by
 * pair and applied together at the end, whereas course contacts move the car at once. The loggers
 * sum up the results to grade how roughly somebody drives. Planar vectors hold z and x, and an
 * outline's interior lies to the left of its edges.
 */
#include "Zevi/vxCHit.h"

#include "Wraps/vxCSE.h"
#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/vxCElapse.h"
#include "Zevi/vxCSlit.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vx {

namespace {

// A zero vector stays zero instead of dividing by zero, so coinciding corners yield a zero edge.
geo::CVector2 Unit(geo::CVector2 const& v) {
    float const length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : geo::CVector2(0.0f, 0.0f);
}

// The left normal of a direction: the interior side of an outline edge.
geo::CVector2 LeftNormal(geo::CVector2 const& e) {
    return {-e.x, e.z};
}

geo::CVector3 World(geo::CVector2 const& zx) {
    return {zx.x, 0.0f, zx.z};
}

geo::CVector2 Planar(geo::CVector3 const& v) {
    return {v.z, v.x};
}

}  // namespace

// bHitPrev is left alone here. The partner starts at HIT_PARTNER_NONE because Reaction keeps the
// lowest id, so that value must exceed every vehicle id.
void SHitPushBack::Clear() {
    bHit = 0;
    nPartnerId = HIT_PARTNER_NONE;
    nPartnerCar = 0;
    vContact = geo::CVector3();
    vPushBack = geo::CVector3();
    vPushDir = geo::CVector3();
    vImpulse = geo::CVector3();
    fPBSpeed = 0.0f;
    vScrape = geo::CVector3();
    fScrape = 0.0f;
    nReserved = 0;
}

bool CheckEdgeCross(geo::CVector2 const& a, geo::CVector2 const& b, geo::CVector2 const& c, geo::CVector2 const& d) {
    geo::CVector2 const ab = b - a;
    float const sc = ab.Cross(c - a);
    float const sd = ab.Cross(d - a);
    // Both ends on the same side of a-b means no crossing. A point exactly on the line counts as
    // the non-negative side, so parallel segments never cross.
    if ((sc < 0.0f) == (sd < 0.0f)) {
        return false;
    }
    geo::CVector2 const cd = d - c;
    float const sa = cd.Cross(a - c);
    float const sb = cd.Cross(b - c);
    return (sa < 0.0f) != (sb < 0.0f);
}

geo::CVector3 GetEdgePushBack(geo::CVector2 const& a, geo::CVector2 const& b, geo::CVector2 const& p) {
    geo::CVector2 const n = Unit(LeftNormal(b - a));
    // The extra 10 mm leaves the point clear of the edge: 30 mm inside gives d = -40, a push of 40
    // mm outward.
    float const d = (a - p).Dot(n) - 10.0f;
    return World(n * d);
}

// Returns the edge nearest to p, or -1 when p is outside; a point on an edge counts as inside. The
// outline must be convex and the edges unit vectors, so that s is a depth in mm. An empty outline
// returns 0, which callers must tell apart from edge 0.
int CheckVrtInside(geo::CVector2 const* points, geo::CVector2 const* edges, int count, geo::CVector2 const& p) {
    if (count < 1) {
        return 0;
    }
    int best = 0;
    float bestDepth = 0.0f;
    for (int i = 0; i < count; ++i) {
        float const s = edges[i].Cross(p - points[i]);
        if (s < 0.0f) {
            return -1;
        }
        if (i == 0 || s < bestDepth) {
            best = i;
            bestDepth = s;
        }
    }
    return best;
}

geo::CVector3 GetInsidePushBack(geo::CVector2 const* points, geo::CVector2 const* edges, int i,
                                geo::CVector2 const& p) {
    geo::CVector2 const n = LeftNormal(edges[i]);
    float const d = (points[i] - p).Dot(n) - 10.0f;
    return World(n * d);
}

void CHit::Init(int vehicleId, int carId, SHitBoxData const& box) {
    nVehicleId = vehicleId;
    nCarId = carId;
    pBox = &box;
    hpCar = SHitPushBack();
    hpWall = SHitPushBack();
}

void CHit::SetFirstPos(geo::CMatrix const& m, geo::CVector3 const& pos) {
    hpCar = SHitPushBack();
    hpWall = SHitPushBack();
    SetVrtAndPos(m, pos);
    // Makes the previous corners equal the current ones, so the first sweep does not start from a
    // stale place.
    std::copy(std::begin(aVrt), std::end(aVrt), std::begin(aVrtPrev));
    SetEdges();
    vHitVel = geo::CVector2(0.0f, 0.0f);
}

void CHit::SetVrtAndPos(geo::CMatrix const& m, geo::CVector3 const& pos) {
    vPos = pos;
    // Must run before the corners are overwritten, since the obstacle test sweeps each corner from
    // its previous place.
    std::copy(std::begin(aVrt), std::end(aVrt), std::begin(aVrtPrev));
    geo::CVector2 const za = Planar(m.Row(2));
    geo::CVector2 const xa = Planar(m.Row(0));
    geo::CVector2 const base = Planar(pos);
    int const n = Count();
    for (int i = 0; i < n; ++i) {
        aVrt[i] = base + za * pBox->aVrt[i][0] + xa * pBox->aVrt[i][1];
    }
    // The repeated first corner lets edge i run to i + 1 without wrapping.
    aVrt[n] = aVrt[0];
}

void CHit::SetEdges() {
    int const n = Count();
    for (int i = 0; i < n; ++i) {
        aEdgeNext[i] = Unit(aVrt[i + 1] - aVrt[i]);
        // Both edge vectors point away from corner i, which the tests for a leading corner rely
        // on.
        aEdgePrev[i] = Unit(aVrt[i == 0 ? n - 1 : i - 1] - aVrt[i]);
    }
}

void CHit::Prep(geo::CMatrix const& m, geo::CVector3 const& pos, geo::CVector3 const& vel) {
    // The flags are read before Clear wipes them; the loggers need them to spot the first step of
    // a contact.
    uint8_t const carPrev = hpCar.bHit;
    uint8_t const wallPrev = hpWall.bHit;
    hpCar.Clear();
    hpWall.Clear();
    hpCar.bHitPrev = carPrev;
    hpWall.bHitPrev = wallPrev;
    SetVrtAndPos(m, pos);
    SetEdges();
    vHitVel = Planar(vel);
}

void CHit::PushBack(geo::CVector3 const& v) {
    vPos = vPos + v;
    geo::CVector2 const d = Planar(v);
    int const n = Count();
    // Includes the repeated closing corner. Edge directions survive a shift, so SetEdges need not
    // run again.
    for (int i = 0; i <= n; ++i) {
        aVrt[i] = aVrt[i] + d;
    }
}

void CHit::SetBodyPBSpeed() {
    float const length = hpCar.vPushBack.Length();
    if (length != 0.0f) {
        hpCar.vPushDir = hpCar.vPushBack * (1.0f / length);
        // Only the part of the velocity change along the push counts, and never less than zero.
        // When pushes from two sides cancel out, the speed is zero as well.
        hpCar.fPBSpeed = std::max(0.0f, hpCar.vPushDir.Dot(hpCar.vImpulse));
        hpCar.fScrape = hpCar.vScrape.Length();
    } else {
        hpCar.vPushDir = geo::CVector3();
        hpCar.fPBSpeed = 0.0f;
        hpCar.fScrape = 0.0f;
    }
    hpCar.nReserved = 0;
}

void CHit::MarkWallHit(int partner) {
    hpWall.bHit = 1;
    hpWall.nPartnerId = partner;
    hpWall.nPartnerCar = 0;
}

// Pass 0 tests the car's corners against the obstacle, pass 1 the obstacle's corners against the
// car. Every push moves the car at once, so later tests see the corrected outline.
void CHit::ObstacleHit(geo::CVector3 const& prevPos, SHitBoxData const& box, geo::CVector3* total, int pass) {
    int const m = std::clamp(static_cast<int>(box.nVrt), 0, SHitBoxData::MAX_VRT);
    if (m < 3) {
        return;
    }
    geo::CVector2 q[SHitBoxData::MAX_VRT + 1];
    geo::CVector2 e[SHitBoxData::MAX_VRT];
    geo::CVector2 g[SHitBoxData::MAX_VRT];
    for (int k = 0; k < m; ++k) {
        q[k] = geo::CVector2(box.aVrt[k][0], box.aVrt[k][1]);
    }
    q[m] = q[0];
    for (int k = 0; k < m; ++k) {
        e[k] = Unit(q[k + 1] - q[k]);
    }
    for (int k = 0; k < m; ++k) {
        g[k] = e[k == 0 ? m - 1 : k - 1] * -1.0f;
    }
    int const n = Count();
    auto apply = [&](geo::CVector3 const& push) {
        MarkWallHit(1);
        *total = *total + push;
        PushBack(push);
    };
    if (pass == 0) {
        for (int k = 0; k < m; ++k) {
            geo::CVector2 const nk = LeftNormal(e[k]);
            for (int i = 0; i < n; ++i) {
                // The corner must have crossed the edge during this step, and both car edges
                // leaving it must point back out, so only a corner that leads into the obstacle
                // counts.
                if (CheckEdgeCross(q[k], q[k + 1], aVrt[i], aVrtPrev[i]) && aEdgeNext[i].Dot(nk) < 0.0f &&
                    aEdgePrev[i].Dot(nk) < 0.0f) {
                    apply(GetEdgePushBack(q[k], q[k + 1], aVrt[i]));
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            int const k = vx::CheckVrtInside(q, e, m, aVrt[i]);
            if (k >= 0) {
                apply(GetInsidePushBack(q, e, k, aVrt[i]));
            }
        }
        return;
    }
    geo::CVector2 const delta(vPos.z - prevPos.z, vPos.x - prevPos.x);
    float const length = delta.Length();
    if (length != 0.0f) {
        float const dT = CElapse::fdT;
        for (int i = 0; i < n; ++i) {
            geo::CVector2 const nc = LeftNormal(aEdgeNext[i]);
            for (int k = 0; k < m; ++k) {
                // Seen from the car, the obstacle moved against delta, so its corner came from q +
                // delta. The turn of the car during the step is ignored.
                if (CheckEdgeCross(aVrt[i], aVrt[i + 1], q[k], q[k] + delta) && e[k].Dot(nc) < 0.0f &&
                    g[k].Dot(nc) < 0.0f) {
                    geo::CVector2 const u = Unit(LeftNormal(aVrt[i + 1] - aVrt[i]));
                    float const d = (aVrt[i] - q[k]).Dot(u) - 10.0f;
                    // The sign is reversed because the car moves, not the corner: a corner 30 mm
                    // inside gives d = -40 and shifts the car 40 mm away.
                    geo::CVector2 push = u * -d;
                    // Between 2 and 100 km/h the car is pushed further, by half its step plus 150
                    // mm. At 60 km/h and 60 steps per second that adds 138.9 + 150 = 288.9 mm.
                    if (555.55554f * dT < length && length < 27777.777f * dT) {
                        push = push + Unit(push) * (0.5f * length + 150.0f);
                    }
                    apply(World(push));
                }
            }
        }
    }
    for (int k = 0; k < m; ++k) {
        int const i = vx::CheckVrtInside(aVrt, aEdgeNext, n, q[k]);
        // The check on n rejects the 0 that an empty outline returns.
        if (i >= 0 && n > 0) {
            geo::CVector2 const nc = LeftNormal(aEdgeNext[i]);
            float const d = (aVrt[i] - q[k]).Dot(nc) - 10.0f;
            apply(World(nc * -d));
        }
    }
}

void CHit::CourseHit(geo::CVector3 const& prevPos, CSlit const& slit) {
    geo::CVector3 total;
    SAreaData const* area = slit.GetArea();
    if (area != nullptr && area->pPillar != nullptr) {
        float const d = slit.GetAZ();
        for (int pass = 0; pass < 2; ++pass) {
            // The pillar list ends at an entry without an outline.
            for (SPillar const* p = area->pPillar; p->pOutline != nullptr; ++p) {
                if (p->fAZStart < d && d < p->fAZEnd) {
                    ObstacleHit(prevPos, *static_cast<SHitBoxData const*>(p->pOutline), &total, pass);
                }
            }
        }
    }
    float const t = total.Length();
    hpWall.vPushDir = t > 0.0f ? total * (1.0f / t) : geo::CVector3();
    int const n = Count();
    for (int i = 0; i < n; ++i) {
        geo::CVector2 push;
        geo::CVector2 normal;
        // Corners are tested in turn on the already moved outline, so one wall does not push the
        // car once per corner by the full depth.
        if (slit.GetHit_OfNeighbor(&push, &normal, aVrt[i]) != 0) {
            MarkWallHit(0);
            hpWall.vContact = geo::CVector3(aVrt[i].x + push.x, vPos.y, aVrt[i].z + push.z);
            total = total + World(push);
            hpWall.vPushDir = geo::CVector3(normal.x, 0.0f, normal.z);
            PushBack(World(push));
        }
    }
    hpWall.vPushBack = total;
    if (hpWall.bHit != 0) {
        // Speed into the wall: -5000 mm/s along the normal gives 5000, while moving away gives 0.
        // The impulse below cancels just that part.
        hpWall.fPBSpeed = std::max(0.0f, -(vHitVel.Dot(Planar(hpWall.vPushDir))));
        hpWall.vImpulse = hpWall.vPushDir * hpWall.fPBSpeed;
    } else {
        hpWall.fPBSpeed = 0.0f;
        hpWall.vImpulse = geo::CVector3();
    }
    hpWall.vScrape = geo::CVector3();
    hpWall.fScrape = 0.0f;
}

// Adds one pair's result to both cars without moving them. vPush carries car A's corner out of car
// B, so each car takes half, in opposite directions.
void CHitPair::Reaction() {
    CHit& a = *pHitA;
    CHit& b = *pHitB;
    a.hpCar.bHit = 1;
    b.hpCar.bHit = 1;
    if (b.nVehicleId < a.hpCar.nPartnerId) {
        a.hpCar.nPartnerId = b.nVehicleId;
        a.hpCar.nPartnerCar = b.nCarId;
    }
    if (a.nVehicleId < b.hpCar.nPartnerId) {
        b.hpCar.nPartnerId = a.nVehicleId;
        b.hpCar.nPartnerCar = a.nCarId;
    }
    geo::CVector3 const half = World(vPush * 0.5f);
    a.hpCar.vPushBack = a.hpCar.vPushBack + half;
    b.hpCar.vPushBack = b.hpCar.vPushBack - half;
    float const length = vPush.Length();
    geo::CVector2 const rel = a.vHitVel - b.vHitVel;
    // Cars already moving apart are still separated but get no velocity change.
    if (rel.Dot(vPush) <= 0.0f && length > 0.0f) {
        geo::CVector2 const n = vPush * (1.0f / length);
        float const va = a.vHitVel.Dot(n);
        float const vb = b.vHitVel.Dot(n);
        float const ma = a.pBox->fMass;
        float const mb = b.pBox->fMass;
        float const common = (ma * va + mb * vb) / (ma + mb);
        // Lets the cars part at 2% of their closing speed. With equal masses of 1000, va = -1000
        // and vb = 0, common is -500 and r is -0.01; A changes by 510 and B by -510, leaving -490
        // and -510.
        float const r = 0.02f * (va - vb) / (ma + mb);
        a.hpCar.vImpulse = a.hpCar.vImpulse + World(n * (common - va - mb * r));
        b.hpCar.vImpulse = b.hpCar.vImpulse + World(n * (common - vb + ma * r));
        geo::CVector2 const p = a.aVrt[nVrtA];
        geo::CVector3 const contact(p.x, a.vPos.y, p.z);
        // Contact and scrape are overwritten by each approaching pair, whereas pushes and impulses
        // add up.
        a.hpCar.vContact = contact;
        b.hpCar.vContact = contact;
        geo::CVector2 const t(-vPush.x, vPush.z);
        float const v = rel.Dot(t) / length;
        geo::CVector3 const scrape(v * vPush.z, 0.0f, -v * vPush.x);
        a.hpCar.vScrape = scrape;
        b.hpCar.vScrape = scrape * -1.0f;
    }
}

bool CHitDriver::Regist(CHit& hit) {
    if (nHitCount >= nMaxHit) {
        MesPrint("ERROR! (CHitDriver::Regist()) regist overflow %d >= %d\n", nHitCount, nMaxHit);
        return false;
    }
    ppHit[nHitCount++] = &hit;
    return true;
}

// A cheap test before the corner checks: at most 6000 mm apart in height, and overlapping bounding
// circles.
bool CHitDriver::CheckCircleAndH(CHit const& a, CHit const& b) {
    if (std::fabs(a.vPos.y - b.vPos.y) > 6000.0f) {
        return false;
    }
    float const dz = a.vPos.z - b.vPos.z;
    float const dx = a.vPos.x - b.vPos.x;
    return std::sqrt(dz * dz + dx * dx) < a.pBox->fRadius + b.pBox->fRadius;
}

// Looks for the shallowest way out for corner i of p, which must lie strictly inside q. best is
// carried over from earlier corners, so only a shallower exit replaces the pair.
bool CHitDriver::CheckVrtInside(CHitPair* pair, float* best, CHit& p, int i, CHit& q) {
    geo::CVector2 const point = p.aVrt[i];
    int const n = q.Count();
    float depth[CHit::MAX_VRT];
    for (int j = 0; j < n; ++j) {
        depth[j] = q.aEdgeNext[j].Cross(point - q.aVrt[j]);
        if (depth[j] <= 0.0f) {
            return false;
        }
    }
    bool accepted = false;
    for (int j = 0; j < n; ++j) {
        if (depth[j] >= *best) {
            continue;
        }
        geo::CVector2 const d = point - q.aVrt[j];
        geo::CVector2 const e = q.aEdgeNext[j];
        // Removing the part along the edge leaves the shortest way out, lengthened by 0.1%: a
        // depth of 20 mm gives 20.02.
        geo::CVector2 const w = (e * d.Dot(e) - d) * 1.001f;
        // The way out must not run against either edge of p at this corner, or the push would
        // drive the body of p through q. The small tolerance admits edges parallel to the face.
        if (w.Dot(p.aEdgePrev[i]) >= -0.001f && w.Dot(p.aEdgeNext[i]) >= -0.001f) {
            *best = depth[j];
            *pair = CHitPair{&p, i, &q, j, depth[j], w};
            accepted = true;
        }
    }
    return accepted;
}

bool CHitDriver::CheckHitPair(CHitPair* pair, CHit& a, CHit& b) {
    float best = 10000.0f;
    bool any = false;
    for (int i = 0; i < a.Count(); ++i) {
        // The call stands left of the || so that it runs for every corner even after a hit.
        any = CheckVrtInside(pair, &best, a, i, b) || any;
    }
    for (int i = 0; i < b.Count(); ++i) {
        any = CheckVrtInside(pair, &best, b, i, a) || any;
    }
    return any;
}

void CHitDriver::Drive() {
    for (int ia = 0; ia < nHitCount; ++ia) {
        for (int ib = ia + 1; ib < nHitCount; ++ib) {
            CHit& a = *ppHit[ia];
            CHit& b = *ppHit[ib];
            if (!CheckCircleAndH(a, b)) {
                continue;
            }
            CHitPair pair;
            if (CheckHitPair(&pair, a, b)) {
                pair.Reaction();
            }
        }
    }
    for (int i = 0; i < nHitCount; ++i) {
        CHit& h = *ppHit[i];
        // Pushes are applied only after all pairs are tested, so every pair sees the outlines as
        // Prep left them.
        h.PushBack(h.hpCar.vPushBack);
        h.SetBodyPBSpeed();
    }
}

void CWallLogger::Drive(SHitPushBack const& wall) {
    // Counts only the first step of a contact, so sliding along a wall is one hit.
    if (wall.bHit != 0 && wall.bHitPrev == 0) {
        ++nWallCount;
        fTotal += wall.fPBSpeed;
    }
}

int CWallLogger::GetPlayStyle() const {
    // Either limit suffices for 1, but -1 needs both values low: 5 hits totalling 15000 give -1, 7
    // such hits give 0.
    if (fTotal > 300000.0f || nWallCount > 30) return 1;
    if (fTotal < 20000.0f && nWallCount < 7) return -1;
    return 0;
}

void CHitLogger::Drive(SHitPushBack const& car, geo::CVector3 const& vel, geo::CVector3 const& axis) {
    ++nFrame;
    float const speed = vel.Length();
    // While a burst of hits lasts, a partner with a higher id than the last one is ignored. The
    // speed limit also keeps the division below away from zero.
    if (car.bHit != 0 && car.nPartnerId <= 3 && car.nPartnerId <= nLastPartner && speed > 10000.0f) {
        nLastFrame = nFrame;
        nLastPartner = car.nPartnerId;
        float const f = vel.Dot(car.vImpulse) / speed;
        geo::CVector3 const u = car.fPBSpeed > 0.01f ? car.vImpulse * (1.0f / car.fPBSpeed) : geo::CVector3();
        // Only impulses that slow the car count, weighted from 0.2 across the axis upwards as they
        // align with it.
        fStrength += std::max(0.0f, -f) * (0.8f * std::fabs(u.Dot(axis)) + 0.2f);
    }
    // Ten steps after the last counted hit the burst is closed, once, and adds at most 2500.
    if (nFrame - nLastFrame == 10) {
        nLastPartner = HIT_PARTNER_NONE;
        fTotal += std::clamp(fStrength, 0.0f, 2500.0f);
        fStrength = 0.0f;
    }
}

int CHitLogger::GetPlayStyle() const {
    // One full burst of 2500 still gives -1, two give 0 and three reach 7500 and give 1.
    if (fTotal < 3500.0f) return -1;
    if (fTotal < 7500.0f) return 0;
    return 1;
}

}  // namespace vx
