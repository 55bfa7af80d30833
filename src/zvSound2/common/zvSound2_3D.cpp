/*
 * Connects the flat 3-D sound calls to two objects: a calculator created by Init on the heap, and
 * a static surround object that exists from program start. Configuration calls change the
 * calculator's ranges and tables, and the parameter queries read results from it. A point key-on
 * or update packs position, velocity and cone angle into an emitter and hands that to a shared
 * base function. The line forms first ask the calculator for the nearest point of a segment and
 * then go the same way as the point forms. Calculator calls before Init answer an error code, or 0
 * where the result is a float.
 */
#include "zvSound2/common/zvSound2_3D.h"

#include "zvSound2/common/CzvSound2_3D.h"
#include "zvSound2/common/zvSound2.h"
#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2New.h"

namespace {

// Owned here: made by zvSound2_3DInit, deleted and set back to null by zvSound2_3DQuit. Null
// doubles as the mark for not initialised.
CzvSound2_3D* st_pZv3D = nullptr;
// Not tied to Init or Quit. The speaker-angle and surround-volume calls work without a calculator,
// and angles set through them outlive a Quit.
CzvSound2_3DSurround st_zvSurround;

// The emitter of a point key-on or update, after the argument checks every one of them makes.
int32_t MakeEmitter(zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone, ZVS_SOUND2_3D_EMITTER* out) {
    // The order of the tests decides which error a caller sees: position, then velocity, then
    // listener. With all three null the position error is returned. On failure out is left as it
    // was.
    if (pos == nullptr) {
        return ZVD_SOUND2_ERROR_3D_POSITION_NULL;
    }
    if (vel == nullptr) {
        return ZVD_SOUND2_ERROR_3D_VELOCITY_NULL;
    }
    if (lis == nullptr) {
        return ZVD_SOUND2_ERROR_3D_LISTENER_NULL;
    }
    *out = ZVS_SOUND2_3D_EMITTER{*pos, *vel, cone};
    return ZVD_SOUND2_OK;
}

using Base = int32_t (*)(int32_t, int32_t, int32_t, float, float, int32_t, float, float, float, zvLis, zvEmi,
                         uint32_t*);

// Shared body of the key-ons that take separate values. base selects the ID or the handle variant,
// and the checks run before it, so a null argument starts no sound and leaves id unwritten.
int32_t KeyOnAt(Base base, int32_t bank, int32_t tone, int32_t group, float vol, int32_t pitch, float fx, float lp,
                float hp, zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone, uint32_t* id) {
    ZVS_SOUND2_3D_EMITTER emitter{};
    int32_t const made = MakeEmitter(lis, pos, vel, cone, &emitter);
    if (made != ZVD_SOUND2_OK) {
        return made;
    }
    // The emitter lives on this stack frame, so the pointer is good only for the duration of the
    // call.
    return base(bank, tone, group, vol, 0.0f, pitch, fx, lp, hp, lis, &emitter, id);
}

// The same path as KeyOnAt with group, volume, pitch, effect level and filters taken from a
// parameter block.
int32_t KeyOnParamAt(Base base, int32_t bank, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* p, zvLis lis,
                     zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone, uint32_t* id) {
    ZVS_SOUND2_3D_EMITTER emitter{};
    int32_t const made = MakeEmitter(lis, pos, vel, cone, &emitter);
    if (made != ZVD_SOUND2_OK) {
        return made;
    }
    // Tested after the emitter, so a null position together with a null block reports the position
    // error rather than NG.
    if (p == nullptr) {
        return ZVD_SOUND2_NG;
    }
    // The arguments follow the order of Base, not that of the block. Many are neighbouring floats,
    // so a mix-up here would compile without complaint.
    return base(bank, tone, p->nChGroup, p->fVol, 0.0f, p->nPitch, p->fFxDecibel, p->fLowPass, p->fHighPass, lis,
                &emitter, id);
}

}  // namespace

CzvSound2_3DSurround& _zvSound2_3DGetSurround() { return st_zvSurround; }

// Creates the calculator and then loads the configuration into it. When only the configuration
// fails, its error is returned but the calculator stays, so the next attempt goes through
// zvSound2_3DSetConfig; a second Init answers that it is already initialised.
int32_t zvSound2_3DInit(void const* config3D, size_t size) {
    if (st_pZv3D != nullptr) {
        return ZVD_SOUND2_ERROR_3D_ALREADY_INITIALIZED;
    }
    st_pZv3D = zvSound2New<CzvSound2_3D>();
    if (st_pZv3D == nullptr) {
        return ZVD_SOUND2_NG;
    }
    return zvSound2_3DSetConfig(config3D, size);
}

// Can be called again at any time after Init to replace the configuration of the running
// calculator.
int32_t zvSound2_3DSetConfig(void const* config3D, size_t size) {
    if (st_pZv3D == nullptr) {
        return ZVD_SOUND2_ERROR_3D_NOT_INITIALIZED;
    }
    if (config3D == nullptr) {
        return ZVD_SOUND2_ERROR_3D_CONFIG_DATA_NULL;
    }
    CzvSound2Config3DImage image;
    int32_t const opened = image.Open(config3D, size);
    // Nothing has been changed up to this point, so an image that does not open leaves the
    // previous settings whole.
    if (opened != ZVD_SOUND2_OK) {
        return opened;
    }
    ZVS_SOUND2_3D_CONFIG_HEADER const& h = image.GetHeader();
    // A value a setter refuses keeps the previous one, as the file's other values still apply.
    st_pZv3D->SetGameRange(h.fGameRange);
    st_pZv3D->SetSonicSpeed(h.fSonicSpeed);
    st_pZv3D->SetDopplerLimit(h.fDopplerLimit);
    st_pZv3D->SetDynamicsRate(h.fDynamicsBoostRate);
    // Bounded by the file's count and by the calculator's table size, so surplus sets in the file
    // are ignored. With fewer sets in the file, the remaining tables keep what they had.
    for (int32_t i = 0; i < h.nTypeNum && i < CzvSound2_3D::PARAM_NUM; ++i) {
        ZVS_SOUND2_3D_CONFIG_PARAM set{};
        // A set that cannot be read is skipped and its table stays as it is; the sets after it are
        // still loaded and the result is still OK.
        if (image.GetParam(i, &set)) {
            st_pZv3D->SetParameterTable(i, &set);
        }
    }
    return ZVD_SOUND2_OK;
}

// The delete helper skips null and clears the pointer, so a repeated Quit is harmless and a new
// Init may follow.
int32_t zvSound2_3DQuit() {
    zvSound2Delete(st_pZv3D);
    return ZVD_SOUND2_OK;
}

// Leaves the enclosing function with the error code, so it fits only functions returning int32_t.
// It ends in a closed if block, which is why its uses stand directly before a return without a
// semicolon.
#define ZV_3D_NEEDS_CALC()                             \
    if (st_pZv3D == nullptr) {                         \
        return ZVD_SOUND2_ERROR_3D_NOT_INITIALIZED;    \
    }

int32_t zvSound2_3DSetGameRange(float v) { ZV_3D_NEEDS_CALC() return st_pZv3D->SetGameRange(v); }
int32_t zvSound2_3DSetSonicSpeed(float v) { ZV_3D_NEEDS_CALC() return st_pZv3D->SetSonicSpeed(v); }
int32_t zvSound2_3DSetDopplerLimit(float v) { ZV_3D_NEEDS_CALC() return st_pZv3D->SetDopplerLimit(v); }
int32_t zvSound2_3DSetDynamicsRate(float v) { ZV_3D_NEEDS_CALC() return st_pZv3D->SetDynamicsRate(v); }
int32_t zvSound2_3DSetFrameTime(float ms) { ZV_3D_NEEDS_CALC() return st_pZv3D->SetFrameTime(ms); }
// A float result has no room for an error code, so these getters answer 0 without a calculator.
// The per-table value getters made by ZV_3D_VALUE do the same.
float zvSound2_3DGetGameRange() { return st_pZv3D ? st_pZv3D->GetGameRange() : 0.0f; }
float zvSound2_3DGetSonicSpeed() { return st_pZv3D ? st_pZv3D->GetSonicSpeed() : 0.0f; }
float zvSound2_3DGetDopplerLimit() { return st_pZv3D ? st_pZv3D->GetDopplerLimit() : 0.0f; }
float zvSound2_3DGetDynamicsRate() { return st_pZv3D ? st_pZv3D->GetDynamicsRate() : 0.0f; }
// The number is a constant, yet it is given only after Init, so a caller can get the
// not-initialised code in place of a count.
int32_t zvSound2_3DGetTableNum() { ZV_3D_NEEDS_CALC() return CzvSound2_3D::TABLE_NUM; }

// Loads one whole parameter set, while the column and value calls below change a single part of
// one.
int32_t zvSound2_3DSetConfigParam(int32_t n, ZVS_SOUND2_3D_CONFIG_PARAM const* p) {
    ZV_3D_NEEDS_CALC() return st_pZv3D->SetConfigParam(n, p);
}
int32_t zvSound2_3DGetConfigParam(int32_t n, ZVS_SOUND2_3D_CONFIG_PARAM* p) {
    ZV_3D_NEEDS_CALC() return st_pZv3D->GetConfigParam(n, p);
}

// Makes a setter and getter pair for one table column. TableVolume with COL_VOLUME becomes
// zvSound2_3DSetTableVolume and zvSound2_3DGetTableVolume, which both pass the column constant to
// the calculator. A new column needs one more line in the list below and its declarations.
#define ZV_3D_COLUMN(Name, Column)                                                                        \
    int32_t zvSound2_3DSet##Name(int32_t n, float const* values) {                                         \
        ZV_3D_NEEDS_CALC() return st_pZv3D->SetTableColumn(n, CzvSound2_3D::Column, values);               \
    }                                                                                                     \
    int32_t zvSound2_3DGet##Name(int32_t n, float* values) {                                               \
        ZV_3D_NEEDS_CALC() return st_pZv3D->GetTableColumn(n, CzvSound2_3D::Column, values);               \
    }
// The function names come from token pasting, so a text search for zvSound2_3DSetTableDistance
// does not lead to this line.
ZV_3D_COLUMN(TableDistance, COL_DISTANCE)
ZV_3D_COLUMN(TableVolume, COL_VOLUME)
ZV_3D_COLUMN(TableReverb, COL_REVERB)
ZV_3D_COLUMN(TableLfeVolume, COL_LFE)
ZV_3D_COLUMN(TableLowPassFilter, COL_LOWPASS)
ZV_3D_COLUMN(TableHighPassFilter, COL_HIGHPASS)
ZV_3D_COLUMN(TablePriority, COL_PRIORITY)
#undef ZV_3D_COLUMN

#define ZV_3D_VALUE(Name, Value)                                                                      \
    int32_t zvSound2_3DSet##Name(int32_t n, float value) {                                            \
        ZV_3D_NEEDS_CALC() return st_pZv3D->SetValue(n, CzvSound2_3D::Value, value);                  \
    }                                                                                                 \
    float zvSound2_3DGet##Name(int32_t n) { return st_pZv3D ? st_pZv3D->GetValue(n, CzvSound2_3D::Value) : 0.0f; }
ZV_3D_VALUE(RadiusDistance, VAL_RADIUS)
ZV_3D_VALUE(ConeInnerAngle, VAL_CONE_INNER)
ZV_3D_VALUE(ConeOuterAngle, VAL_CONE_OUTER)
ZV_3D_VALUE(ConeGain, VAL_CONE_GAIN)
ZV_3D_VALUE(ConePanOffset, VAL_PAN_OFFSET)
ZV_3D_VALUE(DynamicsThreshold, VAL_DYN_THRESHOLD)
#undef ZV_3D_VALUE

int32_t zvSound2_3DSetSpeakerAngle(float l, float r, float c, float ls, float rs) {
    // The call's result is not passed on: this form reports OK for any angles. The form with a
    // mode below returns the surround object's own answer.
    st_zvSurround.SetSpeakerAngle(l, r, c, ls, rs);
    return ZVD_SOUND2_OK;
}
int32_t zvSound2_3DGetSpeakerAngle(float* a) { return st_zvSurround.GetSpeakerAngle(a); }
int32_t zvSound2_3DSetSpeakerAngleMode(int32_t m, float l, float r, float c, float ls, float rs) {
    return st_zvSurround.SetSpeakerAngleMode(m, l, r, c, ls, rs);
}
int32_t zvSound2_3DGetSpeakerAngleMode(int32_t m, float* a) { return st_zvSurround.GetSpeakerAngleMode(m, a); }
int32_t zvSound2_3DSetSpeakerChAngleMode(int32_t m, int32_t s, float a) {
    return st_zvSurround.SetSpeakerChAngleMode(m, s, a);
}
int32_t zvSound2_3DGetSpeakerChAngleMode(int32_t m, int32_t s, float* a) {
    return st_zvSurround.GetSpeakerChAngleMode(m, s, a);
}
int32_t zvSound2_3DResetSpeakerAngleMode(int32_t m) { return st_zvSurround.ResetSpeakerAngleMode(m); }
// Default angles are whole numbers here, while the current angles above are floats.
int32_t zvSound2_3DSetDefaultSpeakerAngleMode(int32_t m, int32_t l, int32_t r, int32_t c, int32_t ls, int32_t rs) {
    return st_zvSurround.SetDefaultSpeakerAngle(m, l, r, c, ls, rs);
}
int32_t zvSound2_3DGetDefaultSpeakerAngleMode(int32_t m, int32_t* a) {
    return st_zvSurround.GetDefaultSpeakerAngle(m, a);
}
int32_t zvSound2_3DUpdateSpeakerAngle(int32_t m) { return st_zvSurround.UpdateSpeakerAngle(m); }

// Handles a source as a single point. The form below picks the calculation by the channel count of
// the wave.
int32_t zvSound2_3DGetParameter(zvLis lis, zvEmi emi, int32_t n, float spDist, float centerSp,
                                ZVS_SOUND2_3D_RETPARAM* out) {
    ZV_3D_NEEDS_CALC() return st_pZv3D->GetParameter(lis, emi, n, spDist, centerSp, out);
}

int32_t zvSound2_3DGetParameterChNum(int32_t waveChNum, zvLis lis, zvEmi emi, int32_t n, float stereoWide,
                                     float spDist, float centerSp, ZVS_SOUND2_3D_RETPARAM* out) {
    ZV_3D_NEEDS_CALC()
    switch (waveChNum) {
        // stereoWide plays no part for one channel, nor for 4, 6 and 8; only the stereo case
        // passes it on.
        case 1: return st_pZv3D->GetParameter(lis, emi, n, spDist, centerSp, out);
        case 2: return st_pZv3D->GetParameterStereo(lis, emi, n, stereoWide, spDist, centerSp, out);
        // These three layouts share the matrix calculation, which is not told the channel count.
        // Any other count, such as 3 or 5, gives the channel-number error.
        case 4:
        case 6:
        case 8: return st_pZv3D->GetParameterMatrix(lis, emi, n, spDist, centerSp, out);
        default: return ZVD_SOUND2_ERROR_VOICE_INVALID_WAVE_CHNUM;
    }
}

int32_t zvSound2_3DGetVolume(zvLis lis, zvEmi emi, int32_t n, float* v) {
    ZV_3D_NEEDS_CALC() return st_pZv3D->GetVolume(lis, emi, n, v);
}
int32_t zvSound2_3DGetVolDecibel(zvLis lis, zvEmi emi, int32_t n, float* v) {
    ZV_3D_NEEDS_CALC() return st_pZv3D->GetVolDecibel(lis, emi, n, v);
}
int32_t zvSound2_3DGetConeAngle(zvVECTOR3 const* l, zvVECTOR3 const* e, zvVECTOR3 const* d, float* a) {
    ZV_3D_NEEDS_CALC() return st_pZv3D->GetConeAngle(l, e, d, a);
}
// This and the three calls below take an angle directly and use only the surround object, so they
// need no Init.
int32_t zvSound2_3DGetSurroundVolume(float angle, float front, float center, ZVS_SOUND2_SURROUND_PARAM* out) {
    return st_zvSurround.GetSurroundVolume(angle, front, center, out);
}
int32_t zvSound2_3DGetSurroundVolumeStereo(float angle, float wide, float front, float center,
                                           ZVS_SOUND2_SURROUND_MATRIX_PARAM* out) {
    return st_zvSurround.GetSurroundVolumeStereo(angle, wide, front, center, out);
}
int32_t zvSound2_3DGetSurroundVolumeMatrix(float angle, float front, float center,
                                           ZVS_SOUND2_SURROUND_MATRIX_PARAM* out) {
    return st_zvSurround.GetSurroundVolumeMatrix(angle, front, center, out);
}
int32_t zvSound2_3DGetSurroundVolumeChNum(int32_t ch, float angle, float wide, float front, float center, float lfe,
                                          ZVS_SOUND2_SURROUND_MATRIX_PARAM* out) {
    return st_zvSurround.GetSurroundVolumeChNum(ch, angle, wide, front, center, lfe, out);
}
// The line key-ons and updates further down rely on this result for their emitter position.
int32_t zvSound2_3DLineGetPosition(zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3* out) {
    ZV_3D_NEEDS_CALC() return st_pZv3D->LineGetPosition(lis, p0, p1, out);
}
int32_t zvSound2_3DLineGetLength(zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1, float* length) {
    ZV_3D_NEEDS_CALC() return st_pZv3D->LineGetLength(lis, p0, p1, length);
}

// The shortest form stands for group -1, volume 1, pitch 0, effect level 0 and both filters at 1.
// The variants below replace some of these and leave the rest, so the defaults must stay the same
// in all of them.
int32_t zvSound2_3DKeyOnID(int32_t bank, int32_t tone, zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel,
                           float cone, uint32_t* id) {
    return KeyOnAt(_zvSound2_3DKeyOnIDBase, bank, tone, -1, 1.0f, 0, 0.0f, 1.0f, 1.0f, lis, pos, vel, cone, id);
}
// Differs from the ID form only in the base function it passes; the checks and defaults are
// shared.
int32_t zvSound2_3DKeyOnHandle(int32_t bank, int32_t tone, zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel,
                               float cone, uint32_t* id) {
    return KeyOnAt(_zvSound2_3DKeyOnHandleBase, bank, tone, -1, 1.0f, 0, 0.0f, 1.0f, 1.0f, lis, pos, vel, cone, id);
}
// Adds volume and pitch to the caller's choice; the group stays -1.
int32_t zvSound2_3DKeySetOnID(int32_t bank, int32_t tone, float vol, int32_t pitch, zvLis lis, zvVECTOR3 const* pos,
                              zvVECTOR3 const* vel, float cone, uint32_t* id) {
    return KeyOnAt(_zvSound2_3DKeyOnIDBase, bank, tone, -1, vol, pitch, 0.0f, 1.0f, 1.0f, lis, pos, vel, cone, id);
}
int32_t zvSound2_3DKeySetOnHandle(int32_t bank, int32_t tone, float vol, int32_t pitch, zvLis lis,
                                  zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone, uint32_t* id) {
    return KeyOnAt(_zvSound2_3DKeyOnHandleBase, bank, tone, -1, vol, pitch, 0.0f, 1.0f, 1.0f, lis, pos, vel, cone,
                   id);
}
// Takes the group from the caller and leaves volume and pitch at their defaults.
int32_t zvSound2_3DKeyOnIDChgrp(int32_t bank, int32_t tone, int32_t group, zvLis lis, zvVECTOR3 const* pos,
                                zvVECTOR3 const* vel, float cone, uint32_t* id) {
    return KeyOnAt(_zvSound2_3DKeyOnIDBase, bank, tone, group, 1.0f, 0, 0.0f, 1.0f, 1.0f, lis, pos, vel, cone, id);
}
int32_t zvSound2_3DKeyOnHandleChgrp(int32_t bank, int32_t tone, int32_t group, zvLis lis, zvVECTOR3 const* pos,
                                    zvVECTOR3 const* vel, float cone, uint32_t* id) {
    return KeyOnAt(_zvSound2_3DKeyOnHandleBase, bank, tone, group, 1.0f, 0, 0.0f, 1.0f, 1.0f, lis, pos, vel, cone,
                   id);
}
// Combines the caller's group, volume and pitch. The effect level and the filters can be chosen
// only through the parameter-block forms below.
int32_t zvSound2_3DKeySetOnIDChgrp(int32_t bank, int32_t tone, int32_t group, float vol, int32_t pitch, zvLis lis,
                                   zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone, uint32_t* id) {
    return KeyOnAt(_zvSound2_3DKeyOnIDBase, bank, tone, group, vol, pitch, 0.0f, 1.0f, 1.0f, lis, pos, vel, cone, id);
}
int32_t zvSound2_3DKeySetOnHandleChgrp(int32_t bank, int32_t tone, int32_t group, float vol, int32_t pitch,
                                       zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone,
                                       uint32_t* id) {
    return KeyOnAt(_zvSound2_3DKeyOnHandleBase, bank, tone, group, vol, pitch, 0.0f, 1.0f, 1.0f, lis, pos, vel, cone,
                   id);
}
// The only point key-ons that let the caller set effect level and filters. The block is read field
// by field during the call.
int32_t zvSound2_3DKeySetParamOnID(int32_t bank, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* p, zvLis lis,
                                   zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone, uint32_t* id) {
    return KeyOnParamAt(_zvSound2_3DKeyOnIDBase, bank, tone, p, lis, pos, vel, cone, id);
}
int32_t zvSound2_3DKeySetParamOnHandle(int32_t bank, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* p, zvLis lis,
                                       zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone, uint32_t* id) {
    return KeyOnParamAt(_zvSound2_3DKeyOnHandleBase, bank, tone, p, lis, pos, vel, cone, id);
}

// Each line form finds the nearest point first; its failure is returned and nothing starts.
#define ZV_3D_LINE(Name, Point, Params, Args)                                                          \
    int32_t zvSound2_3DLine##Name Params {                                                             \
        zvVECTOR3 nearest{};                                                                           \
        int32_t const found = zvSound2_3DLineGetPosition(lis, p0, p1, &nearest);                       \
        if (found != ZVD_SOUND2_OK) {                                                                  \
            return found;                                                                              \
        }                                                                                              \
        zvVECTOR3 const* const pos = &nearest;                                                         \
        return zvSound2_3D##Point Args;                                                                \
    }
// Each use makes one zvSound2_3DLine function. The parameter lists must use the names lis, p0 and
// p1, and the argument lists use pos, because the macro body refers to these names. The segment
// call runs first, so without a calculator the answer is the not-initialised code, before the
// velocity is looked at. The nearest point is a local that lives until the point form returns.
ZV_3D_LINE(KeyOnID, KeyOnID,
           (int32_t bank, int32_t tone, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3 const* vel,
            float cone, uint32_t* id),
           (bank, tone, lis, pos, vel, cone, id))
ZV_3D_LINE(KeyOnHandle, KeyOnHandle,
           (int32_t bank, int32_t tone, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3 const* vel,
            float cone, uint32_t* id),
           (bank, tone, lis, pos, vel, cone, id))
ZV_3D_LINE(KeySetOnID, KeySetOnID,
           (int32_t bank, int32_t tone, float vol, int32_t pitch, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1,
            zvVECTOR3 const* vel, float cone, uint32_t* id),
           (bank, tone, vol, pitch, lis, pos, vel, cone, id))
ZV_3D_LINE(KeySetOnHandle, KeySetOnHandle,
           (int32_t bank, int32_t tone, float vol, int32_t pitch, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1,
            zvVECTOR3 const* vel, float cone, uint32_t* id),
           (bank, tone, vol, pitch, lis, pos, vel, cone, id))
ZV_3D_LINE(KeyOnIDChgrp, KeyOnIDChgrp,
           (int32_t bank, int32_t tone, int32_t group, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1,
            zvVECTOR3 const* vel, float cone, uint32_t* id),
           (bank, tone, group, lis, pos, vel, cone, id))
ZV_3D_LINE(KeyOnHandleChgrp, KeyOnHandleChgrp,
           (int32_t bank, int32_t tone, int32_t group, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1,
            zvVECTOR3 const* vel, float cone, uint32_t* id),
           (bank, tone, group, lis, pos, vel, cone, id))
ZV_3D_LINE(KeySetOnIDChgrp, KeySetOnIDChgrp,
           (int32_t bank, int32_t tone, int32_t group, float vol, int32_t pitch, zvLis lis, zvVECTOR3 const* p0,
            zvVECTOR3 const* p1, zvVECTOR3 const* vel, float cone, uint32_t* id),
           (bank, tone, group, vol, pitch, lis, pos, vel, cone, id))
ZV_3D_LINE(KeySetOnHandleChgrp, KeySetOnHandleChgrp,
           (int32_t bank, int32_t tone, int32_t group, float vol, int32_t pitch, zvLis lis, zvVECTOR3 const* p0,
            zvVECTOR3 const* p1, zvVECTOR3 const* vel, float cone, uint32_t* id),
           (bank, tone, group, vol, pitch, lis, pos, vel, cone, id))
ZV_3D_LINE(KeySetParamOnID, KeySetParamOnID,
           (int32_t bank, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* param, zvLis lis, zvVECTOR3 const* p0,
            zvVECTOR3 const* p1, zvVECTOR3 const* vel, float cone, uint32_t* id),
           (bank, tone, param, lis, pos, vel, cone, id))
ZV_3D_LINE(KeySetParamOnHandle, KeySetParamOnHandle,
           (int32_t bank, int32_t tone, ZVS_SOUND2_TONE_KEYON_PARAM const* param, zvLis lis, zvVECTOR3 const* p0,
            zvVECTOR3 const* p1, zvVECTOR3 const* vel, float cone, uint32_t* id),
           (bank, tone, param, lis, pos, vel, cone, id))
ZV_3D_LINE(SetUpdate, SetUpdate,
           (uint32_t id, float vol, int32_t pitch, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1,
            zvVECTOR3 const* vel, float cone),
           (id, vol, pitch, lis, pos, vel, cone))
ZV_3D_LINE(Update, Update,
           (uint32_t id, zvLis lis, zvVECTOR3 const* p0, zvVECTOR3 const* p1, zvVECTOR3 const* vel, float cone),
           (id, lis, pos, vel, cone))
#undef ZV_3D_LINE

int32_t zvSound2_3DSetFxDecibelUpdate(uint32_t id, float vol, int32_t pitch, float fxDecibel, zvLis lis,
                                      zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone) {
    // All point and line updates end here, so the emitter checks need to stand only in this
    // function.
    ZVS_SOUND2_3D_EMITTER emitter{};
    int32_t const made = MakeEmitter(lis, pos, vel, cone, &emitter);
    if (made != ZVD_SOUND2_OK) {
        return made;
    }
    // Checked after the emitter, so a null position hides a negative volume. A volume of 0 is
    // allowed.
    if (vol < 0.0f) {
        return ZVD_SOUND2_ERROR_VOICE_INVALID_VOL;
    }
    // The 0 after vol fills the same place as in the key-on calls; updates carry no filter values,
    // unlike the key-ons.
    return _zvSound2_3DSetUpdateBase(id, vol, 0.0f, pitch, fxDecibel, lis, &emitter);
}

// Keeps the sound's effect level: the current one is read and written back with the new volume and
// pitch.
int32_t zvSound2_3DSetUpdate(uint32_t id, float vol, int32_t pitch, zvLis lis, zvVECTOR3 const* pos,
                             zvVECTOR3 const* vel, float cone) {
    float fx = 0.0f;
    int32_t const got = zvSound2GetProgFxVolDecibel(id, &fx);
    // The lookup by id precedes the pointer checks, so an id it refuses is reported even when the
    // position is null as well.
    if (got != ZVD_SOUND2_OK) {
        return got;
    }
    return zvSound2_3DSetFxDecibelUpdate(id, vol, pitch, fx, lis, pos, vel, cone);
}

// Moves a sound without changing its volume, pitch or effect level. Volume and pitch are read
// here, zvSound2_3DSetUpdate adds the effect level, and zvSound2_3DSetFxDecibelUpdate checks and
// applies everything.
int32_t zvSound2_3DUpdate(uint32_t id, zvLis lis, zvVECTOR3 const* pos, zvVECTOR3 const* vel, float cone) {
    float vol = 0.0f;
    int32_t pitch = 0;
    int32_t got = zvSound2GetProgVolume(id, &vol);
    // Pitch is read only once the volume was found, so the first failure is the one returned and
    // nothing is updated.
    if (got == ZVD_SOUND2_OK) {
        got = zvSound2GetProgPitch(id, &pitch);
    }
    if (got != ZVD_SOUND2_OK) {
        return got;
    }
    return zvSound2_3DSetUpdate(id, vol, pitch, lis, pos, vel, cone);
}

// Point and line sounds stop the same way as any other, by id alone, so neither call needs the
// calculator or a listener.
int32_t zvSound2_3DKeyOff(uint32_t id) { return zvSound2KeyOff(id); }
int32_t zvSound2_3DLineKeyOff(uint32_t id) { return zvSound2KeyOff(id); }
