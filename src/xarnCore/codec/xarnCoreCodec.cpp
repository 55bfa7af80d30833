/*
 * Keeps a fixed table of codec records and answers lookups by code from it. Registration appends a
 * copy of the caller's record, and the getters search the filled part from the front, so
 * registration has to come before any lookup that should succeed. There is no locking.
 */
#include "xarnCore/codec/xarnCoreCodec.h"

#include "xarnCore/codec/xarnCoreCodecIS14.h"
#include "xarnCore/codec/xarnCoreCodecPCM.h"
#include "xarnCore/codec/xarnCoreCodecVAG.h"

namespace {

// Written at core initialisation and release only, while the mixer is not running.
XARN_CODEC_INFO s_codecs[XARN_CODEC_REGISTRY_SIZE] = {};
int32_t s_count = 0;

// The first match wins. Registration does not look for duplicates, so a second record with the
// same code takes a slot but is never found.
XARN_CODEC_INFO const* Find(uint32_t code) {
    if (code == 0) {
        return nullptr;
    }
    for (int32_t i = 0; i < s_count; ++i) {
        if (s_codecs[i].nCodecID == code) {
            return &s_codecs[i];
        }
    }
    return nullptr;
}

}  // namespace

void xarnCoreCodecInit() {
    for (XARN_CODEC_INFO& info : s_codecs) {
        info = XARN_CODEC_INFO{};
    }
}

void xarnCoreCodecQuit() {
    xarnCoreCodecInit();
    s_count = 0;
}

// Quit, writable-size, add-data, start and stop functions may be null; only init and decode are
// required.
uint32_t xarnCoreCodecRegister(XARN_CODEC_INFO const* info) {
    if (!info || s_count >= XARN_CODEC_REGISTRY_SIZE || info->nCodecID == 0 || !info->pInitFunc ||
        !info->pDecodeFunc || info->nParamSize > XARN_CODEC_STATE_SIZE) {
        return 0;
    }
    // The record is copied, so the caller's may go away, but the functions it points to must stay
    // valid.
    s_codecs[s_count++] = *info;
    return info->nCodecID;
}

void xarnCoreCodecRegisterDefault() {
    xarnCoreCodecRegister(&g_xarnCoreCodecInfoPCM);
    xarnCoreCodecRegister(&g_xarnCoreCodecInfoPCML);
    xarnCoreCodecRegister(&g_xarnCoreCodecInfoWAV);
    xarnCoreCodecRegister(&g_xarnCoreCodecInfoAIFF);
    xarnCoreCodecRegister(&g_xarnCoreCodecInfoVAG);
    xarnCoreCodecRegister(&g_xarnCoreCodecInfoIS14);
}

bool xarnCoreCodecIsRegistered(uint32_t code) { return Find(code) != nullptr; }

// An unknown code yields 0 or a null function, and so does a registered codec that lacks the
// function; callers must test the pointer before calling it.
#define XARN_CODEC_FIELD(name, type, field)            \
    type name(uint32_t code) {                         \
        XARN_CODEC_INFO const* const info = Find(code); \
        return info ? info->field : type{};             \
    }

XARN_CODEC_FIELD(xarnCoreCodecGetParamSize, uint32_t, nParamSize)
XARN_CODEC_FIELD(xarnCoreCodecGetStatusSize, uint32_t, nStatusSize)
XARN_CODEC_FIELD(xarnCoreCodecGetInitFunc, XARN_CODEC_INIT_FUNC, pInitFunc)
XARN_CODEC_FIELD(xarnCoreCodecGetQuitFunc, XARN_CODEC_QUIT_FUNC, pQuitFunc)
XARN_CODEC_FIELD(xarnCoreCodecGetDecodeFunc, XARN_CODEC_DECODE_FUNC, pDecodeFunc)
XARN_CODEC_FIELD(xarnCoreCodecGetGetWritableStreamDataSizeFunc, XARN_CODEC_GET_WRITABLE_FUNC,
                 pGetWritableStreamDataSizeFunc)
XARN_CODEC_FIELD(xarnCoreCodecGetAddStreamDataFunc, XARN_CODEC_ADD_DATA_FUNC, pAddStreamDataFunc)
XARN_CODEC_FIELD(xarnCoreCodecGetStartFunc, XARN_CODEC_START_FUNC, pStartFunc)
XARN_CODEC_FIELD(xarnCoreCodecGetStopFunc, XARN_CODEC_STOP_FUNC, pStopFunc)

#undef XARN_CODEC_FIELD
