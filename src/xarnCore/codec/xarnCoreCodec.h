#pragma once

#include "xarnCore/common/xarnCoreDefs.h"

// The codec registry: up to 8 codecs by four-character code. A voice names its codec when data is
// submitted; the core then calls the codec through the functions looked up here with the voice's
// 256-byte codec state area (see XARN_CODEC_INFO in xarnCore/common/xarnCoreDefs.h).
//
// Adding a codec: write the init, quit, decode, writable-size and add-data functions, fill an
// XARN_CODEC_INFO (state size at most XARN_CODEC_STATE_SIZE) and register it, either from
// xarnCoreCodecRegisterDefault (codecs every core has) or with xarnCoreRegisterCodec after the core
// is initialised. A decode leaves its whole request written: what it delivers, zeros after it.
// Stream codecs keep an XARN_CODEC_STREAM_RING (xarnCoreStreamRing.h) for their writable-size and
// add-data functions and their reader; xarnCoreCodecConvert16 (xarnCoreCodecPCM.h) writes 16-bit
// samples in the mixer's frame layout.
constexpr int32_t XARN_CODEC_REGISTRY_SIZE = 8;

void xarnCoreCodecInit();
void xarnCoreCodecQuit();
// The registered code, or 0 when the registry is full or the record is unusable (code 0, no init
// or no decode function, state larger than the voice's area).
uint32_t xarnCoreCodecRegister(XARN_CODEC_INFO const* info);
// The codecs of every core, in this order: "PCM ", "PCML", "WAV ", "AIFF", "VAG ", "IS14".
void xarnCoreCodecRegisterDefault();

bool xarnCoreCodecIsRegistered(uint32_t code);
uint32_t xarnCoreCodecGetParamSize(uint32_t code);
uint32_t xarnCoreCodecGetStatusSize(uint32_t code);
XARN_CODEC_INIT_FUNC xarnCoreCodecGetInitFunc(uint32_t code);
XARN_CODEC_QUIT_FUNC xarnCoreCodecGetQuitFunc(uint32_t code);
XARN_CODEC_DECODE_FUNC xarnCoreCodecGetDecodeFunc(uint32_t code);
XARN_CODEC_GET_WRITABLE_FUNC xarnCoreCodecGetGetWritableStreamDataSizeFunc(uint32_t code);
XARN_CODEC_ADD_DATA_FUNC xarnCoreCodecGetAddStreamDataFunc(uint32_t code);
XARN_CODEC_START_FUNC xarnCoreCodecGetStartFunc(uint32_t code);
XARN_CODEC_STOP_FUNC xarnCoreCodecGetStopFunc(uint32_t code);
