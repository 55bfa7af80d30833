/*
 * Keeps a table of stream objects and turns the numbered C-style calls into method calls on them.
 * A call looks its number up in the table, runs one method and returns that method's result, or
 * the invalid-number code when there is no such stream. The start, ready and fade-start variants
 * first funnel into one full form each, which fills in the arguments the short forms leave out.
 * The table, its count and the last reported number error are plain statics without a lock, so the
 * calls must stay on one thread.
 */
#include "zvSound2/common/zvSound2Stream.h"

#include "zvSound2/common/zvSound2Common.h"
#include "zvSound2/common/zvSound2Error.h"
#include "zvSound2/common/zvSound2File.h"

#include <new>

namespace {

// Entries 0 to s_nStreamNum - 1 are non-null while the count is above zero, which WithAll and the
// loops below rely on when they dereference without a test.
CzvSound2Stream* s_pStream[ZVD_SOUND2_STREAM_MAX] = {};
int32_t s_nStreamNum = 0;  // 0: not initialised
// The bad-number error that zvSound2StreamGetLastError reported last, kept so that it can hold
// back repeats. Errors of the streams themselves are not stored here.
int32_t s_nLastError = ZVD_SOUND2_OK;

CzvSound2Stream* Get(int32_t n) { return n >= 0 && n < s_nStreamNum ? s_pStream[n] : nullptr; }

// Runs f on stream n, or the invalid-number code.
template <typename F>
int32_t With(int32_t n, F f) {
    // The lookup covers both a bad number and the time before Init or after Quit, since the count
    // is then 0 and no number is in range.
    CzvSound2Stream* const s = Get(n);
    return s != nullptr ? static_cast<int32_t>(f(*s)) : ZVD_SOUND2_ERROR_STREAM_INVALID_ID;
}

// The same for the calls that also take -1 for every stream (their result is then OK).
template <typename F>
int32_t WithAll(int32_t n, F f) {
    // The individual results are dropped, so a caller that needs to know which stream refused must
    // ask with its number. With no streams the loop does nothing and the answer is still OK.
    if (n == -1) {
        for (int32_t i = 0; i < s_nStreamNum; ++i) {
            f(*s_pStream[i]);
        }
        return ZVD_SOUND2_OK;
    }
    return With(n, f);
}

}  // namespace

// Accepts 0 to ZVD_SOUND2_STREAM_MAX. A count of 0 succeeds but creates nothing and leaves the
// module uninitialised, so a later Init is still accepted and Quit reports that there is nothing
// to quit.
int32_t zvSound2StreamInit(int32_t count) {
    if (s_nStreamNum > 0) {
        return ZVD_SOUND2_ERROR_ALREADY_INITIALIZED;
    }
    if (count < 0 || count > ZVD_SOUND2_STREAM_MAX) {
        return ZVD_SOUND2_NG;
    }
    for (int32_t i = 0; i < count; ++i) {
        void* const memory = zvSound2MemAlloc(sizeof(CzvSound2Stream));
        if (memory == nullptr) {
            // Undoes the streams already built, so that a failure leaves the table empty. If the
            // third allocation fails, i is 2 and streams 0 and 1 are destroyed and freed.
            for (int32_t j = 0; j < i; ++j) {
                s_pStream[j]->~CzvSound2Stream();
                zvSound2MemFree(s_pStream[j]);
                s_pStream[j] = nullptr;
            }
            return ZVD_SOUND2_NG;
        }
        s_pStream[i] = new (memory) CzvSound2Stream();
        // A stream is told its own table index, the same number the callers use for it.
        s_pStream[i]->AssignNumber(i);
    }
    // Set only after every stream exists. Until then Get answers null for all numbers, so no
    // half-built table can be reached through the API.
    s_nStreamNum = count;
    s_nLastError = ZVD_SOUND2_OK;
    // Fills the bus levels now, so a stream started before the first _zvSound2StreamMain does not
    // depend on that tick.
    CzvSound2Stream::RefreshLevels();
    return ZVD_SOUND2_OK;
}

int32_t zvSound2StreamQuit() {
    if (s_nStreamNum == 0) {
        return ZVD_SOUND2_ERROR_NOT_INITIALIZED;
    }
    for (int32_t i = 0; i < s_nStreamNum; ++i) {
        // Quit comes before the destructor, and the memory goes back through the same hooks that
        // supplied it. The object was made with placement new, so the destructor has to be called
        // by hand.
        s_pStream[i]->Quit();
        s_pStream[i]->~CzvSound2Stream();
        zvSound2MemFree(s_pStream[i]);
        s_pStream[i] = nullptr;
    }
    s_nStreamNum = 0;
    return ZVD_SOUND2_OK;
}

// The two unnamed parameters, channels and fileFormat in the header, are ignored; only the read
// size, header count and packet count reach the stream.
int32_t zvSound2StreamSetBuffer(int32_t n, uint32_t readSize, uint32_t headerCount, int32_t, int32_t,
                                uint32_t packets) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetBuffer(readSize, headerCount, packets); });
}

// One failure does not end the loop, so the remaining streams still get their buffers. NG then
// says that at least one failed, not which; with no streams the result is OK.
int32_t zvSound2StreamAllocate() {
    int32_t result = ZVD_SOUND2_OK;
    for (int32_t i = 0; i < s_nStreamNum; ++i) {
        if (s_pStream[i]->Allocate() != ZVD_SOUND2_OK) {
            result = ZVD_SOUND2_NG;
        }
    }
    return result;
}

// The short forms pass tone -1 and sample position 0 where the caller gives none. New defaults or
// checks belong in the full form below, which all four start calls reach.
int32_t zvSound2StreamStart(int32_t n, char const* file, int32_t offset) {
    return zvSound2StreamOffsetStartEx(n, file, offset, -1, 0);
}
int32_t zvSound2StreamStartEx(int32_t n, char const* file, int32_t offset, int32_t tone) {
    return zvSound2StreamOffsetStartEx(n, file, offset, tone, 0);
}
int32_t zvSound2StreamOffsetStart(int32_t n, char const* file, int32_t offset, int32_t samples) {
    return zvSound2StreamOffsetStartEx(n, file, offset, -1, samples);
}
int32_t zvSound2StreamOffsetStartEx(int32_t n, char const* file, int32_t offset, int32_t tone, int32_t samples) {
    return With(n, [&](CzvSound2Stream& s) { return s.Start(file, offset, tone, samples); });
}

// The ready calls mirror the start calls argument for argument and differ only in ending in Ready
// instead of Start.
int32_t zvSound2StreamReady(int32_t n, char const* file, int32_t offset) {
    return zvSound2StreamOffsetReadyEx(n, file, offset, -1, 0);
}
int32_t zvSound2StreamReadyEx(int32_t n, char const* file, int32_t offset, int32_t tone) {
    return zvSound2StreamOffsetReadyEx(n, file, offset, tone, 0);
}
int32_t zvSound2StreamOffsetReady(int32_t n, char const* file, int32_t offset, int32_t samples) {
    return zvSound2StreamOffsetReadyEx(n, file, offset, -1, samples);
}
int32_t zvSound2StreamOffsetReadyEx(int32_t n, char const* file, int32_t offset, int32_t tone, int32_t samples) {
    return With(n, [&](CzvSound2Stream& s) { return s.Ready(file, offset, tone, samples); });
}

// Here ms comes before samples in the full form, whereas the short forms may lack either tone or
// samples. Both are int32_t, so the compiler does not notice swapped arguments.
int32_t zvSound2StreamFadeStart(int32_t n, char const* file, int32_t offset, int32_t ms) {
    return zvSound2StreamFadeOffsetStartEx(n, file, offset, -1, ms, 0);
}
int32_t zvSound2StreamFadeStartEx(int32_t n, char const* file, int32_t offset, int32_t tone, int32_t ms) {
    return zvSound2StreamFadeOffsetStartEx(n, file, offset, tone, ms, 0);
}
int32_t zvSound2StreamFadeOffsetStart(int32_t n, char const* file, int32_t offset, int32_t ms, int32_t samples) {
    return zvSound2StreamFadeOffsetStartEx(n, file, offset, -1, ms, samples);
}
int32_t zvSound2StreamFadeOffsetStartEx(int32_t n, char const* file, int32_t offset, int32_t tone, int32_t ms,
                                        int32_t samples) {
    return With(n, [&](CzvSound2Stream& s) { return s.FadeStart(file, offset, tone, ms, samples); });
}

int32_t zvSound2StreamGo(int32_t n) {
    return WithAll(n, [](CzvSound2Stream& s) { return s.Go(); });
}
// Unlike Go, this takes no -1: it uses With, so -1 is answered as an invalid number. The same
// holds for the other fade calls.
int32_t zvSound2StreamFadeGo(int32_t n, int32_t ms) {
    return With(n, [&](CzvSound2Stream& s) { return s.FadeGo(ms); });
}
int32_t zvSound2StreamStop(int32_t n) {
    return WithAll(n, [](CzvSound2Stream& s) { return s.Stop(); });
}
int32_t zvSound2StreamFadeOut(int32_t n, int32_t ms) {
    return With(n, [&](CzvSound2Stream& s) { return s.FadeOut(ms); });
}
int32_t zvSound2StreamFade(int32_t n, float volume, int32_t ms) {
    return With(n, [&](CzvSound2Stream& s) { return s.Fade(volume, ms); });
}
int32_t zvSound2StreamFadeStop(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.FadeStop(); });
}
// Any nonzero mode pauses and 0 resumes, as the stream receives only a bool.
int32_t zvSound2StreamSetPause(int32_t n, int32_t mode) {
    return WithAll(n, [&](CzvSound2Stream& s) { return s.SetPause(mode != 0); });
}
// Takes no stream number: the flag goes to all existing streams. Streams made by a later Init have
// not seen it and need the call again.
int32_t zvSound2StreamSetPauseFlagIgnore(int32_t flag) {
    for (int32_t i = 0; i < s_nStreamNum; ++i) {
        s_pStream[i]->SetPauseFlagIgnore(flag);
    }
    return ZVD_SOUND2_OK;
}

// The stream is handed dB, so the linear volume is converted first; the Decibel variants below
// pass their value straight on. Both kinds set the same level, and the later call wins.
int32_t zvSound2StreamSetVolume(int32_t n, float volume) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetVolume(zvSound2VolumeToDecibels(volume)); });
}
int32_t zvSound2StreamSetFxVolume(int32_t n, float volume) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetFxVolume(zvSound2VolumeToDecibels(volume)); });
}
int32_t zvSound2StreamSetVolDecibel(int32_t n, float dB) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetVolume(dB); });
}
int32_t zvSound2StreamSetFxVolDecibel(int32_t n, float dB) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetFxVolume(dB); });
}
// The number is checked before the pointer: a bad number gives the invalid-number code even when
// out is null, and a null out on a valid stream gives NG. In both cases nothing is written.
int32_t zvSound2StreamGetVolDecibel(int32_t n, float* out) {
    return With(n, [&](CzvSound2Stream& s) {
        if (out == nullptr) return ZVD_SOUND2_NG;
        *out = s.GetVolume();
        return ZVD_SOUND2_OK;
    });
}
// Reads the same dB level as the call above and converts it to linear gain on the way out.
int32_t zvSound2StreamGetVolume(int32_t n, float* out) {
    return With(n, [&](CzvSound2Stream& s) {
        if (out == nullptr) return ZVD_SOUND2_NG;
        *out = zvSound2DecibelsToVolume(s.GetVolume());
        return ZVD_SOUND2_OK;
    });
}
int32_t zvSound2StreamSetBus(int32_t n, int32_t bus) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetBus(bus); });
}
int32_t zvSound2StreamChangeBus(int32_t n, int32_t bus) { return zvSound2StreamSetBus(n, bus); }
int32_t zvSound2StreamSetFxBus(int32_t n, int32_t fxBus) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetFxBus(fxBus); });
}
int32_t zvSound2StreamSetPan(int32_t n, float degrees) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetPan(degrees); });
}
int32_t zvSound2StreamSetPitch(int32_t n, float cents) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetPitch(cents); });
}
int32_t zvSound2StreamSetSpeakerVolume(int32_t n, float const* volumes, int32_t count) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetSpeakerVolume(volumes, count); });
}
int32_t zvSound2StreamSetSpeakerVolumeCh(int32_t n, float const* volumes, int32_t count, int32_t channel) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetSpeakerVolumeCh(volumes, count, channel); });
}
int32_t zvSound2StreamSetLowPassFilter(int32_t n, float value) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetLowPassFilter(value); });
}
int32_t zvSound2StreamSetHighPassFilter(int32_t n, float value) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetHighPassFilter(value); });
}
int32_t zvSound2StreamSetCallback(int32_t n, CzvSound2Stream::CALLBACK_FUNC func, void* argument) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetCallback(func, argument); });
}
int32_t zvSound2StreamSetLoopCallback(int32_t n, CzvSound2Stream::CALLBACK_FUNC func, void* argument) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetLoopCallback(func, argument); });
}
int32_t zvSound2StreamSetKey(int32_t n, void* key) {
    return With(n, [&](CzvSound2Stream& s) { return s.SetKey(key); });
}

// Status and error code share one return value, so a caller has to tell the invalid-number code
// apart from a real status. The sample, time and size queries below work the same way.
int32_t zvSound2StreamGetStatus(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.GetStatus(); });
}
// A bad number answers 0: an error code here would read as "true" to every caller.
int32_t zvSound2StreamIsReady(int32_t n) { return Get(n) != nullptr && Get(n)->IsReady() ? 1 : 0; }
int32_t zvSound2StreamIsPlaying(int32_t n) { return Get(n) != nullptr && Get(n)->IsPlaying() ? 1 : 0; }
int32_t zvSound2StreamIsPaused(int32_t n) { return Get(n) != nullptr && Get(n)->IsPaused() ? 1 : 0; }
int32_t zvSound2StreamGetTotalSamples(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.GetTotalSamples(); });
}
int32_t zvSound2StreamGetTotalTime(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.GetTotalTime(); });
}
int32_t zvSound2StreamGetPlaySamples(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.GetPlaySamples(); });
}
int32_t zvSound2StreamGetPlayTime(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.GetPlayTime(); });
}
int32_t zvSound2StreamGetBufferedSize(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.GetBufferedSize(); });
}
int32_t zvSound2StreamGetBufferedSamples(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.GetBufferedSamples(); });
}
int32_t zvSound2StreamGetBufferedTime(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.GetBufferedTime(); });
}
int32_t zvSound2StreamGetToneNum(int32_t n, char const* file, int32_t offset) {
    return With(n, [&](CzvSound2Stream& s) { return s.GetToneNum(file, offset); });
}
int32_t zvSound2StreamSetPlayCursor(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.SetPlayCursor(); });
}
int32_t zvSound2StreamGet3DParamNo(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.Get3DParamNo(); });
}

// A valid number clears the stored error and hands over the stream's own one. With 8 streams,
// asking for 9, 9, 0 and 9 gives the invalid-number code, OK, stream 0's error, and the
// invalid-number code again, because the call for 0 re-armed the report.
int32_t zvSound2StreamGetLastError(int32_t n) {
    if (CzvSound2Stream* const s = Get(n)) {
        s_nLastError = ZVD_SOUND2_OK;
        return s->GetLastError();
    }
    // A bad number is reported once, not on every poll.
    int32_t const error = s_nStreamNum == 0 ? ZVD_SOUND2_ERROR_NOT_INITIALIZED : ZVD_SOUND2_ERROR_STREAM_INVALID_ID;
    // Only the kind of error is compared, not the number: after a report for 9, a first request
    // for 12 also answers OK.
    if (error == s_nLastError) {
        return ZVD_SOUND2_OK;
    }
    s_nLastError = error;
    return error;
}

int32_t _zvSound2StreamGetStreamNum() { return s_nStreamNum; }
int32_t _zvSound2StreamGetBusNo(int32_t n) {
    return With(n, [](CzvSound2Stream& s) { return s.GetBusNo(); });
}
int32_t _zvSound2StreamGetDecibelForComp(int32_t n, float* out) {
    return With(n, [&](CzvSound2Stream& s) { return s.GetDecibelForComp(out); });
}
// One value shared by all streams. It needs no initialised table, so it can be set before
// zvSound2StreamInit.
int32_t _zvSound2StreamSetThreadPriority(int32_t priority) {
    CzvSound2Stream::ms_nPriority.store(priority);
    return ZVD_SOUND2_OK;
}

// Does nothing while there are no streams, so the tick may call it before Init and after Quit.
void _zvSound2StreamMain() {
    if (s_nStreamNum > 0) {
        CzvSound2Stream::RefreshLevels();
    }
}

CzvSound2Stream* _zvSound2StreamGet(int32_t n) { return Get(n); }
