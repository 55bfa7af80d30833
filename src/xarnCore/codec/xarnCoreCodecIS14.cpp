/*
 * Plays Siren14 sound from a big-endian "VRIM" container, either resident in memory or fed through
 * a ring. Init checks the header, builds the state in the caller's area and allocates two buffers,
 * the overlap memories and one decoded frame per channel; Decode refills that frame and copies it
 * out as floats until the request is full; Quit frees the buffers. The ring's reader position
 * counts coded bytes and nCursor counts delivered samples. The decoder sounds one frame late, so
 * the reader runs ahead of the cursor, and both the end and the loop have to allow for that.
 */
#include "xarnCore/codec/xarnCoreCodecIS14.h"

#include "xarnCore/codec/Siren14/siren14.h"
#include "xarnCore/codec/xarnCoreChunk.h"
#include "xarnCore/common/xarnCoreHeap.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Maps 16-bit samples to -1.0 up to just below 1.0.
constexpr float SCALE = 1.0f / 32768.0f;
// The rate that fits the 60-byte silent frame. The decoder takes the rate on each call, so this
// frame also works in a 32000 or 48000 bit/s sound.
constexpr int32_t SILENT_FRAME_RATE = 24000;

XARN_CODEC_IS14_STATE& State(void* state) { return *static_cast<XARN_CODEC_IS14_STATE*>(state); }

// Ring positions of the end and the loop start: whole coded frames.
uint64_t EndBytes64(uint32_t blockSize, uint32_t endSamples) {
    return xarnCoreIS14FrameBytes(blockSize, endSamples);
}
// The narrowing is harmless for the end Init stored, as Init refuses a sound whose end lies beyond
// 32 bits of coded bytes.
uint32_t EndBytes(XARN_CODEC_IS14_STATE const& s) {
    return static_cast<uint32_t>(EndBytes64(s.nBlockSize, s.nCurrentEnd.load(std::memory_order_relaxed)));
}
uint32_t LoopBytes(XARN_CODEC_IS14_STATE const& s) {
    return static_cast<uint32_t>(xarnCoreIS14FrameBytes(s.nBlockSize, s.nLoopStart));
}

// Samples in the last frame: 1000 gives 360. A whole multiple such as 1280 gives 640, not 0,
// because its last frame is full.
uint32_t Remainder(uint64_t samples) {
    uint32_t const r = static_cast<uint32_t>(samples % XARN_IS14_FRAME_SAMPLES);
    return r == 0 ? XARN_IS14_FRAME_SAMPLES : r;
}

// The cleared pointers make a later Decode deliver nothing instead of touching freed memory.
void FreeBuffers(XARN_CODEC_IS14_STATE& s) {
    xarnCoreHeapFree(s.pWork);
    xarnCoreHeapFree(s.pStock);
    s.pWork = nullptr;
    s.pStock = nullptr;
}

// Decodes one coded frame (or the silent frame once the end is passed) for every channel.
void DecodeFrame(XARN_CODEC_IS14_STATE& s, uint8_t const* frame) {
    // A block holds one equal share per channel, one after the other: 240 bytes in stereo are 120
    // for each. Init accepts only channel counts that divide the block evenly.
    uint32_t const share = s.nBlockSize / s.nNumChannels;
    for (uint32_t ch = 0; ch < s.nNumChannels; ++ch) {
        int16_t* const overlap = s.pWork + ch * SIREN14_OVERLAP_SAMPLES;
        int16_t* const out = s.pStock + ch * SIREN14_FRAME_SAMPLES;
        int32_t read = 0;
        int32_t samples = 0;
        if (frame) {
            // The share is exactly one frame at nBitrate, because the rate was derived from it.
            siren14_decode(static_cast<int32_t>(s.nBitrate), frame + ch * share, static_cast<int32_t>(share), overlap,
                           &read, out, &samples);
        } else {
            siren14_decode(SILENT_FRAME_RATE, g_xarnIS14SilentFrame, XARN_IS14_SILENT_FRAME_BYTES, overlap, &read, out,
                           &samples);
        }
    }
}

// The stock holds 640 samples per channel, channel after channel, while the output is interleaved.
// Mono is copied to every output channel; otherwise only the first nNumChannels are written and
// the others keep the zeros Decode put there.
void Output(XARN_CODEC_IS14_STATE const& s, float* out, uint32_t count) {
    int16_t const* const stock = s.pStock + s.nHistoryOffset;
    if (s.nNumChannels == 1) {
        for (uint32_t i = 0; i < count; ++i) {
            std::fill(out, out + XARN_FRAME_CHANNELS, static_cast<float>(stock[i]) * SCALE);
            out += XARN_FRAME_CHANNELS;
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t ch = 0; ch < s.nNumChannels; ++ch) {
            out[ch] = static_cast<float>(stock[ch * SIREN14_FRAME_SAMPLES + i]) * SCALE;
        }
        out += XARN_FRAME_CHANNELS;
    }
}

}  // namespace

// A complete coded frame for one channel, decoded once the coded data is used up so that the
// overlap memory can sound.
uint8_t const g_xarnIS14SilentFrame[XARN_IS14_SILENT_FRAME_BYTES] = {
    0x1E, 0x0B, 0x89, 0x40, 0x02, 0x4F, 0x51, 0x35, 0x10, 0xA1, 0xFE, 0xDF, 0x52, 0x51, 0x10,
    0x0B, 0xF0, 0x69, 0x7B, 0xAE, 0x18, 0x17, 0x00, 0x52, 0x07, 0x74, 0xF4, 0x65, 0xA2, 0x58,
    0xD8, 0x3F, 0xD9, 0xAA, 0x65, 0x35, 0x2A, 0x14, 0xE3, 0x58, 0xD7, 0xC0, 0xD2, 0x02, 0x5B,
    0x0E, 0x2A, 0x98, 0xA3, 0x04, 0x5E, 0x51, 0xE5, 0xC5, 0xB2, 0x14, 0xBF, 0x58, 0xFF, 0xFF};

// Rounds up to whole frames: 641 samples in 120-byte blocks need 2 frames, 240 bytes. The 64-bit
// sum keeps counts near the 32-bit limit from wrapping.
uint64_t xarnCoreIS14FrameBytes(uint32_t blockAlign, uint32_t samples) {
    uint64_t const frames = (static_cast<uint64_t>(samples) + XARN_IS14_FRAME_SAMPLES - 1) / XARN_IS14_FRAME_SAMPLES;
    return static_cast<uint64_t>(blockAlign) * frames;
}

// A frame lasts 640 / 32000 s, so there are 50 per second and the bit rate is 400 times the bytes
// per channel: 60 gives 24000. A result of 0 means unsupported.
uint32_t xarnCoreIS14BitRate(uint32_t blockAlign, uint32_t channels) {
    if (channels == 0 || channels > XARN_FRAME_CHANNELS || blockAlign % channels != 0) {
        return 0;
    }
    switch (blockAlign / channels) {
        case 60: return 24000;
        case 80: return 32000;
        case 120: return 48000;
        default: return 0;
    }
}

bool xarnCoreIS14ParseHeader(uint8_t const* header, uint32_t headerSize, XarnIS14Format* format) {
    if (!header || headerSize < 12 || std::memcmp(header, "VRIM", 4) != 0) {
        return false;
    }
    XarnIS14Format f;
    bool haveFormat = false;
    bool cut = false;
    // The chunk parser takes a signed 32-bit size, so larger headers are read only up to that
    // limit.
    int64_t remaining = std::min<uint32_t>(headerSize, INT32_MAX);
    uint8_t const* p = header;
    while (remaining > 0) {
        uint32_t id = 0;
        uint32_t chunkSize = 0;
        int32_t parsed = 0;
        int32_t const result = xarnCoreChunkParse(p, static_cast<int32_t>(remaining), 0, &id, &chunkSize, &parsed);
        // A container yields its form type as the identifier; only a plain chunk has data.
        bool const plain = remaining >= 4 && xarnCoreReadU32(p, true) == id;  // identifiers in file order
        bool const complete = result == XARNC_CHUNK_OK;
        if (plain && id == XarnFourCC('s', 'f', 'm', 't')) {
            // A cut or short format or loop chunk fails the whole parse, even if a good format
            // chunk came before it.
            if (!complete || chunkSize < 20) {
                cut = true;
            } else {
                f.nNumChannels = xarnCoreReadU16(p + 10, false);
                f.nSamplesPerSec = xarnCoreReadU32(p + 12, false);
                f.nNumSamples = xarnCoreReadU32(p + 16, false);
                f.nOffsetSamples = xarnCoreReadU32(p + 20, false);
                f.nBlockAlign = xarnCoreReadU16(p + 24, false);
                // A format chunk cancels a loop read earlier, and a loop chunk before the first
                // format is ignored, so the loop must follow its format.
                f.blLoop = false;
                haveFormat = true;
            }
        } else if (plain && id == XarnFourCC('l', 'o', 'o', 'p')) {
            if (!complete || chunkSize < 8) {
                cut = true;
            } else if (haveFormat) {
                f.nLoopStart = xarnCoreReadU32(p + 8, false);
                f.nLoopEnd = xarnCoreReadU32(p + 12, false);
                f.blLoop = true;
            }
        } else if (plain && id == XarnFourCC('s', 'd', 'a', 't')) {
            // A bank wave hands only the chunk's header; the frames then come as the body.
            f.blDataIncomplete = !complete;
            f.pData = complete ? p + 8 : nullptr;
            // Reads the size again because chunkSize includes the padding: for 5 bytes of data it
            // would be 6.
            f.nDataSize = complete ? xarnCoreReadU32(p + 4, false) : 0;
        }
        if (parsed <= 0) {
            break;
        }
        // For an incomplete chunk the parser reports all the remaining bytes as parsed, so the
        // walk ends there.
        p += parsed;
        remaining -= parsed;
    }
    // The caller's format is written only on success.
    if (!haveFormat || cut) {
        return false;
    }
    *format = f;
    return true;
}

// Every header check comes before the state is built, so those failures leave the state area
// untouched. The attributes are filled in only on success.
int32_t xarnCoreCodecIS14Init(void* state, void const* header, uint32_t headerSize, void const* body,
                              uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr) {
    XarnIS14Format f;
    if (!xarnCoreIS14ParseHeader(static_cast<uint8_t const*>(header), headerSize, &f)) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    uint8_t const* data = f.pData;
    uint32_t size = f.nDataSize;
    // A separate body replaces the container's data chunk, whose size and completeness then no
    // longer matter.
    if (body) {
        data = static_cast<uint8_t const*>(body);
        size = bodySize;
    } else if (f.blDataIncomplete || !data) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;  // a cut container: its frames are not all there
    }
    uint32_t const bitRate = xarnCoreIS14BitRate(f.nBlockAlign, f.nNumChannels);
    uint32_t const end = f.blLoop ? f.nLoopEnd : f.nNumSamples;
    // A looped sound ends at its loop end; frames after it are never needed.
    uint64_t const endBytes = EndBytes64(f.nBlockAlign, end);
    // Unsupported frame sizes have no bit rate; resident frames up to the end must all be there.
    if (bitRate == 0 || f.nSamplesPerSec == 0 || endBytes > UINT32_MAX || (f.blLoop && f.nLoopStart >= f.nLoopEnd) ||
        (!stream && endBytes > size)) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    XARN_CODEC_IS14_STATE& s = *new (state) XARN_CODEC_IS14_STATE{};
    s.ring.pBuffer = const_cast<uint8_t*>(data);  // written only for a stream, whose ring the caller owns
    s.ring.nBufferSize = size;
    s.nNumChannels = f.nNumChannels;
    s.nBlockSize = f.nBlockAlign;
    s.nBitrate = bitRate;
    s.nOffsetSamples = f.nOffsetSamples;
    s.nLoopStart = f.blLoop ? f.nLoopStart : 0;
    s.nLoopEnd = f.blLoop ? f.nLoopEnd : 0;
    s.nCurrentEnd.store(end, std::memory_order_relaxed);
    s.nRemainderSamples = Remainder(f.blLoop ? static_cast<uint64_t>(f.nLoopEnd) + 1 : f.nNumSamples);
    s.ring.blLoop = f.blLoop;
    s.blStream = stream;
    s.blFirst = true;
    if (stream) {
        // The ring is cut to whole blocks so that a frame is not split at its end: 1000 bytes with
        // 120-byte blocks become 960. It is also no longer than the sound, and a ring without room
        // for one block is refused.
        s.ring.nBufferSize = static_cast<uint32_t>(std::min<uint64_t>(size / s.nBlockSize * s.nBlockSize, endBytes));
        if (s.ring.nBufferSize == 0) {
            return XARNC_ERROR_CODEC_INVALID_HEADER;
        }
    }
    s.pWork = static_cast<int16_t*>(xarnCoreHeapAlloc(s.nNumChannels * SIREN14_OVERLAP_SAMPLES * sizeof(int16_t)));
    s.pStock = static_cast<int16_t*>(xarnCoreHeapAlloc(s.nNumChannels * SIREN14_FRAME_SAMPLES * sizeof(int16_t)));
    // One allocation may have succeeded, so both pointers go through the common release.
    if (!s.pWork || !s.pStock) {
        FreeBuffers(s);
        return XARNC_ERROR_CODEC_NO_MEMORY;
    }
    for (uint32_t ch = 0; ch < s.nNumChannels; ++ch) {
        // This also restarts the noise generator shared by all channels of the process, so Init
        // belongs on the mixer thread like decoding.
        siren14_init(s.pWork + ch * SIREN14_OVERLAP_SAMPLES);
    }
    attr->nNumChannels = s.nNumChannels;
    attr->nSamplesPerSec = f.nSamplesPerSec;
    attr->nLoopCnt = f.blLoop ? -1 : 0;
    return XARNC_OK;
}

void xarnCoreCodecIS14Quit(void* state) { FreeBuffers(State(state)); }

// Alternates between two steps: with an empty stock it decodes one frame and moves the reader,
// otherwise it copies out as much as the stock, the request and the end allow. The return value
// counts samples per channel, and flag is written only when the end or the loop end is reached.
int32_t xarnCoreCodecIS14Decode(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag) {
    XARN_CODEC_IS14_STATE& s = State(state);
    int32_t const need = std::max(request->nNeedSamples, 0);
    // Clearing the whole request first lets every early return leave silence after what was
    // delivered.
    std::memset(request->pDecodeBuffer, 0, sizeof(float) * XARN_FRAME_CHANNELS * static_cast<size_t>(need));
    if (!s.pWork || !s.pStock) {
        return 0;
    }
    int32_t delivered = 0;
    while (delivered < need) {
        if (s.nNumHistories == 0) {
            uint32_t const endBytes = EndBytes(s);
            uint32_t const position = xarnCoreStreamRingReaderBytes(s.ring);
            uint8_t const* frame = nullptr;
            // From the end on, frame stays null and DecodeFrame uses the silent frame, which
            // brings out the last real frame half held in the overlap.
            if (position < endBytes) {
                if (s.blStream) {
                    if (!xarnCoreStreamRingHasData(s.ring, position, s.nBlockSize)) {
                        return delivered;  // the rest stays silent until the writer catches up
                    }
                    frame = s.ring.pBuffer + xarnCoreStreamRingOffset(s.ring, position);
                } else {
                    frame = s.ring.pBuffer + position;
                }
            }
            DecodeFrame(s, frame);
            s.nNumHistories = XARN_IS14_FRAME_SAMPLES;
            s.nHistoryOffset = 0;
            if (s.blFirst) {
                s.nNumHistories = 0;  // the decoder's one-frame delay: nothing of the sound yet
                s.blFirst = false;
            }
            if (s.blLast) {
                // blLast was set when the final coded frame was read; its last samples come out
                // with the decode after it. For 1000 samples, frame 0 yields nothing, frame 1
                // yields 640, and the silent frame is cut to 360.
                s.nNumHistories = std::min(s.nNumHistories, s.nRemainderSamples);
                s.blLast = false;
            }
            uint32_t const next = position + s.nBlockSize;
            if (next >= endBytes) {
                if (s.ring.blLoop) {
                    // The reader jumps back before the loop end has been heard, so nCursor stays
                    // as it is until the output gets there.
                    xarnCoreStreamRingReaderWrap(s.ring, s.blStream, endBytes, LoopBytes(s));
                } else {
                    xarnCoreStreamRingSetReaderBytes(s.ring, next);
                }
                s.blLast = true;
            } else {
                xarnCoreStreamRingSetReaderBytes(s.ring, next);
            }
            // The stock may still be empty after the first frame, so it is checked again before
            // any output.
            continue;
        }
        uint32_t const end = s.nCurrentEnd.load(std::memory_order_acquire);
        // Yields 0 if the cursor is at or past the end; a plain unsigned subtraction could wrap to
        // a huge count.
        uint32_t const left = s.nCursor < end ? end - s.nCursor : 0;
        uint32_t const count = std::min({left, static_cast<uint32_t>(need - delivered), s.nNumHistories});
        Output(s, request->pDecodeBuffer + static_cast<size_t>(delivered) * XARN_FRAME_CHANNELS, count);
        s.nHistoryOffset += count;
        s.nNumHistories -= count;
        s.nCursor += count;
        delivered += static_cast<int32_t>(count);
        // Tested after each copy, so the flag comes with the request that delivers the last
        // sample, even if that sample fills it.
        if (s.nCursor >= end) {
            if (!s.ring.blLoop) {
                *flag = XARN_DECODE_FINISHED;
                return delivered;
            }
            // Samples left beyond the loop end are dropped, and the same request goes on from the
            // loop start.
            s.nNumHistories = 0;
            s.nCursor = s.nLoopStart;
            *flag = XARN_DECODE_LOOPED;
        }
    }
    return delivered;
}

// Resident sounds have no ring to fill and report 0.
uint32_t xarnCoreCodecIS14GetWritableStreamDataSize(void* state) {
    XARN_CODEC_IS14_STATE& s = State(state);
    return s.blStream ? xarnCoreStreamRingWritable(s.ring, EndBytes(s)) : 0;
}

uint32_t xarnCoreCodecIS14AddStreamData(void* state, void const* data, uint32_t size, uint32_t flag) {
    XARN_CODEC_IS14_STATE& s = State(state);
    uint32_t position = 0;
    // Data is taken whole or not at all: the result is either size or 0.
    if (!s.blStream || !xarnCoreStreamRingAdd(s.ring, data, size, EndBytes(s), LoopBytes(s), &position)) {
        return 0;
    }
    if (flag == XARN_STREAM_DATA_LAST) {
        // Set after the data is in the ring, with release order, so a reader that acquires the
        // flag also sees those bytes.
        s.ring.blFinished.store(true, std::memory_order_release);
    }
    return size;
}

// The two null entries mean that looking up a start or stop function for this codec gives null.
XARN_CODEC_INFO const g_xarnCoreCodecInfoIS14 = {
    XARN_CODEC_IS14, 100, 32, xarnCoreCodecIS14Init, xarnCoreCodecIS14Quit, xarnCoreCodecIS14Decode,
    xarnCoreCodecIS14GetWritableStreamDataSize, xarnCoreCodecIS14AddStreamData, nullptr, nullptr};
