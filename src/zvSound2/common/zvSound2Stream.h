/*
 * Declares the numbered calls that create, feed, start and control the sound streams. Init makes
 * the stream objects, SetBuffer and Allocate give them their buffers, and the start or ready calls
 * then name a file to play. Quit destroys the objects, after which every stream number is invalid
 * until the next Init. Results and error codes share the int32_t return value; levels that are
 * read back come through a pointer instead.
 */
#pragma once

#include "zvSound2/common/CzvSound2Stream.h"

#include <cstdint>

// The stream API: up to 8 streams, created by zvSound2StreamInit after the middleware has started
// and numbered 0..count-1. Game thread only. A stream number outside 0..count-1 gives
// ZVD_SOUND2_ERROR_STREAM_INVALID_ID; Go, SetPause and Stop also take -1 for every stream. The
// queries IsReady, IsPlaying and IsPaused answer 1 or 0, and 0 for a bad number.
constexpr int32_t ZVD_SOUND2_STREAM_MAX = 8;

// Fails with NG for a count outside 0..8 or when memory runs out, and then no stream exists.
// Calling it again without Quit is refused and leaves the running streams alone.
int32_t zvSound2StreamInit(int32_t count);
// Destroys every stream object, so pointers taken from _zvSound2StreamGet must not be used
// afterwards.
int32_t zvSound2StreamQuit();
// channels and fileFormat are accepted but have no effect.
int32_t zvSound2StreamSetBuffer(int32_t n, uint32_t readSize, uint32_t headerCount, int32_t channels,
                                int32_t fileFormat, uint32_t packets);
// Works on all streams in one call, so each SetBuffer that should count has to come before it.
int32_t zvSound2StreamAllocate();

// offset and samples are separate arguments: offset goes with the file name in every form, samples
// only in the Offset forms and is 0 elsewhere. Forms without tone pass -1 for it.
int32_t zvSound2StreamStart(int32_t n, char const* file, int32_t offset);
int32_t zvSound2StreamStartEx(int32_t n, char const* file, int32_t offset, int32_t tone);
int32_t zvSound2StreamOffsetStart(int32_t n, char const* file, int32_t offset, int32_t samples);
int32_t zvSound2StreamOffsetStartEx(int32_t n, char const* file, int32_t offset, int32_t tone, int32_t samples);
int32_t zvSound2StreamReady(int32_t n, char const* file, int32_t offset);
int32_t zvSound2StreamReadyEx(int32_t n, char const* file, int32_t offset, int32_t tone);
int32_t zvSound2StreamOffsetReady(int32_t n, char const* file, int32_t offset, int32_t samples);
int32_t zvSound2StreamOffsetReadyEx(int32_t n, char const* file, int32_t offset, int32_t tone, int32_t samples);
int32_t zvSound2StreamFadeStart(int32_t n, char const* file, int32_t offset, int32_t ms);
int32_t zvSound2StreamFadeStartEx(int32_t n, char const* file, int32_t offset, int32_t tone, int32_t ms);
int32_t zvSound2StreamFadeOffsetStart(int32_t n, char const* file, int32_t offset, int32_t ms, int32_t samples);
int32_t zvSound2StreamFadeOffsetStartEx(int32_t n, char const* file, int32_t offset, int32_t tone, int32_t ms,
                                        int32_t samples);
int32_t zvSound2StreamGo(int32_t n);
int32_t zvSound2StreamFadeGo(int32_t n, int32_t ms);
int32_t zvSound2StreamStop(int32_t n);
int32_t zvSound2StreamFadeOut(int32_t n, int32_t ms);
int32_t zvSound2StreamFade(int32_t n, float volume, int32_t ms);
int32_t zvSound2StreamFadeStop(int32_t n);
int32_t zvSound2StreamSetPause(int32_t n, int32_t mode);
// Applies to all streams at once and therefore takes no number.
int32_t zvSound2StreamSetPauseFlagIgnore(int32_t flag);

// The plain volumes are linear gain and the Decibel ones are dB; both set the same level of the
// stream.
int32_t zvSound2StreamSetVolume(int32_t n, float volume);
int32_t zvSound2StreamSetFxVolume(int32_t n, float volume);
int32_t zvSound2StreamSetVolDecibel(int32_t n, float dB);
int32_t zvSound2StreamSetFxVolDecibel(int32_t n, float dB);
// Gives NG for a null out and leaves *out untouched on any error.
int32_t zvSound2StreamGetVolDecibel(int32_t n, float* out);
int32_t zvSound2StreamGetVolume(int32_t n, float* out);
int32_t zvSound2StreamSetBus(int32_t n, int32_t bus);
// Has the same effect as zvSound2StreamSetBus.
int32_t zvSound2StreamChangeBus(int32_t n, int32_t bus);
int32_t zvSound2StreamSetFxBus(int32_t n, int32_t fxBus);
int32_t zvSound2StreamSetPan(int32_t n, float degrees);
int32_t zvSound2StreamSetPitch(int32_t n, float cents);
int32_t zvSound2StreamSetSpeakerVolume(int32_t n, float const* volumes, int32_t count);
int32_t zvSound2StreamSetSpeakerVolumeCh(int32_t n, float const* volumes, int32_t count, int32_t channel);
int32_t zvSound2StreamSetLowPassFilter(int32_t n, float value);
int32_t zvSound2StreamSetHighPassFilter(int32_t n, float value);
int32_t zvSound2StreamSetCallback(int32_t n, CzvSound2Stream::CALLBACK_FUNC func, void* argument);
int32_t zvSound2StreamSetLoopCallback(int32_t n, CzvSound2Stream::CALLBACK_FUNC func, void* argument);
int32_t zvSound2StreamSetKey(int32_t n, void* key);

int32_t zvSound2StreamGetStatus(int32_t n);
int32_t zvSound2StreamIsReady(int32_t n);
int32_t zvSound2StreamIsPlaying(int32_t n);
int32_t zvSound2StreamIsPaused(int32_t n);
int32_t zvSound2StreamGetTotalSamples(int32_t n);
int32_t zvSound2StreamGetTotalTime(int32_t n);
int32_t zvSound2StreamGetPlaySamples(int32_t n);
int32_t zvSound2StreamGetPlayTime(int32_t n);
int32_t zvSound2StreamGetBufferedSize(int32_t n);
int32_t zvSound2StreamGetBufferedSamples(int32_t n);
int32_t zvSound2StreamGetBufferedTime(int32_t n);
int32_t zvSound2StreamGetToneNum(int32_t n, char const* file, int32_t offset);
int32_t zvSound2StreamSetPlayCursor(int32_t n);
int32_t zvSound2StreamGet3DParamNo(int32_t n);
// For a bad number the error is given once and then OK until the kind of error changes or a valid
// number is asked for.
int32_t zvSound2StreamGetLastError(int32_t n);

// For the compressor drive and the tick.
int32_t _zvSound2StreamGetStreamNum();
int32_t _zvSound2StreamGetBusNo(int32_t n);
int32_t _zvSound2StreamGetDecibelForComp(int32_t n, float* out);
// Sets one priority for all streams, not for a single one.
int32_t _zvSound2StreamSetThreadPriority(int32_t priority);
// Once per tick: the streams' copy of the bus levels (see CzvSound2Stream::RefreshLevels).
void _zvSound2StreamMain();
// The stream object, or null for a bad number (tests read its fade and gain).
CzvSound2Stream* _zvSound2StreamGet(int32_t n);
