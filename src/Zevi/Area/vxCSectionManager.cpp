/*
 * Keeps a window of four consecutive sections around a position and slides it along the course.
 * Sect[1] is the current section, starting at row nSectCur of the current area, with one section
 * behind it and two ahead. Init and then SetFirst must run before anything else. Drive shifts
 * nSectCur, Cover_PrevOrNext carries it over an area border, and Set_Sections rebuilds the window;
 * nSectCur, AreaInfo and fSigmaAZMax must change together, or rows and odometers no longer match.
 * The InterArea queries walk on a copy and leave the window alone.
 */
#include "Zevi/Area/vxCSectionManager.h"

#include "Zevi/Area/vxCAreaWalker.h"

#include <algorithm>

namespace vx {

namespace {

// How many areas a query walks at most; areas without length cannot hold it up for longer.
constexpr int WALK_MAX = 256;

// A section moved along its own direction by its length: the road continued straight where the
// course has no more rows.
CSection Shifted(CSection const& s, float length) {
    // Only positions and the start odometer move; directions, widths, height and curvature are
    // kept. A negative length shifts backwards.
    CSection out = s;
    geo::CVector2 const d = s.vDir * length;
    out.LineLeft.vPoint = s.LineLeft.vPoint + d;
    out.LineRight.vPoint = s.LineRight.vPoint + d;
    out.vOuter = s.vOuter + d;
    out.vOuterProj = s.vOuterProj + d;
    out.LineStart.vPoint = s.LineStart.vPoint + d;
    out.fStartOdo = s.fStartOdo + length;
    return out;
}

// The length of a section along its direction, measured on its outer line.
float SectionLength(CSection const& s) {
    return (s.vOuterProj - s.vOuter).Dot(s.vDir);
}

}  // namespace

void CSectionManager::Init(CAreaProcessorBase& proc) {
    pAreaProc = &proc;
}

float CSectionManager::SetFirst(SFirstPoint const& first) {
    // The area index has to be in place before GetFirstInfo, which may read it as the hint for its
    // search.
    AreaInfo.nIndex = first.nAreaCur;
    float const odo = pAreaProc->GetFirstInfo(&AreaInfo, first.pArea, first.fAZ);
    fSigmaAZMax = first.fSigmaAZMax;
    nSectCur = AreaInfo.pArea != nullptr ? AreaInfo.pArea->SearchSectionCur(odo) : 0;
    Set_Sections();
    return odo;
}

bool CSectionManager::GetRelRow(int r, SSectionData const** row, float* base) const {
    SAreaData const* area = AreaInfo.pArea;
    if (area == nullptr) {
        return false;
    }
    if (r < 0) {
        SAreaData const* prev = pAreaProc->GetAreaPrev(AreaInfo);
        // Row -1 is the previous area's row nSection - 1, so the rows on both sides of the border
        // follow on without a repeat.
        if (prev == nullptr || prev->nSection + r < 0) {
            return false;
        }
        *row = &prev->pSection[prev->nSection + r];
        *base = fSigmaAZMax - prev->fLength;
        return true;
    }
    if (r < area->nSection) {
        *row = &area->pSection[r];
        *base = fSigmaAZMax;
        return true;
    }
    SAreaData const* next = pAreaProc->GetAreaNext(AreaInfo);
    // In an area of 10 sections, row 12 is row 2 of the next area. Index nSection itself is let
    // through, so the next area's last section still has a row to end on.
    if (next == nullptr || r - area->nSection > next->nSection) {
        return false;
    }
    *row = &next->pSection[r - area->nSection];
    *base = fSigmaAZMax + area->fLength;
    return true;
}

void CSectionManager::Set_Sections() {
    bool have[4] = {};
    for (int k = 0; k < 4; ++k) {
        int const r = nSectCur - 1 + k;
        SSectionData const* row = nullptr;
        SSectionData const* next = nullptr;
        float base = 0.0f;
        float nextBase = 0.0f;
        // A section needs the rows at both its ends. With nSectCur 5 the window holds sections 4
        // to 7 and reads rows 4 to 8.
        if (GetRelRow(r, &row, &base) && GetRelRow(r + 1, &next, &nextBase)) {
            Sect[k].Set(*row, base, *next);
            have[k] = true;
        }
    }
    // Past either end of a course without further areas the road goes on straight.
    for (int k = 1; k < 4; ++k) {
        // The forward pass fills gaps after a known section, and the backward pass then fills
        // those before the first known one. If no section could be read, the window keeps its old
        // contents.
        if (!have[k] && have[k - 1]) {
            Sect[k] = Shifted(Sect[k - 1], SectionLength(Sect[k - 1]));
            have[k] = true;
        }
    }
    for (int k = 2; k >= 0; --k) {
        if (!have[k] && have[k + 1]) {
            Sect[k] = Shifted(Sect[k + 1], -SectionLength(Sect[k + 1]));
            have[k] = true;
        }
    }
}

void CSectionManager::Cover_PrevOrNext() {
    SAreaData const* area = AreaInfo.pArea;
    if (area == nullptr) {
        return;
    }
    if (nSectCur < 0) {
        SAreaData const* prev = pAreaProc->GetAreaPrev(AreaInfo);
        // The move is tried on a copy and taken over only if it reached the area the getter named.
        // Otherwise the section count and odometer base would be adjusted for an area the car is
        // not in.
        SAreaProcessorInfo moved = AreaInfo;
        if (prev != nullptr) {
            pAreaProc->MoveToPrev(moved);
        }
        if (prev == nullptr || moved.pArea != prev) {
            nSectCur = 0;  // nothing behind the course's start: the window stays at it
            return;
        }
        // Section -1 before an area of 10 becomes section 9 of it, and the base drops to that
        // area's start.
        nSectCur += prev->nSection;
        fSigmaAZMax -= prev->fLength;
        AreaInfo = moved;
    } else if (nSectCur >= area->nSection) {
        SAreaData const* next = pAreaProc->GetAreaNext(AreaInfo);
        SAreaProcessorInfo moved = AreaInfo;
        if (next != nullptr) {
            pAreaProc->MoveToNext(moved);
        }
        if (next == nullptr || moved.pArea != next) {
            nSectCur = area->nSection - 1;  // the course ends here
            return;
        }
        // Count and base change by the size of the area being left: section 11 of 10 becomes
        // section 1 of the next.
        nSectCur -= area->nSection;
        fSigmaAZMax += area->fLength;
        AreaInfo = moved;
    }
}

void CSectionManager::Drive(float courseOdo) {
    // Counts the sections that start at or before the odometer; 2 means the current section still
    // fits. With starts at 0, 100, 200 and 300, an odometer of 250 counts 3 and moves one section
    // on, while -10 counts 0 and moves two back.
    int i = 0;
    while (i < 4 && !(Sect[i].fStartOdo > courseOdo)) {
        ++i;
    }
    if (i == 2) {
        return;
    }
    nSectCur += i - 2;
    Cover_PrevOrNext();
    Set_Sections();
}

void CSectionManager::Drive(geo::CVector2 const& q) {
    int const before = nSectCur;
    if (Sect[0].Side(q) < 0.0f) {
        nSectCur -= 2;
    } else if (Sect[3].Side(q) >= 0.0f) {
        nSectCur += 2;
    } else {
        // Both tests run, because start lines can cross inside a bend: a point behind Sect[1] and
        // also past Sect[2] cancels out and the window stays.
        if (Sect[1].Side(q) < 0.0f) {
            nSectCur -= 1;
        }
        if (Sect[2].Side(q) >= 0.0f) {
            nSectCur += 1;
        }
    }
    if (nSectCur != before) {
        Cover_PrevOrNext();
        Set_Sections();
    }
}

int CSectionManager::GetPrevCur_OfNeighbor(float courseOdo) const {
    // The result is a window slot, not a row index. Slot 0 also stands for everything further
    // back, and slot 2 for everything further ahead.
    if (courseOdo < Sect[1].fStartOdo) {
        return 0;
    }
    return courseOdo >= Sect[2].fStartOdo ? 2 : 1;
}

int CSectionManager::GetPrevCur_OfNeighbor(geo::CVector2 const& q) const {
    if (Sect[1].Side(q) < 0.0f) {
        return 0;
    }
    return Sect[2].Side(q) >= 0.0f ? 2 : 1;
}

EJctState CSectionManager::GetJctState() const {
    SAreaData const* now = AreaInfo.pArea;
    if (now == nullptr) {
        return EJctState_Left;
    }
    // A null answer matches no second link and so reads as left, as does an area reached by both
    // links.
    SAreaData const* next = pAreaProc->ReferAreaNext(AreaInfo);
    // An area without a second next area has no right branch, decided or not.
    if (now->pNext2 != nullptr && next == now->pNext2 && next != now->pNext) {
        return EJctState_Right;
    }
    return EJctState_Left;
}

SSectInfo CSectionManager::GetSectInfo_InterArea(int k) const {
    CAreaWalker walk(*pAreaProc, AreaInfo);
    if (walk.Now() == nullptr) {
        return {};
    }
    // k counts from the current section: section 8 with k 5 in an area of 10 gives 13, which is
    // section 3 of the next area.
    int j = nSectCur + k;
    for (int steps = 0; j < 0 && steps < WALK_MAX; ++steps) {
        if (!walk.StepPrev()) {
            j = 0;
            break;
        }
        j += walk.Now()->nSection;
    }
    for (int steps = 0; j >= walk.Now()->nSection && steps < WALK_MAX; ++steps) {
        // Where the next area is not known the walk stops, and the index returned is nSection, one
        // past the area's last section.
        if (walk.Refer() == nullptr) {
            j = walk.Now()->nSection;
            break;
        }
        // The subtraction must come before the step, since Now() changes with it; going backwards,
        // the count added is that of the area just entered.
        j -= walk.Now()->nSection;
        if (!walk.StepNext()) {
            break;
        }
    }
    return {walk.Now(), j, 0.0f};
}

SPathInfo CSectionManager::GetPathInfo_InterArea(float courseOdo) const {
    CAreaWalker walk(*pAreaProc, AreaInfo);
    if (walk.Now() == nullptr) {
        return {};
    }
    // From here x is measured from the current area's start. Odometer 950 with a base of 1000
    // gives -50, which is 350 in a previous area of length 400.
    float x = courseOdo - fSigmaAZMax;
    for (int steps = 0; x < 0.0f && steps < WALK_MAX; ++steps) {
        if (!walk.StepPrev()) {
            x = 0.0f;
            break;
        }
        x += walk.Now()->fLength;
    }
    for (int steps = 0; x >= walk.Now()->fLength && steps < WALK_MAX; ++steps) {
        if (walk.Refer() == nullptr) {
            // With no known area ahead, the position is held at this area's far end.
            x = walk.Now()->fLength;
            break;
        }
        x -= walk.Now()->fLength;
        if (!walk.StepNext()) {
            break;
        }
    }
    return {walk.Now(), x};
}

SSectInfo CSectionManager::GetSectInfo_InterArea(float courseOdo) const {
    SPathInfo const path = GetPathInfo_InterArea(courseOdo);
    if (path.pArea == nullptr) {
        return {};
    }
    SAreaData const& area = *path.pArea;
    int const j = area.SearchSectionCur(path.fAZ);
    float const span = area.pSection[j + 1].fAZ - area.pSection[j].fAZ;
    // The share of the section already covered: 250 between rows at 200 and 300 gives 0.5. Rows at
    // the same odometer give 0 instead of a division by zero.
    float const rate = span > 0.0f ? (path.fAZ - area.pSection[j].fAZ) / span : 0.0f;
    return {path.pArea, j, rate};
}

}  // namespace vx
