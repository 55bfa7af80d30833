/*
 * Two separate recorders append a car's speed to a text file as table rows grouped by course area.
 * FileOpen resets the remembered state and writes a start line, Sampling compares the car's area
 * and position with those of the previous call to decide whether a row is due, and FileClose
 * writes the end line. All state is static, so each class holds one recording at a time. Sampling
 * goes on updating its position and area while no file is open.
 */
#include "tovrik/Zevi/vxCSpeedSampler.h"

#include "Geo/geoCAngle.h"
#include "Zevi/Area/vxStage.h"
#include "Zevi/vxCSlit.h"

namespace vx {

namespace {

constexpr float KMH = 0.0036f;  // km/h per mm/s
constexpr char const* FINISH = "SampleFinish\tNONE_AREA\t//====================\n\n\n";

int Kmh(float speed) {
    return geo::TruncToInt32(speed * KMH);
}

// A stream that is already open is returned as it is and the new path is ignored, so a second
// FileOpen adds another start line to the same file.
std::FILE* Open(std::FILE* open, char const* path) {
    if (open != nullptr) return open;
    return path != nullptr ? std::fopen(path, "a") : nullptr;
}

// Clearing the caller's pointer stops Sampling from writing to a closed stream and lets the next
// FileOpen open a file again.
void Close(std::FILE** fp) {
    if (*fp == nullptr) return;
    std::fputs(FINISH, *fp);
    std::fclose(*fp);
    *fp = nullptr;
}

}  // namespace

std::FILE* CSpeedKeyer::fp = nullptr;
float CSpeedKeyer::fAZ_ = 0.0f;
float CSpeedKeyer::fAbsSpeed_ = 0.0f;
int32_t CSpeedKeyer::eAreaId_ = 0;
std::FILE* CSpeedSampler::fp = nullptr;
float CSpeedSampler::fAZ_ = 0.0f;
int32_t CSpeedSampler::eAreaId_ = 0;

void CSpeedKeyer::FileOpen(char const* path) {
    fp = Open(fp, path);
    fAZ_ = 0.0f;
    fAbsSpeed_ = 0.0f;
    eAreaId_ = 0;
    if (fp != nullptr) std::fputs("SampleStart\tNONE_AREA\n", fp);
}

// The limits are tested from the highest down. In km/h the step is 3 above 305, 6 above 275, 8
// above 240 and 5 at or below that.
float CSpeedKeyer::GetSpeedStep(float speed) {
    if (speed > 84722.22f) return 833.3333f;
    if (speed > 76388.89f) return 1666.6666f;
    if (speed > 66666.664f) return 2222.2222f;
    return 1388.8889f;
}

void CSpeedKeyer::Sampling(CSlit const& slit, float speed) {
    Sampling(slit.GetArea(), slit.GetAZ(), slit.fPX, speed);
}

void CSpeedKeyer::Sampling(SAreaData const* area, float az, float lateral, float speed) {
    int32_t const id = area != nullptr ? area->eId : 0;
    if (fp != nullptr) {
        if (id == eAreaId_) {
            // Only forward crossings count: from 39000 to 41000 mm the cell number goes from 1 to
            // 2, and the key is written at 40000. If the speed has changed too little at that
            // moment, this cell gets no key, because fAZ_ moves on below.
            bool const newCell = geo::TruncToInt32(az / CELL) > geo::TruncToInt32(fAZ_ / CELL);
            float const change = speed > fAbsSpeed_ ? speed - fAbsSpeed_ : fAbsSpeed_ - speed;
            if (newCell && change > GetSpeedStep(speed)) {
                std::fprintf(fp, "\t %ff // %d\t, %d\n",
                             static_cast<double>(static_cast<float>(geo::TruncToInt32(az / CELL)) * CELL), Kmh(speed),
                             geo::TruncToInt32(lateral));
                fAbsSpeed_ = speed;
            }
        } else if (eAreaId_ != 0) {
            SAreaData const* const old = Area_FromAreaId(static_cast<EAreaId>(eAreaId_));
            std::fprintf(fp, "SampleFinish\t%s\n\nSampleStart\t%s\n", old != nullptr ? old->sName : "",
                         area != nullptr ? area->sName : "");
            std::fprintf(fp, "\t %ff // %d\t, %d\n", 0.0, Kmh(speed), geo::TruncToInt32(lateral));
        }
    }
    fAZ_ = az;
    eAreaId_ = id;
}

void CSpeedKeyer::FileClose() {
    Close(&fp);
}

void CSpeedSampler::FileOpen(char const* path) {
    fp = Open(fp, path);
    fAZ_ = 0.0f;
    eAreaId_ = 0;
    if (fp != nullptr) std::fputs(" // SampleStart\tNONE_AREA\n", fp);
}

void CSpeedSampler::Sampling(CSlit const& slit, float speed) {
    Sampling(slit.GetArea(), slit.GetAZ(), speed);
}

void CSpeedSampler::Sampling(SAreaData const* area, float az, float speed) {
    int32_t const id = area != nullptr ? area->eId : 0;
    if (fp != nullptr) {
        if (id == eAreaId_) {
            float const key = area != nullptr ? area->GetSpeedCellKeyAZ(az) : 0.0f;
            // True only on the call that passes the key. With a key of 20000, going from 19000 to
            // 21000 writes a row; on the next call fAZ_ is 21000 and the same key is refused.
            if (!(fAZ_ > key) && az > key) {
                std::fprintf(fp, "\t %d // %f \n", Kmh(speed), static_cast<double>(key));
            }
        } else if (eAreaId_ != 0) {
            SAreaData const* const old = Area_FromAreaId(static_cast<EAreaId>(eAreaId_));
            char const* const oldName = old != nullptr ? old->sName : "";
            // The speed on entering the new area serves both as the last row of the old area and
            // as the row at 0.0 of the new one.
            std::fprintf(fp, "\t %d // vxMaxAZ_%s ,\n", Kmh(speed), oldName);
            std::fprintf(fp, "SampleFinish\t%s\n\nSampleStart\t%s\n", oldName, area != nullptr ? area->sName : "");
            std::fprintf(fp, "\t %d // %f \n", Kmh(speed), 0.0);
        }
    }
    fAZ_ = az;
    eAreaId_ = id;
}

void CSpeedSampler::FileClose() {
    Close(&fp);
}

}  // namespace vx
