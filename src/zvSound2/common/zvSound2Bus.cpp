/*
 * Keeps the table of mixing buses and works out what a voice sent into one of them ends up with.
 * Ordinary and FX buses share one table, and each entry may name a next bus, so a level is found
 * by walking the chain and adding up dB, pan and cents. _zvSoundBusInit fills the table from the
 * configuration and has to run before the other calls find a bus. The setters then change entries
 * at once or start ramps, which move only when _zvSoundBusMain is called. Nothing here locks, so
 * callers on several threads must order their calls themselves.
 */
#include "zvSound2/common/zvSound2Bus.h"

#include "zvSound2/common/zvSound2Error.h"

#include <algorithm>
#include <limits>

namespace {

// Ordinary buses come first and FX buses follow, so FX bus 1 is entry ZVD_SOUND_BUS_NUM + 1.
ZVS_SOUND_BUS_PARAM zvg_BusParam[ZVD_SOUND_BUS_ENTRY_NUM];
ZVS_SOUND_BUS_EFFECT zvg_BusEffect[ZVD_SOUND_BUS_EFFECT_NUM];
// Run-time limit on usable FX buses, separate from the configured number. _zvSoundBusInit reads it
// but doesn't reset it, so it outlasts a new configuration.
int32_t st_nFxBusNum = ZVD_SOUND_FX_BUS_NUM;

// Added to the bus level rather than replacing it. -90 dB is a factor of about 0.00003, very quiet
// but not zero.
constexpr float kMuteLevel = -90.0f;

// Gives null for a number outside the table or an entry that isn't configured. The argument is
// unsigned, so a negative number wraps to a large one and is refused as well.
ZVS_SOUND_BUS_PARAM* Entry(uint32_t bus) {
    if (bus >= static_cast<uint32_t>(ZVD_SOUND_BUS_ENTRY_NUM) || zvg_BusParam[bus].nState == ZVD_SOUND_BUS_STATE_NONE) {
        return nullptr;
    }
    return &zvg_BusParam[bus];
}

// The table bound is checked first, which keeps the signed cast in range. Going on through Entry
// also refuses FX buses that the configuration doesn't have.
ZVS_SOUND_BUS_PARAM* FxEntry(uint32_t fxBus) {
    if (fxBus >= static_cast<uint32_t>(ZVD_SOUND_FX_BUS_NUM) || static_cast<int32_t>(fxBus) >= st_nFxBusNum) {
        return nullptr;
    }
    return Entry(ZVD_SOUND_BUS_NUM + fxBus);
}

// A negative result ends the chain. At most one of the two data pointers is set, as
// _zvSoundBusInit clears the other.
int32_t NextOf(ZVS_SOUND_BUS_PARAM const& e) {
    if (e.pData) {
        return e.pData->nNextBusNo;
    }
    return e.pFxData ? e.pFxData->nNextBusNo : -1;
}

// Gains in dB add where factors would multiply: volume -6, a half-done mute of -45 and compression
// of -3 give -54.
float OwnLevel(ZVS_SOUND_BUS_PARAM const& e) { return e.fVolume + e.fMuteDecibel + e.fCompDecibel; }

// Clears the mute ramp and the compressor gain but not a volume fade; callers end that by setting
// nState to READY.
void ClearRamps(ZVS_SOUND_BUS_PARAM& e) {
    e.fCompDecibel = 0.0f;
    e.nMuteCnt = 0;
    e.fMuteDecibel = 0.0f;
    e.fMuteDeltaDecibel = 0.0f;
    e.bMuteReturn = 0;
    e.bMuteState = 0;
}

void ResetEntry(uint32_t bus) {
    ZVS_SOUND_BUS_PARAM& e = zvg_BusParam[bus];
    if (e.pData) {
        e.fVolume = e.pData->fVolDecibel;
        e.fPan = e.pData->fPan;
        e.nPitch = e.pData->nPitch;
    } else if (e.pFxData) {
        // An FX bus has no pan or pitch of its own.
        e.fVolume = e.pFxData->fVolDecibel;
        e.fPan = 0.0f;
        e.nPitch = 0;
    }
    // Also stops a running fade, since _zvSoundBusMain advances fades only in the FADE state.
    e.nState = ZVD_SOUND_BUS_STATE_READY;
    ClearRamps(e);
    e.isOutFxChange = 0;
    e.nEffectIndex = -1;
}

// Runs f on a configured entry, or returns the error without calling it, so the setters share one
// check.
template <typename F>
int32_t WithEntry(uint32_t bus, F f) {
    ZVS_SOUND_BUS_PARAM* const e = Entry(bus);
    if (e == nullptr) {
        return ZVD_SOUND2_ERROR_BUS_INVALID_ID;
    }
    f(*e);
    return ZVD_SOUND2_OK;
}

// A bus counts as mute when it or a bus further down its chain is mute. bMuteState is set only
// once a mute ramp has finished, so a bus still fading out isn't mute yet. The step limit ends the
// walk even if the chain loops.
bool WalkIsMute(uint32_t bus) {
    for (int step = 0; step < ZVD_SOUND_BUS_ENTRY_NUM; ++step) {
        ZVS_SOUND_BUS_PARAM const* const e = Entry(bus);
        if (e == nullptr) {
            return false;
        }
        if (e->bMuteState) {
            return true;
        }
        int32_t const next = NextOf(*e);
        if (next < 0) {
            return false;
        }
        bus = static_cast<uint32_t>(next);
    }
    return false;
}

}  // namespace

int32_t zvSound2BusSet(uint32_t bus, float dB, float pan, int32_t pitch) {
    return WithEntry(bus, [&](ZVS_SOUND_BUS_PARAM& e) {
        e.fVolume = dB;
        e.fPan = pan;
        e.nPitch = pitch;
    });
}
int32_t zvSound2BusSetVol(uint32_t bus, float dB) {
    return WithEntry(bus, [&](ZVS_SOUND_BUS_PARAM& e) { e.fVolume = dB; });
}
int32_t zvSound2BusSetPan(uint32_t bus, float degrees) {
    return WithEntry(bus, [&](ZVS_SOUND_BUS_PARAM& e) { e.fPan = degrees; });
}
int32_t zvSound2BusSetPitch(uint32_t bus, int32_t cents) {
    return WithEntry(bus, [&](ZVS_SOUND_BUS_PARAM& e) { e.nPitch = cents; });
}
// An unknown bus gives 0, which is also a valid level, so the result can't serve as a check that
// the bus exists.
float zvSound2BusGetVol(uint32_t bus) { return Entry(bus) ? Entry(bus)->fVolume : 0.0f; }
float zvSound2BusGetPan(uint32_t bus) { return Entry(bus) ? Entry(bus)->fPan : 0.0f; }
int32_t zvSound2BusGetPitch(uint32_t bus) { return Entry(bus) ? Entry(bus)->nPitch : 0; }

int32_t zvSound2BusFade(uint32_t bus, float dB, int32_t ms) {
    return WithEntry(bus, [&](ZVS_SOUND_BUS_PARAM& e) {
        if (ms <= 0) {
            e.fVolume = dB;
            return;
        }
        e.fFadeTargetVolume = dB;
        // Slope in dB per ms: from 0 to -20 in 1000 ms is -0.02, so a 16 ms tick moves the level
        // by -0.32.
        e.fFadeVolumeV = (dB - e.fVolume) / static_cast<float>(ms);
        e.nFadeTime = ms;
        e.nState = ZVD_SOUND_BUS_STATE_FADE;
    });
}

int32_t zvSound2FxBusFade(uint32_t fxBus, float dB, int32_t ms) {
    // zvSound2BusFade alone would accept an FX bus above the run-time limit, because Entry doesn't
    // look at that limit.
    if (FxEntry(fxBus) == nullptr) {
        return ZVD_SOUND2_ERROR_BUS_INVALID_FXBUS_ID;
    }
    return zvSound2BusFade(ZVD_SOUND_BUS_NUM + fxBus, dB, ms);
}

int32_t zvSound2BusMuteOn(uint32_t bus, int32_t ms) {
    return WithEntry(bus, [&](ZVS_SOUND_BUS_PARAM& e) {
        if (ms <= 0) {
            e.nMuteCnt = 0;
            e.fMuteDecibel = kMuteLevel;
            e.bMuteState = 1;
        } else {
            e.nMuteCnt = ms;
            e.bMuteState = 0;
            // From an unmuted bus, 450 ms gives -0.2 dB per ms, reaching -90 at the end. The
            // volume itself stays untouched, so unmuting needs no saved level.
            e.fMuteDeltaDecibel = kMuteLevel / static_cast<float>(ms);
        }
        // Cancels a pending unmute; otherwise the tick would end this ramp at 0 dB instead of at
        // the mute level.
        e.bMuteReturn = 0;
    });
}

int32_t zvSound2BusMuteOff(uint32_t bus, int32_t ms) {
    return WithEntry(bus, [&](ZVS_SOUND_BUS_PARAM& e) {
        if (ms <= 0) {
            e.nMuteCnt = 0;
            e.fMuteDecibel = 0.0f;
            e.bMuteReturn = 0;
        } else {
            e.nMuteCnt = ms;
            e.bMuteReturn = 1;
            // Starts from the present mute level, so an interrupted mute still takes the full time
            // to come back: from -45 over 450 ms is +0.1 dB per ms.
            e.fMuteDeltaDecibel = -e.fMuteDecibel / static_cast<float>(ms);
        }
        // Cleared at once, so the bus stops counting as mute while its level is still rising.
        e.bMuteState = 0;
    });
}

int32_t zvSound2FxBusMuteOn(uint32_t fxBus, int32_t ms) {
    if (FxEntry(fxBus) == nullptr) {
        return ZVD_SOUND2_ERROR_BUS_INVALID_ID;
    }
    return zvSound2BusMuteOn(ZVD_SOUND_BUS_NUM + fxBus, ms);
}

int32_t zvSound2FxBusMuteOff(uint32_t fxBus, int32_t ms) {
    if (FxEntry(fxBus) == nullptr) {
        return ZVD_SOUND2_ERROR_BUS_INVALID_ID;
    }
    return zvSound2BusMuteOff(ZVD_SOUND_BUS_NUM + fxBus, ms);
}

bool zvSound2BusIsMute(uint32_t bus) { return WalkIsMute(bus); }
bool zvSound2FxBusIsMute(uint32_t fxBus) { return FxEntry(fxBus) != nullptr && WalkIsMute(ZVD_SOUND_BUS_NUM + fxBus); }

// The three result getters each walk the whole chain again; a caller needing more than one value
// can call _zvSoundBusExec once. A broken chain gives 0.
float zvSound2BusGetResultVol(uint32_t bus) {
    ZVS_SOUND_BUS_RETURN r;
    return _zvSoundBusExec(bus, &r) == ZVD_SOUND2_OK ? r.fVolume : 0.0f;
}
float zvSound2BusGetResultPan(uint32_t bus) {
    ZVS_SOUND_BUS_RETURN r;
    return _zvSoundBusExec(bus, &r) == ZVD_SOUND2_OK ? r.fPan : 0.0f;
}
int32_t zvSound2BusGetResultPitch(uint32_t bus) {
    ZVS_SOUND_BUS_RETURN r;
    return _zvSoundBusExec(bus, &r) == ZVD_SOUND2_OK ? r.nPitch : 0;
}
float zvSound2FxBusGetResultVol(uint32_t fxBus) {
    if (fxBus >= static_cast<uint32_t>(ZVD_SOUND_FX_BUS_NUM)) {
        return 0.0f;
    }
    return zvSound2BusGetResultVol(ZVD_SOUND_BUS_NUM + fxBus);
}

int32_t zvSound2BusReset(uint32_t bus) {
    // 255 stands for all buses and resets each configured entry, FX buses included.
    if (bus == 255) {
        for (uint32_t i = 0; i < static_cast<uint32_t>(ZVD_SOUND_BUS_ENTRY_NUM); ++i) {
            if (Entry(i)) {
                ResetEntry(i);
            }
        }
        return ZVD_SOUND2_OK;
    }
    if (Entry(bus) == nullptr) {
        return ZVD_SOUND2_ERROR_BUS_INVALID_ID;
    }
    ResetEntry(bus);
    return ZVD_SOUND2_OK;
}

int32_t zvSound2FxBusSetFxType(uint32_t fxBus, int32_t type) {
    ZVS_SOUND_BUS_PARAM* const e = FxEntry(fxBus);
    if (e == nullptr) {
        return ZVD_SOUND2_ERROR_BUS_INVALID_FXBUS_ID;
    }
    // Negative types all mean no effect and are stored as -1. Other types must have a configured
    // preset, so a stored index can be looked up later.
    if (type < 0) {
        type = -1;
    } else if (type >= ZVD_SOUND_BUS_EFFECT_NUM || zvg_BusEffect[type].pData == nullptr) {
        return ZVD_SOUND2_ERROR_BUS_INVALID_FXTYPE;
    }
    e->nEffectIndex = type;
    e->isOutFxChange = 1;
    return ZVD_SOUND2_OK;
}

int32_t zvSound2BusSetFx(uint32_t fxBus, uint32_t value) {
    // Only the low 16 bits count, and they are read as signed: 0x00010002 selects type 2, while
    // 0xFFFF becomes -1 and removes the effect.
    return zvSound2FxBusSetFxType(fxBus, static_cast<int16_t>(value & 0xFFFFu));
}

int32_t zvSound2BusSetFxVol(uint32_t fxBus, float dB) {
    ZVS_SOUND_BUS_PARAM* const e = FxEntry(fxBus);
    if (e == nullptr) {
        return ZVD_SOUND2_ERROR_BUS_INVALID_FXBUS_ID;
    }
    e->fVolume = dB;
    return ZVD_SOUND2_OK;
}

float zvSound2BusGetFxVol(uint32_t fxBus) { return FxEntry(fxBus) ? FxEntry(fxBus)->fVolume : 0.0f; }

int32_t zvSound2BusSetFxBusNum(int32_t count) {
    if (count < 0 || count > 3) {
        return ZVD_SOUND2_ERROR_BUS_INVALID_FXBUS_NUM;
    }
    // Changes only which FX buses FxEntry lets through; the entries keep their levels and effects.
    st_nFxBusNum = count;
    return ZVD_SOUND2_OK;
}

int32_t zvSound2BusGetFxBusNum() { return st_nFxBusNum; }

// Entries keep pointers into the configuration's arrays, so config must outlive their use. Passing
// null makes the counts 0, which marks the buses as unconfigured and drops the pointers.
int32_t _zvSoundBusInit(CzvSound2Config const* config) {
    int32_t const busNum = config ? config->GetBusNum() : 0;
    int32_t const fxBusNum = config ? config->GetFxBusNum() : 0;
    int32_t const typeNum = config ? config->GetFxTypeNum() : 0;
    for (int32_t i = 0; i < ZVD_SOUND_BUS_NUM; ++i) {
        ZVS_SOUND_BUS_PARAM& e = zvg_BusParam[i];
        e.pFxData = nullptr;
        if (i < busNum) {
            e.pData = &config->GetBusParam()[i];
            e.nState = ZVD_SOUND_BUS_STATE_READY;
            e.fVolume = e.pData->fVolDecibel;
            e.fPan = e.pData->fPan;
            e.nPitch = e.pData->nPitch;
            ClearRamps(e);
            e.nEffectIndex = -1;
        } else {
            e.pData = nullptr;
            e.nState = ZVD_SOUND_BUS_STATE_NONE;
        }
    }
    for (int32_t f = 0; f < ZVD_SOUND_FX_BUS_NUM; ++f) {
        ZVS_SOUND_BUS_PARAM& e = zvg_BusParam[ZVD_SOUND_BUS_NUM + f];
        e.pData = nullptr;
        if (f < fxBusNum) {
            e.pFxData = &config->GetFxBusParam()[f];
            e.nState = ZVD_SOUND_BUS_STATE_READY;
            if (f < st_nFxBusNum) {
                e.fVolume = e.pFxData->fVolDecibel;
                e.fPan = 0.0f;
                e.nPitch = 0;
                ClearRamps(e);
                if (e.pFxData->nFxType != e.nEffectIndex) {
                    e.nEffectIndex = e.pFxData->nFxType;
                }
            }
        } else {
            e.pFxData = nullptr;
            e.nState = ZVD_SOUND_BUS_STATE_NONE;
        }
    }
    for (ZVS_SOUND_BUS_PARAM& e : zvg_BusParam) {
        // Makes the first poll of a usable FX bus report a change, so its effect is picked up even
        // if the type is the same as before.
        e.isOutFxChange = 1;
    }
    for (int32_t t = 0; t < ZVD_SOUND_BUS_EFFECT_NUM; ++t) {
        bool const used = t < typeNum;
        zvg_BusEffect[t].pData = used ? &config->GetFxTypeParam()[t] : nullptr;
        zvg_BusEffect[t].isUpdate = used ? 1 : 0;
    }
    return ZVD_SOUND2_OK;
}

// The tables are static and own no memory, so there is nothing to free; entries stay as they are
// until the next _zvSoundBusInit.
int32_t _zvSoundBusQuit() { return ZVD_SOUND2_OK; }

// Advances the volume fade and the mute ramp of each entry. They use separate counters, so both
// can run on the same bus at once.
int32_t _zvSoundBusMain(uint32_t ms) {
    int32_t const step = static_cast<int32_t>(ms);
    for (ZVS_SOUND_BUS_PARAM& e : zvg_BusParam) {
        if (e.nState == ZVD_SOUND_BUS_STATE_FADE) {
            e.nFadeTime -= step;
            // The last step sets the target exactly, so rounding doesn't add up. A 1000 ms fade
            // with 16 ms ticks has 8 ms left after 62 ticks, and the 63rd lands on the target.
            if (e.nFadeTime < 1) {
                e.nState = ZVD_SOUND_BUS_STATE_READY;
                e.fVolume = e.fFadeTargetVolume;
            } else {
                e.fVolume += static_cast<float>(ms) * e.fFadeVolumeV;
            }
        }
        if (e.nMuteCnt > 0) {
            e.nMuteCnt -= step;
            if (e.nMuteCnt >= 1) {
                // The ramp goes on; the branches below handle its end, where bMuteReturn tells an
                // unmute, ending at 0 dB, from a mute, ending at the mute level.
                e.fMuteDecibel += static_cast<float>(ms) * e.fMuteDeltaDecibel;
            } else if (e.bMuteReturn) {
                e.bMuteReturn = 0;
                e.fMuteDecibel = 0.0f;
            } else {
                e.bMuteState = 1;
                e.fMuteDecibel = kMuteLevel;
            }
        }
    }
    return ZVD_SOUND2_OK;
}

// Sums the chain from bus to its end: -3 dB feeding a bus at -6 dB gives -9. Volume, pan and pitch
// are written only on success, so check the return value before reading them.
int32_t _zvSoundBusExec(uint32_t bus, ZVS_SOUND_BUS_RETURN* result) {
    result->nNumEffect = 0;
    float volume = 0.0f;
    float pan = 0.0f;
    // Loaded or set pitches are any int: a chain's sum may pass the range of int, so it is summed
    // wide and held at the range's ends.
    int64_t pitch = 0;
    // The configuration refuses looping chains; the step limit keeps a walk finite regardless.
    for (int step = 0; step < ZVD_SOUND_BUS_ENTRY_NUM; ++step) {
        ZVS_SOUND_BUS_PARAM const* const e = Entry(bus);
        if (e == nullptr) {
            break;
        }
        // Effects are listed in chain order, each with the bus it sits on. When the 32 places are
        // full, further effects are left out, but their buses still add to the levels.
        if (e->nEffectIndex >= 0 && result->nNumEffect < 32) {
            result->nEffectId[result->nNumEffect] = e->nEffectIndex;
            result->nEffectBus[result->nNumEffect] = static_cast<int32_t>(bus);
            ++result->nNumEffect;
        }
        volume += OwnLevel(*e);
        pan += e->fPan;
        pitch += e->nPitch;
        int32_t const next = NextOf(*e);
        // The one way to succeed is to reach a bus with no next one; an unconfigured bus on the
        // way or a used-up step limit ends in the error below.
        if (next < 0) {
            result->fVolume = volume;
            result->fPan = pan;
            result->nPitch = static_cast<int32_t>(std::clamp<int64_t>(pitch, std::numeric_limits<int32_t>::min(),
                                                                       std::numeric_limits<int32_t>::max()));
            return ZVD_SOUND2_OK;
        }
        bus = static_cast<uint32_t>(next);
    }
    return ZVD_SOUND2_ERROR_BUS_INVALID_ID;
}

bool _zvSoundBusIsOutFxChange(uint32_t fxBus) {
    ZVS_SOUND_BUS_PARAM* const e = FxEntry(fxBus);
    if (e == nullptr) {
        return false;
    }
    bool const changed = e->isOutFxChange != 0;
    // Reading the flag clears it, so a change is reported once. A second poller would miss it.
    e->isOutFxChange = 0;
    return changed;
}

int32_t _zvSoundBusGetEffectPreset(int32_t type) {
    if (type < 0 || type >= ZVD_SOUND_BUS_EFFECT_NUM || zvg_BusEffect[type].pData == nullptr) {
        return -1;
    }
    return zvg_BusEffect[type].pData->nFxPreset;
}

int32_t _zvSoundBusGetNextBusNo(uint32_t bus) {
    ZVS_SOUND_BUS_PARAM const* const e = Entry(bus);
    // For a configured bus a negative value means the chain ends there; an unknown bus gives the
    // error code instead.
    return e ? NextOf(*e) : ZVD_SOUND2_ERROR_BUS_INVALID_ID;
}

// Includes the compressor gain now in force, so a caller working out a new gain has to allow for
// the one it set before.
float _zvSound2BusGetVolForComp(uint32_t bus) { return Entry(bus) ? OwnLevel(*Entry(bus)) : 0.0f; }

int32_t _zvSound2BusSetCompDecibel(uint32_t bus, float dB) {
    // Replaces the gain rather than adding to it: setting -3 twice leaves -3.
    return WithEntry(bus, [&](ZVS_SOUND_BUS_PARAM& e) { e.fCompDecibel = dB; });
}

float _zvSound2BusGetCompDecibel(uint32_t bus) { return Entry(bus) ? Entry(bus)->fCompDecibel : 0.0f; }

ZVS_SOUND_BUS_PARAM const* _zvSoundBusGetParam(uint32_t bus) {
    // Checks only the table bound, unlike Entry, so the result may be an unconfigured entry with
    // null data pointers; look at nState first.
    return bus < static_cast<uint32_t>(ZVD_SOUND_BUS_ENTRY_NUM) ? &zvg_BusParam[bus] : nullptr;
}
