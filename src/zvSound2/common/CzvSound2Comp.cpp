/*
 * Runs the compressor records once per tick in three passes over a state table that parallels them
 * by index. Main first decides which records compress, _gain then moves each gain and writes it to
 * the bus table, and last the idle records on a shared target bus take over the gain in force
 * there. The state carries over between calls, so the records must keep their order until Reset
 * clears it.
 */
#include "zvSound2/common/CzvSound2Comp.h"

#include "zvSound2/common/zvSound2Bus.h"
#include "zvSound2/common/zvSound2Common.h"

#include <cmath>

namespace {

// Records beyond the state table or a level array index outside the 64 buses are not used.
int32_t Clamp(int32_t count) { return count < CzvSound2Comp::kCompNum ? count : CzvSound2Comp::kCompNum; }

}  // namespace

CzvSound2Comp::CzvSound2Comp() {
    for (SCompParam& s : m_sCompParam) {
        _resetParam(s);
    }
}

// The values follow SCompParam's member order, so a member added or moved there must be matched
// here.
void CzvSound2Comp::_resetParam(SCompParam& s) {
    s = SCompParam{0.0f, zvSound2GetVolZeroDecibel(), 0, 0, 0, 0, -1};
}

int32_t CzvSound2Comp::Init(ZVS_SOUND2_CONFIG_COMP_PARAM const*, int32_t) { return ZVD_SOUND2_OK; }

int32_t CzvSound2Comp::Reset(ZVS_SOUND2_CONFIG_COMP_PARAM const* records, int32_t count) {
    for (SCompParam& s : m_sCompParam) {
        _resetParam(s);
    }
    for (int32_t k = 0; records && k < Clamp(count); ++k) {
        // With its state cleared a record no longer releases by itself, so its target bus is put
        // back to 0 dB here. Records with gain 0 are off and leave their bus alone.
        if (records[k].fGain != 0.0f) {
            _zvSound2BusSetCompDecibel(static_cast<uint32_t>(records[k].nCompBus), 0.0f);
        }
    }
    return ZVD_SOUND2_OK;
}

int32_t CzvSound2Comp::Main(uint32_t ms, float const* levels, ZVS_SOUND2_CONFIG_COMP_PARAM const* records,
                            int32_t count) {
    count = Clamp(count);
    if (count < 1 || levels == nullptr || records == nullptr) {
        return ZVD_SOUND2_OK;
    }
    float const zero = zvSound2GetVolZeroDecibel();
    for (int32_t k = 0; k < count; ++k) {
        ZVS_SOUND2_CONFIG_COMP_PARAM const& r = records[k];
        SCompParam& s = m_sCompParam[k];
        bool const knownInput = r.nInputBus >= 0 && r.nInputBus < 64;
        s.fInputDecibel = knownInput ? levels[r.nInputBus] : zero;
        // Kept before bComp is overwritten: _gain starts a release on the change from on to off.
        s.bLastComp = s.bComp;
        s.bComp = (r.fGain != 0.0f && knownInput && s.fInputDecibel >= r.fThresholdLevel) ? 1 : 0;
        if (s.bComp) {
            // An earlier record already compressing the same bus with a larger absolute gain keeps
            // this one off: with -12 dB at j and -6 dB at k, k is idle. Equal gains leave both on.
            for (int32_t j = 0; j < k; ++j) {
                if (records[j].nCompBus == r.nCompBus && m_sCompParam[j].bComp &&
                    std::fabs(records[j].fGain) > std::fabs(r.fGain)) {
                    s.bComp = 0;
                    break;
                }
            }
        }
        s.bUpdate = 0;
        s.nOtherNo = -1;
    }
    // A separate pass, because _gain looks at bComp of later records as well as earlier ones.
    for (int32_t k = 0; k < count; ++k) {
        _gain(k, ms, records, count);
    }
    for (int32_t k = 0; k < count; ++k) {
        if (m_sCompParam[k].bUpdate) {
            continue;
        }
        // A record that did not move its gain follows the one that did, so when it takes over the
        // bus its ramp starts from the current level without a jump.
        for (int32_t m = 0; m < count; ++m) {
            if (m != k && records[m].nCompBus == records[k].nCompBus && m_sCompParam[m].bUpdate) {
                m_sCompParam[k].fCurGain = m_sCompParam[m].fCurGain;
            }
        }
    }
    return ZVD_SOUND2_OK;
}

void CzvSound2Comp::_gain(int32_t k, uint32_t ms, ZVS_SOUND2_CONFIG_COMP_PARAM const* records, int32_t count) {
    ZVS_SOUND2_CONFIG_COMP_PARAM const& r = records[k];
    SCompParam& s = m_sCompParam[k];
    float c = s.fCurGain;
    float const g = r.fGain;
    float const elapsed = static_cast<float>(ms);
    if (s.bComp) {
        s.bUpdate = 1;
        s.bRelease = 0;
        if (c != g) {
            // dB per millisecond: a gain of -6 with a 0.1 s attack gives 0.06, so a 16 ms tick
            // moves 0.96 dB. Without an attack time one millisecond covers the whole gain.
            float const step = r.fAttackTime > 0.0f ? std::fabs(g) / (r.fAttackTime * 1000.0f) : std::fabs(g);
            c += (g < c ? -1.0f : 1.0f) * elapsed * step;
            // The cap holds only on g's side of zero: going from +5 to -3, the larger size of +5
            // must not count as arrived.
            bool const sameSign = (c < 0.0f && g < 0.0f) || (c > 0.0f && g > 0.0f);
            if (sameSign && std::fabs(c) >= std::fabs(g)) {
                c = g;
            }
        }
    } else {
        for (int32_t m = 0; m < count; ++m) {
            if (m != k && records[m].nCompBus == r.nCompBus && m_sCompParam[m].bComp) {
                s.nOtherNo = m;
                s.bRelease = 0;
                break;
            }
        }
        if (s.bLastComp || s.bRelease) {
            s.bUpdate = 1;
            float const rate = r.fReleaseTime > 0.0f ? std::fabs(g) / (r.fReleaseTime * 1000.0f) : 0.0f;
            float const moved = c + (c < 0.0f ? 1.0f : -1.0f) * elapsed * rate;
            // A product of zero or below means the step reached or crossed 0 dB, as from -0.2 to
            // 0.12, and the release ends at exactly 0.
            if (c * moved <= 0.0f) {
                c = 0.0f;
                s.bRelease = 0;
            } else {
                c = moved;
                s.bRelease = 1;
            }
        }
    }
    if (s.bUpdate) {
        s.fCurGain = c;
        _zvSound2BusSetCompDecibel(static_cast<uint32_t>(r.nCompBus), c);
    }
}

// Fills only the four running values; the fields that mirror the config record stay as the caller
// left them.
int32_t CzvSound2Comp::GetInfo(int32_t number, ZVS_SOUND2_COMP_INFO* info) const {
    if (number < 0 || number >= kCompNum || info == nullptr) {
        return ZVD_SOUND2_NG;
    }
    SCompParam const& s = m_sCompParam[number];
    info->bComp = s.bComp;
    info->bRelease = s.bRelease;
    info->fInputDecibel = s.fInputDecibel;
    info->fCurGain = s.fCurGain;
    return ZVD_SOUND2_OK;
}

bool CzvSound2Comp::IsInputBus(ZVS_SOUND2_CONFIG_COMP_PARAM const* records, int32_t count, int32_t bus) const {
    for (int32_t k = 0; records && k < count; ++k) {
        if (records[k].nInputBus == bus && records[k].fGain != 0.0f) {
            return true;
        }
    }
    return false;
}
