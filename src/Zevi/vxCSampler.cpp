/*
 * Records a car's run at a fixed spacing in time, keeps it as a trail file and answers lookups by
 * trail time. A recording goes through SamplingConfig, SamplingStart, one Sampling call per race
 * step and SamplingFinish, which settles the run time and the area list that SaveTo then writes.
 * Load replaces samples, areas and timing with those of a file. The timed lookups turn seconds
 * into a sample index and a fraction through CurRateFromSec, whose clamping keeps the neighbours
 * they read inside pSampleAry.
 */
#include "Zevi/vxCSampler.h"

#include "Geo/geoCAngle.h"
#include "Zevi/Area/vxSAreaData.h"
#include "Zevi/vxTrailFile.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace vx {

namespace {

// Larger than any trail a race can record (270 s at 200 steps per second is 864 kB).
constexpr long MAX_TRAIL_FILE_BYTES = 64L << 20;

// Closes the stream on early returns. SaveTo releases the pointer before its own fclose, because
// it needs that call's result and a second close must not follow.
struct SFileCloser {
    void operator()(FILE* file) const {
        if (file != nullptr) {
            std::fclose(file);
        }
    }
};
using FilePtr = std::unique_ptr<FILE, SFileCloser>;

// The pending record starts every interval without hit values and without a partner.
SSampleInfo091028 FreshPending() {
    SSampleInfo091028 pending;
    pending.Id = SSampleInfo091028::NO_HIT_ID;
    return pending;
}

}  // namespace

CSampler::CSampler() : PendingInfo(FreshPending()) {}

// Sets the sample spacing and allocates for maxSec seconds, dropping samples already held. At 60
// fps and 3 steps per sample the spacing is 0.05 s, so 10 s give 200 slots and a capacity of 201:
// the extra entry holds the sample at time zero.
void CSampler::SamplingConfig(float maxSec, float fps, int framesPerSample, float startOffset) {
    // A step count below 1 would make every step a division by zero in Sampling.
    nSampleFrame = framesPerSample < 1 ? 1 : framesPerSample;
    // Written as a negation so that a NaN rate also falls back to the default.
    if (!(fps > 1.0f)) {
        fps = 55.0f;
    }
    fFps = fps;
    fSampleSec = static_cast<float>(nSampleFrame) / fFps;
    float const slots = maxSec / fSampleSec;
    // A zero, negative or NaN length leaves room for one sample; the upper limit keeps the cast to
    // int32_t in range.
    int32_t capacity = 1;
    if (slots >= 1.0f) {
        capacity = slots < 1.0e7f ? static_cast<int32_t>(slots) + 1 : 10000001;
    }
    // A second configuration replaces the earlier array rather than leaking it.
    pSampleAry.assign(static_cast<std::size_t>(capacity), SSampleInfo091028());
    nSampleMax = capacity;
    nSampleNum = 0;
    fStartOfs = startOffset;
}

void CSampler::SamplingStart(EStage stage, float goalOdo, int branchSeed) {
    eStage = stage;
    nBranchSeed = static_cast<uint32_t>(branchSeed);
    // A repeated call during a recording updates only stage and seed, so the samples taken so far
    // survive.
    if (bSampling) {
        return;
    }
    bSampling = true;
    PendingInfo = FreshPending();
    nFrameCnt = 0;
    nSampleNum = 0;
    pAreaPtAry.clear();
    nAreaNum = 0;
    fRunTime = 0.0f;
    fGoalOdo = goalOdo;
    bGoalPassed = false;
}

// Takes one race step. Every step accepted here merges its hits into PendingInfo, but with three
// steps per sample only steps 0, 3, 6 and so on are stored, so an impact between two samples still
// shows in the next one. Returns false once the array is full; from then on a goal crossing goes
// unnoticed.
bool CSampler::Sampling(SSampleInfo091028 const& s) {
    if (nSampleNum >= nSampleMax) {
        return false;
    }
    // The stored partner is the car of the strongest car hit of the interval, so that the
    // shaping can tell hits with race cars from others.
    if (s.Hit > PendingInfo.Hit) {
        PendingInfo.Id = s.Id;
    }
    // Has to follow the comparison above, which needs the pending hit as it was before this step.
    PendingInfo.HitInfoMerge(s);
    if (nFrameCnt % nSampleFrame != 0) {
        ++nFrameCnt;
        return true;
    }
    SSampleInfo091028& stored = pSampleAry[static_cast<std::size_t>(nSampleNum)];
    stored = s;
    stored.HitInfoOverWrite(PendingInfo);
    // Adds the mean time rate of the two neighbouring samples, at least 0.3, times the spacing:
    // rates 1.0 and 1.2 at 0.05 s add 0.055 s. The goal flag is set only afterwards, so the
    // interval that crosses the goal still counts in full.
    if (!bGoalPassed && nSampleNum > 0) {
        float const rate = 0.5f * (stored.Boost + pSampleAry[static_cast<std::size_t>(nSampleNum) - 1].Boost);
        fRunTime += fSampleSec * (rate > 0.3f ? rate : 0.3f);
    }
    if (stored.Odo > fGoalOdo) {
        bGoalPassed = true;
    }
    PendingInfo = FreshPending();
    ++nSampleNum;
    ++nFrameCnt;
    return true;
}

// Builds the area list and replaces the accumulated time with NEVER if the goal was not passed.
// Without a running recording it changes nothing.
void CSampler::SamplingFinish() {
    if (!bSampling) {
        return;
    }
    pAreaPtAry.clear();
    nAreaNum = 0;
    if (nSampleNum > 0) {
        SetAreaPtAry();
    }
    if (!bGoalPassed) {
        fRunTime = NEVER;
    }
    bSampling = false;
}

void CSampler::SetAreaPtAry() {
    pAreaPtAry.clear();
    nAreaNum = 0;
    if (nSampleNum <= 0) {
        return;
    }
    // Backing into an area already left and coming forward again adds nothing: only a depth
    // beyond every earlier one appends its area.
    int depth = 0;
    int deepest = 0;
    pAreaPtAry.push_back(Area_FromAreaId(static_cast<EAreaId>(pSampleAry[0].nAreaId)));
    for (int32_t k = 1; k < nSampleNum; ++k) {
        SSampleInfo091028 const& prev = pSampleAry[static_cast<std::size_t>(k) - 1];
        SSampleInfo091028 const& cur = pSampleAry[static_cast<std::size_t>(k)];
        if (cur.nAreaId == prev.nAreaId) {
            continue;
        }
        // The odometer tells the direction of an area change. The sequence A, B, A, B, C gives
        // depths 0, 1, 0, 1, 2 and lists A, B, C once each.
        depth += cur.Odo > prev.Odo ? 1 : -1;
        if (depth > deepest) {
            deepest = depth;
            pAreaPtAry.push_back(Area_FromAreaId(static_cast<EAreaId>(cur.nAreaId)));
        }
    }
    // Depth moves by one at a time, so each append raised deepest by exactly one. The null entry
    // added behind the areas marks the end and is not counted.
    nAreaNum = deepest + 1;
    pAreaPtAry.push_back(nullptr);
}

void CSampler::SetFileName(char const* path) {
    pFileName = path != nullptr ? path : "";
}

bool CSampler::Save() {
    return SaveTo("Save");
}

bool CSampler::Save091203() {
    return SaveTo("Save091203");
}

// Encodes the trail, proves that it decodes again and only then touches the disk. The step name
// serves the error text alone.
bool CSampler::SaveTo(char const* step) {
    std::string const where = pFileName + ": " + step + ": ";
    if (nSampleNum <= 0) {
        m_lastError = where + "no samples to save";
        return false;
    }
    STrailContent content;
    for (int32_t i = 0; i < nAreaNum; ++i) {
        SAreaData const* const area = pAreaPtAry[static_cast<std::size_t>(i)];
        content.areaIds.push_back(area != nullptr ? area->eId : EAreaId_NONE);
    }
    content.eStage = eStage;
    content.nBranchSeed = nBranchSeed;
    content.fRunTime = fRunTime;
    content.fStartOfs = fStartOfs;
    content.fSampleSec = fSampleSec;
    content.samples.assign(pSampleAry.begin(), pSampleAry.begin() + nSampleNum);
    std::vector<uint8_t> const image = EncodeTrailFile(content);

    // Nothing is written that the loader would refuse.
    STrailContent check;
    std::string reason;
    if (!DecodeTrailFile(image.data(), image.size(), &check, &reason)) {
        m_lastError = where + "the trail would not load back: " + reason;
        return false;
    }

    // Written beside the target and renamed over it: the path holds the old trail or the whole
    // new one, never a part.
    std::string const temporary = pFileName + ".tmp";
    FilePtr file(std::fopen(temporary.c_str(), "wb"));
    if (!file) {
        m_lastError = where + "cannot create " + temporary;
        return false;
    }
    bool ok = std::fwrite(image.data(), 1, image.size(), file.get()) == image.size();
    // The order matters: fflush hands the stream's buffer to the system, fsync pushes it to the
    // disk, and only then may the rename make it visible. With ok as the right operand, each call
    // runs even after an earlier failure.
    ok = std::fflush(file.get()) == 0 && ok;
    ok = ::fsync(::fileno(file.get())) == 0 && ok;
    ok = std::fclose(file.release()) == 0 && ok;
    if (!ok || std::rename(temporary.c_str(), pFileName.c_str()) != 0) {
        std::remove(temporary.c_str());
        m_lastError = where + "writing the trail failed";
        return false;
    }
    nVersion = TRAIL_VERSION;
    m_lastError.clear();
    return true;
}

// Reads the whole file before changing the trail. A file that cannot be opened leaves the trail in
// memory as it was; a failed read or decode empties it.
bool CSampler::Load() {
    std::string const where = pFileName + ": Load: ";
    FilePtr file(std::fopen(pFileName.c_str(), "rb"));
    if (!file) {
        m_lastError = where + "cannot open the file";
        return false;
    }
    std::vector<uint8_t> image;
    bool readOk = std::fseek(file.get(), 0, SEEK_END) == 0;
    long const size = readOk ? std::ftell(file.get()) : -1L;
    readOk = readOk && size >= 0 && size <= MAX_TRAIL_FILE_BYTES && std::fseek(file.get(), 0, SEEK_SET) == 0;
    if (readOk) {
        image.resize(static_cast<std::size_t>(size));
        readOk = std::fread(image.data(), 1, image.size(), file.get()) == image.size();
    }
    file.reset();
    STrailContent content;
    // Stands as the message when reading fails, since the decoder is then not called.
    std::string reason = "the file cannot be read or is larger than any trail";
    if (!readOk || !DecodeTrailFile(image.data(), image.size(), &content, &reason)) {
        Empty();
        m_lastError = where + reason;
        return false;
    }
    nVersion = content.nVersion;
    pAreaPtAry.clear();
    for (int32_t const id : content.areaIds) {
        pAreaPtAry.push_back(Area_FromAreaId(static_cast<EAreaId>(id)));
    }
    pAreaPtAry.push_back(nullptr);
    nAreaNum = static_cast<int32_t>(content.areaIds.size());
    eStage = static_cast<EStage>(content.eStage);
    nBranchSeed = content.nBranchSeed;
    fRunTime = content.fRunTime;
    fStartOfs = content.fStartOfs;
    fSampleSec = content.fSampleSec;
    pSampleAry = std::move(content.samples);
    // Counted after the move, when the samples belong to pSampleAry; a loaded trail has no spare
    // capacity.
    nSampleNum = static_cast<int32_t>(pSampleAry.size());
    nSampleMax = nSampleNum;
    m_lastError.clear();
    return true;
}

void CSampler::Empty() {
    pSampleAry.clear();
    nSampleMax = 0;
    nSampleNum = 0;
    pAreaPtAry.clear();
    nAreaNum = 0;
}

void CSampler::CurRateFromSec(int* index, float* fraction, float t) const {
    float const r = (t > 0.0f ? t : 0.0f) / fSampleSec;
    int i = 0;
    float f = 0.0f;
    if (!(r < static_cast<float>(nSampleNum))) {
        i = nSampleNum;  // beyond the last sample: clamped below
    } else {
        i = static_cast<int>(r);
        f = r - static_cast<float>(i);
    }
    // Times within the first interval resolve to sample 1, because slopes need a predecessor.
    if (i <= 0) {
        i = 1;
        f = 0.0f;
    }
    if (i > nSampleNum - 2) {
        i = nSampleNum - 2;
        f = 1.0f;
    }
    *index = i;
    *fraction = f;
}

float CSampler::SecFromCurRate(int index, float fraction) const {
    return (static_cast<float>(index) + fraction) * fSampleSec;
}

SSampleInfo091028 CSampler::GetSample(float t) const {
    if (nSampleNum < 2) {
        // Trails this short are refused on loading; a recording this short has one pose at most.
        return nSampleNum == 1 ? pSampleAry[0] : SSampleInfo091028();
    }
    int i = 0;
    float f = 0.0f;
    CurRateFromSec(&i, &f, t);
    return pSampleAry[static_cast<std::size_t>(i)].Bridge(pSampleAry[static_cast<std::size_t>(i) + 1], f);
}

// Course speed in mm/s, blended between the slopes before and after the sample so that it does not
// jump there. Steps of 100 mm and 200 mm at fraction 0.5 and 0.05 s spacing give 3000 mm/s.
float CSampler::GetdOdo(float t) const {
    if (nSampleNum < 3) {
        return nSampleNum == 2 ? (pSampleAry[1].Odo - pSampleAry[0].Odo) / fSampleSec : 0.0f;
    }
    int i = 0;
    float f = 0.0f;
    CurRateFromSec(&i, &f, t);
    std::size_t const k = static_cast<std::size_t>(i);
    float const d0 = pSampleAry[k].Odo - pSampleAry[k - 1].Odo;
    float const d1 = pSampleAry[k + 1].Odo - pSampleAry[k].Odo;
    return (d0 + (d1 - d0) * f) / fSampleSec;
}

float CSampler::GetdPX(float t) const {
    if (nSampleNum < 3) {
        return nSampleNum == 2 ? (pSampleAry[1].fPX - pSampleAry[0].fPX) / fSampleSec : 0.0f;
    }
    int i = 0;
    float f = 0.0f;
    CurRateFromSec(&i, &f, t);
    std::size_t const k = static_cast<std::size_t>(i);
    float const d0 = pSampleAry[k].fPX - pSampleAry[k - 1].fPX;
    float const d1 = pSampleAry[k + 1].fPX - pSampleAry[k].fPX;
    return (d0 + (d1 - d0) * f) / fSampleSec;
}

// Removes the count-down from the run time. For an unfinished run the subtraction is lost in float
// precision and the result stays NEVER.
float CSampler::GetLapTime() const {
    return fRunTime > fStartOfs ? fRunTime - fStartOfs : 0.0f;
}

float CSampler::GetMaxSpeed() const {
    float fastest = 0.0f;
    for (int32_t i = 0; i < nSampleNum; ++i) {
        float const speed = pSampleAry[static_cast<std::size_t>(i)].Speed;
        fastest = speed > fastest ? speed : fastest;
    }
    return fastest;
}

float CSampler::GetLastOdo() const {
    return nSampleNum > 0 ? pSampleAry[static_cast<std::size_t>(nSampleNum) - 1].Odo : 0.0f;
}

bool CSampler::StageIsValid(EStage stage) const {
    return stage == eStage;
}

// Sums the lengths of the areas passed over: behind areas of 1000 mm and 2000 mm the third starts
// at 3000. If an id is listed twice, the first entry wins.
SAreaData const* CSampler::FindArea(int32_t areaId, float* start) const {
    *start = 0.0f;
    float base = 0.0f;
    for (int i = 0; i < nAreaNum && static_cast<std::size_t>(i) < pAreaPtAry.size(); ++i) {
        SAreaData const* const listed = pAreaPtAry[static_cast<std::size_t>(i)];
        if (listed != nullptr && listed->eId == areaId) {
            *start = base;
            return listed;
        }
        base += listed != nullptr ? listed->fLength : 0.0f;
    }
    return pAreaPtAry.empty() ? nullptr : pAreaPtAry[0];
}

// Copies field by field, so a new member has to be added here by hand. PendingInfo and the last
// error stay this object's own; the area pointers end up shared by both trails.
void CSampler::Copy(CSampler const& other) {
    pFileName = other.pFileName;
    nVersion = other.nVersion;
    pSampleAry = other.pSampleAry;
    nSampleMax = other.nSampleMax;
    nSampleNum = other.nSampleNum;
    pAreaPtAry = other.pAreaPtAry;
    nAreaNum = other.nAreaNum;
    eStage = other.eStage;
    nBranchSeed = other.nBranchSeed;
    fRunTime = other.fRunTime;
    nSampleFrame = other.nSampleFrame;
    fFps = other.fFps;
    fSampleSec = other.fSampleSec;
    nFrameCnt = other.nFrameCnt;
    bSampling = other.bSampling;
    fGoalOdo = other.fGoalOdo;
    bGoalPassed = other.bGoalPassed;
    fStartOfs = other.fStartOfs;
}

void CSampler::PrintSample() const {
    // The engine's debug output prints nothing.
}

void CSampler::PrintArea() const {
    // The engine's debug output prints nothing.
}

}  // namespace vx
