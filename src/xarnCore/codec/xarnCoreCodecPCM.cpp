/*
 * Plays uncompressed 16-bit sound as 8-channel float frames, from resident data or from a stream
 * ring. The three init functions reduce a raw header, a RIFF file or a FORM file to one set of
 * fields, and InitFromFields turns these into the state that the shared decode, writable-size and
 * add-data functions work on. Init must therefore succeed before any of them is called. Decoding
 * moves the ring's read position towards nCurrentEnd, then finishes or wraps to the loop start.
 * For a stream, nCurrentEnd is shared between the writing thread and the decoding one.
 */
#include "xarnCore/codec/xarnCoreCodecPCM.h"

#include "xarnCore/codec/xarnCoreChunk.h"
#include "xarnCore/codec/xarnCoreStreamRing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include <emmintrin.h>

namespace {

constexpr uint32_t MAX_CHANNELS = XARN_FRAME_CHANNELS;
// The largest byte position that fits 32 bits. Divided by the frame size it gives the highest
// usable end in frames: for stereo 0xFFFFFFFF / 4 = 1073741823, and multiplying that by 4 again
// does not overflow.
constexpr uint32_t NO_END_FRAMES_BYTES = 0xFFFFFFFFu;

XARN_CODEC_PCM_STATE& State(void* state) { return *static_cast<XARN_CODEC_PCM_STATE*>(state); }

// Bytes of one sample frame of all channels, 2 to 16 after a successful init. Frame counts are
// multiplied by it to get ring positions.
uint32_t FrameBytes(XARN_CODEC_PCM_STATE const& s) { return s.nNumChannels * 2; }

// The PCM initialisation proper, from the fields of a PCM header and the sound data.
int32_t InitFromFields(void* area, XARNC_CODEC_PCM_HEADER const& header, uint8_t const* data, uint32_t size,
                       bool stream, XARN_CODEC_INITIAL_ATTR* attr) {
    // Runs before the state is built because the channel count becomes a divisor below and bounds
    // the writes into an output frame in xarnCoreCodecConvert16.
    if (header.nNumChannels == 0 || header.nNumChannels > MAX_CHANNELS || header.nSamplesPerSec == 0 ||
        (!data && size > 0)) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    // Placement new starts the atomics' lifetime in the caller's raw area and resets what an
    // earlier sound left there, so nothing is allocated.
    XARN_CODEC_PCM_STATE& s = *new (area) XARN_CODEC_PCM_STATE{};
    s.ring.pBuffer = const_cast<uint8_t*>(data);  // written only for a stream, whose ring the caller owns
    s.ring.nBufferSize = size;
    s.nNumChannels = header.nNumChannels;
    s.nLoopStart = header.nLoopStart;
    s.blStream = stream;
    uint32_t const frameBytes = FrameBytes(s);
    bool const loop = header.nLoopLength != 0;
    // Added in 64 bits so that a start and length whose sum passes 2^32 are rejected below instead
    // of wrapping to a small end.
    uint64_t const loopEnd = static_cast<uint64_t>(header.nLoopStart) + header.nLoopLength;
    if (loop && loopEnd > NO_END_FRAMES_BYTES / frameBytes) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    s.nLoopEnd = loop ? static_cast<uint32_t>(loopEnd) : size / frameBytes;
    s.ring.blLoop = loop;
    if (!stream) {
        // Resident data is read in place: a loop must lie inside it.
        if (loop && s.nLoopEnd > size / frameBytes) {
            return XARNC_ERROR_CODEC_INVALID_HEADER;
        }
        // With a loop, playback never goes past the loop end, so samples behind it are not heard.
        // Without one, a trailing partial frame is dropped: 10 bytes of stereo give 2 frames.
        s.nCurrentEnd.store(loop ? s.nLoopEnd : size / frameBytes, std::memory_order_relaxed);
    } else {
        // The length of an unlooped stream is unknown here, so the end starts at the highest value
        // and is lowered when the last data is added.
        uint32_t const end = loop ? s.nLoopEnd : NO_END_FRAMES_BYTES / frameBytes;
        s.nCurrentEnd.store(end, std::memory_order_relaxed);
        // The ring is cut to whole frames so that no frame straddles its end, and to no more than
        // the bytes before the end. A 4098-byte stereo buffer with a loop end of 1000 frames
        // becomes 4096, then 4000 bytes.
        s.ring.nBufferSize = std::min(size / frameBytes * frameBytes, frameBytes * end);
        if (s.ring.nBufferSize == 0) {
            return XARNC_ERROR_CODEC_INVALID_HEADER;
        }
    }
    attr->nNumChannels = header.nNumChannels;
    attr->nSamplesPerSec = header.nSamplesPerSec;
    // -1 stands for a sound with a loop, 0 for one that plays once. The attributes are written
    // only on success.
    attr->nLoopCnt = loop ? -1 : 0;
    return XARNC_OK;
}

template <bool BigEndian>
int32_t Fill(XARN_CODEC_PCM_STATE& s, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag);

// Fills what it can and zeroes the rest of the request: the same as zeroing the whole request
// first, without writing the filled part twice.
template <bool BigEndian>
int32_t Decode(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag) {
    XARN_CODEC_PCM_STATE& s = State(state);
    int32_t const need = std::max(request->nNeedSamples, 0);
    int32_t const delivered = Fill<BigEndian>(s, request, flag);
    // Offsets count floats, 8 per frame: with 256 frames needed and 200 delivered, zeroing starts
    // at float 1600 and covers 56 frames. This is what makes an underrun or the end of a sound
    // silent.
    std::memset(request->pDecodeBuffer + static_cast<size_t>(delivered) * XARN_FRAME_CHANNELS, 0,
                sizeof(float) * XARN_FRAME_CHANNELS * static_cast<size_t>(need - delivered));
    return delivered;
}

// Copies in pieces, each ending at the nearest of the request's end, the playback end and the
// ring's end. Returns the frames delivered, and sets the flag only when the end is reached, so the
// caller's value otherwise stays.
template <bool BigEndian>
int32_t Fill(XARN_CODEC_PCM_STATE& s, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag) {
    int32_t const need = std::max(request->nNeedSamples, 0);
    uint32_t const b = FrameBytes(s);
    if (b == 0) {
        return 0;
    }
    int32_t delivered = 0;
    while (delivered < need) {
        // Loaded anew for each piece because the writer can lower the end during playback. Acquire
        // pairs with the release store in xarnCoreCodecPCMAddStreamData.
        uint32_t const end = s.nCurrentEnd.load(std::memory_order_acquire);
        uint32_t const endBytes = b * end;
        uint32_t const position = xarnCoreStreamRingReaderBytes(s.ring);
        // The comparison keeps the unsigned subtraction from wrapping when the position is at or
        // past the end. Decoding a finished sound again thus yields 0 frames and reports the
        // finish once more.
        uint32_t const left = position < endBytes ? (endBytes - position) / b : 0;
        uint32_t count = std::min<uint32_t>(left, static_cast<uint32_t>(need - delivered));
        uint8_t const* source = nullptr;
        if (!s.blStream) {
            source = s.ring.pBuffer + position;
        } else {
            // Asks for the whole piece before it is trimmed at the ring's end. If only part of it
            // has arrived, none of it is delivered in this call.
            if (!xarnCoreStreamRingHasData(s.ring, position, count * b)) {
                return delivered;  // underrun: the rest stays silent
            }
            uint32_t const offset = xarnCoreStreamRingOffset(s.ring, position);
            // Stops at the ring's end, and the next round goes on from its start. With a 4096-byte
            // ring, offset 4000 and 4-byte frames, 100 wanted frames split into 24 and 76.
            count = std::min(count, (s.ring.nBufferSize - offset) / b);
            source = s.ring.pBuffer + offset;
        }
        xarnCoreCodecConvert16(request->pDecodeBuffer + static_cast<size_t>(delivered) * XARN_FRAME_CHANNELS, source,
                               count, s.nNumChannels, BigEndian);
        delivered += static_cast<int32_t>(count);
        uint32_t const next = position + count * b;
        // With 4-byte frames and a loop from 100 to 500, reaching byte 2000 wraps the reader using
        // end 2000 and start 400. The same request then goes on filling from the loop start.
        if (next >= endBytes) {
            if (!s.ring.blLoop) {
                xarnCoreStreamRingSetReaderBytes(s.ring, next);
                *flag = XARN_DECODE_FINISHED;
                return delivered;
            }
            xarnCoreStreamRingReaderWrap(s.ring, s.blStream, endBytes, b * s.nLoopStart);
            *flag = XARN_DECODE_LOOPED;
            if (s.nLoopStart >= end) {
                return delivered;  // an empty loop would never deliver
            }
        } else {
            xarnCoreStreamRingSetReaderBytes(s.ring, next);
            // No whole frame fits in this piece although the end is not reached. The position
            // would not move, so another round would repeat forever.
            if (count == 0) {
                return delivered;
            }
        }
    }
    return delivered;
}

// Walks a header with the chunk parser and hands each chunk to take(id, chunk start, chunk size
// incl. padding, plain, complete): plain is false for a container, whose id is its form type;
// complete is false when the chunk claims more than the header holds.
template <typename Take>
void WalkChunks(uint8_t const* header, uint32_t headerSize, int32_t endian, Take take) {
    int64_t remaining = headerSize;
    uint8_t const* p = header;
    while (remaining > 0) {
        uint32_t id = 0;
        uint32_t chunkSize = 0;
        int32_t parsed = 0;
        // The parser takes a signed 32-bit size, so a larger remainder is clamped for the call
        // while the 64-bit count keeps the true value.
        int32_t const size = static_cast<int32_t>(std::min<int64_t>(remaining, INT32_MAX));
        int32_t const result = xarnCoreChunkParse(p, size, endian, &id, &chunkSize, &parsed);
        // A container yields its form type as the identifier; only a plain chunk has data of its own.
        bool const plain = size >= 4 && xarnCoreReadU32(p, true) == id;
        if (result == XARNC_CHUNK_OK || result == XARNC_CHUNK_ERROR_INCOMPLETE_CHUNK) {
            take(id, p, chunkSize, plain, result == XARNC_CHUNK_OK);
        }
        // Without progress the walk must stop, or it would parse the same bytes again and again.
        if (parsed <= 0) {
            break;
        }
        p += parsed;
        remaining -= parsed;
    }
}

// What a RIFF or FORM header walk found.
struct ParsedHeader {
    bool valid = false;
    // Once set it stays set: later chunks cannot make the header acceptable again.
    bool bad = false;
    bool haveFormat = false;
    XARNC_CODEC_PCM_HEADER pcm{};
    // Points into the header block until InitParsed replaces it with a separate body, if there is
    // one.
    uint8_t const* data = nullptr;
    uint32_t dataSize = 0;
    bool dataIncomplete = false;
};

int32_t InitParsed(void* state, ParsedHeader& h, void const* body, uint32_t bodySize, bool stream,
                   XARN_CODEC_INITIAL_ATTR* attr) {
    // Must come before the division below, since haveFormat guarantees a channel count that is not
    // zero.
    if (!h.valid || h.bad || !h.haveFormat) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    // A separate body wins over the data chunk, so a header block that holds only the beginning of
    // the data chunk is accepted with it.
    if (body) {
        h.data = static_cast<uint8_t const*>(body);
        h.dataSize = bodySize;
    } else if (h.dataIncomplete) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;  // the data chunk claims more than there is
    }
    if (!h.data || h.dataSize == 0) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    h.pcm.nNumSamples = h.dataSize / (h.pcm.nNumChannels * 2);
    return InitFromFields(state, h.pcm, h.data, h.dataSize, stream, attr);
}

// The integer part of an 80-bit IEEE extended value (sign, 15-bit exponent, 64-bit mantissa with
// explicit integer bit), or 0 when it is not a positive number below 2^32.
uint32_t ExtendedToU32(uint8_t const* p) {
    uint32_t const exponent = ((p[0] & 0x7Fu) << 8) | p[1];
    uint64_t mantissa = 0;
    for (int i = 0; i < 8; ++i) {
        mantissa = (mantissa << 8) | p[2 + i];
    }
    if ((p[0] & 0x80) != 0 || exponent < 16383 || exponent > 16383 + 31 || mantissa == 0) {
        return 0;
    }
    // For 44100 the exponent is 16398, 15 above the bias, and the top mantissa bits are 0xAC44.
    // The shift is 63 - 15 = 48, which leaves 0xAC44 = 44100. The range check above keeps the
    // shift between 32 and 63, so the result fits 32 bits.
    uint32_t const shift = 63 - (exponent - 16383);
    return static_cast<uint32_t>(mantissa >> shift);
}

}  // namespace

void xarnCoreCodecConvert16(float* out, uint8_t const* in, uint32_t count, uint32_t channels, bool bigEndian) {
    constexpr float SCALE = 1.0f / 32768.0f;
    // Samples are put together from single bytes, so the source needs no alignment and the host's
    // byte order does not matter. Big-endian 80 00 becomes -32768 and then -1.0, while 7F FF stays
    // just below 1.0.
    int const hi = bigEndian ? 0 : 1;
    int const lo = bigEndian ? 1 : 0;
    if (channels == 1) {
        for (uint32_t i = 0; i < count; ++i) {
            int16_t const value = static_cast<int16_t>((in[2 * i + hi] << 8) | in[2 * i + lo]);
            __m128 const sample = _mm_set1_ps(static_cast<float>(value) * SCALE);
            // Two unaligned stores of four floats fill the 8 channels of one frame.
            _mm_storeu_ps(out, sample);
            _mm_storeu_ps(out + 4, sample);
            out += XARN_FRAME_CHANNELS;
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        for (uint32_t c = 0; c < channels; ++c) {
            uint8_t const* const sample = in + 2 * (i * channels + c);
            out[c] = static_cast<float>(static_cast<int16_t>((sample[hi] << 8) | sample[lo])) * SCALE;
        }
        for (uint32_t c = channels; c < static_cast<uint32_t>(XARN_FRAME_CHANNELS); ++c) {
            out[c] = 0.0f;
        }
        out += XARN_FRAME_CHANNELS;
    }
}

int32_t xarnCoreCodecPCMInit(void* state, void const* header, uint32_t headerSize, void const* body,
                             uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr) {
    if (!header || headerSize < sizeof(XARNC_CODEC_PCM_HEADER)) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    XARNC_CODEC_PCM_HEADER fields;
    // Copied rather than cast, since the header pointer need not be aligned for 32-bit fields.
    std::memcpy(&fields, header, sizeof fields);
    uint8_t const* data = static_cast<uint8_t const*>(body);
    uint32_t size = bodySize;
    if (!data && stream) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;  // a stream needs a ring to write into
    }
    // Without a body the samples follow the 20-byte header in the same block: a headerSize of 1020
    // leaves 1000 bytes of sound.
    if (!data) {
        data = static_cast<uint8_t const*>(header) + sizeof fields;
        size = headerSize - static_cast<uint32_t>(sizeof fields);
    }
    return InitFromFields(state, fields, data, size, stream, attr);
}

int32_t xarnCoreCodecWAVInit(void* state, void const* header, uint32_t headerSize, void const* body,
                             uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr) {
    uint8_t const* const bytes = static_cast<uint8_t const*>(header);
    if (!bytes || headerSize < 4 || std::memcmp(bytes, "RIFF", 4) != 0) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    ParsedHeader h;
    uint32_t loopStart = 0;
    uint32_t loopLength = 0;
    // The chunks may come in any order, because they only fill h and the loop variables. What
    // depends on several of them is checked after the walk.
    WalkChunks(bytes, headerSize, 1, [&](uint32_t id, uint8_t const* chunk, uint32_t size, bool plain, bool complete) {
        if (!plain) {
            h.valid = h.valid || id == XarnFourCC('W', 'A', 'V', 'E');
        } else if (id == XarnFourCC('f', 'm', 't', ' ')) {
            if (!complete || size < 16) {
                h.bad = true;
                return;
            }
            uint16_t const tag = xarnCoreReadU16(chunk + 8, true);
            uint16_t const channels = xarnCoreReadU16(chunk + 10, true);
            uint32_t const rate = xarnCoreReadU32(chunk + 12, true);
            uint16_t const blockAlign = xarnCoreReadU16(chunk + 20, true);
            uint16_t const bits = xarnCoreReadU16(chunk + 22, true);
            // Only 16-bit PCM is decoded: other tags, sizes or a block align that is not one frame
            // would be played as noise or divide by zero.
            if (tag != 1 || bits != 16 || channels == 0 || channels > MAX_CHANNELS || blockAlign != channels * 2u) {
                h.bad = true;
                return;
            }
            h.pcm.nNumChannels = channels;
            h.pcm.nSamplesPerSec = rate;
            h.haveFormat = true;
        } else if (id == XarnFourCC('d', 'a', 't', 'a')) {
            h.data = complete ? chunk + 8 : nullptr;
            // The chunk size passed in includes padding, so the declared size is taken when
            // smaller: 5 declared bytes padded to 6 give 5.
            h.dataSize = complete ? std::min(xarnCoreReadU32(chunk + 4, true), size) : 0;
            h.dataIncomplete = !complete;
        } else if (id == XarnFourCC('s', 'm', 'p', 'l')) {
            // Offset 36 holds the number of loop records, and the first record's start and end lie
            // at 52 and 56. Reading them takes 52 bytes after the 8-byte chunk header. Further
            // records are ignored.
            if (!complete || size < 52 || xarnCoreReadU32(chunk + 36, true) == 0) {
                return;  // no loop record
            }
            uint32_t const start = xarnCoreReadU32(chunk + 52, true);
            uint32_t const end = xarnCoreReadU32(chunk + 56, true);
            // A loop that ends where it starts is a sound without a loop; one ending before is a lie.
            if (end < start) {
                h.bad = true;
                return;
            }
            loopStart = start;
            loopLength = end - start;
        }
    });
    h.pcm.nLoopStart = loopStart;
    h.pcm.nLoopLength = loopLength;
    return InitParsed(state, h, body, bodySize, stream, attr);
}

int32_t xarnCoreCodecAIFFInit(void* state, void const* header, uint32_t headerSize, void const* body,
                              uint32_t bodySize, bool stream, XARN_CODEC_INITIAL_ATTR* attr) {
    uint8_t const* const bytes = static_cast<uint8_t const*>(header);
    if (!bytes || headerSize < 4 || std::memcmp(bytes, "FORM", 4) != 0) {
        return XARNC_ERROR_CODEC_INVALID_HEADER;
    }
    ParsedHeader h;
    WalkChunks(bytes, headerSize, 0, [&](uint32_t id, uint8_t const* chunk, uint32_t size, bool plain, bool complete) {
        if (!plain) {
            h.valid = h.valid || id == XarnFourCC('A', 'I', 'F', 'F');
        } else if (id == XarnFourCC('C', 'O', 'M', 'M')) {
            if (!complete || size < 18) {
                h.bad = true;
                return;
            }
            uint16_t const channels = xarnCoreReadU16(chunk + 8, false);
            uint16_t const bits = xarnCoreReadU16(chunk + 14, false);
            uint32_t const rate = ExtendedToU32(chunk + 16);
            if (bits != 16 || channels == 0 || channels > MAX_CHANNELS || rate == 0) {
                h.bad = true;
                return;
            }
            h.pcm.nNumChannels = channels;
            h.pcm.nSamplesPerSec = rate;
            h.haveFormat = true;
        } else if (id == XarnFourCC('S', 'S', 'N', 'D')) {
            // Not marked bad, because a separate body can still supply the samples. InitParsed
            // rejects the header if none does.
            if (!complete) {
                h.data = nullptr;
                h.dataIncomplete = true;
                return;
            }
            uint32_t const declared = xarnCoreReadU32(chunk + 4, false);
            // The declared size counts the offset and block size words, 8 bytes in all. Checking
            // this first keeps declared - 8 from wrapping in the comparison below.
            if (declared < 8) {
                h.bad = true;
                return;
            }
            // The offset word says how many bytes to skip before the first sample frame.
            uint32_t const offset = xarnCoreReadU32(chunk + 8, false);
            if (offset > declared - 8) {
                h.bad = true;
                return;
            }
            // 16 skips the chunk header and the two words. A declared size of 1008 with offset 0
            // leaves 1000 bytes of samples.
            h.data = chunk + 16 + offset;
            h.dataSize = declared - 8 - offset;
            h.dataIncomplete = false;
        }
    });
    return InitParsed(state, h, body, bodySize, stream, attr);
}

// Nothing to release: the state lies in the caller's area and the sound data or ring belongs to
// the caller.
void xarnCoreCodecPCMQuit(void*) {}

int32_t xarnCoreCodecPCMDecodeBE(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag) {
    return Decode<true>(state, request, flag);
}

int32_t xarnCoreCodecPCMDecodeLE(void* state, XARN_CODEC_RUNTIME_ATTR* request, uint32_t* flag) {
    return Decode<false>(state, request, flag);
}

uint32_t xarnCoreCodecPCMGetWritableStreamDataSize(void* state) {
    XARN_CODEC_PCM_STATE& s = State(state);
    if (!s.blStream) {
        return 0;
    }
    // Relaxed is enough here because, after init, nCurrentEnd is changed only on the writer's
    // side, in xarnCoreCodecPCMAddStreamData.
    return xarnCoreStreamRingWritable(s.ring, FrameBytes(s) * s.nCurrentEnd.load(std::memory_order_relaxed));
}

// Takes the data whole or not at all: returns size on success, and 0 for resident sound or when
// the ring refuses the data.
uint32_t xarnCoreCodecPCMAddStreamData(void* state, void const* data, uint32_t size, uint32_t flag) {
    XARN_CODEC_PCM_STATE& s = State(state);
    uint32_t const b = FrameBytes(s);
    uint32_t position = 0;
    if (!s.blStream || !xarnCoreStreamRingAdd(s.ring, data, size, b * s.nCurrentEnd.load(std::memory_order_relaxed),
                                              b * s.nLoopStart, &position)) {
        return 0;
    }
    if (flag == XARN_STREAM_DATA_LAST) {
        if (!s.ring.blLoop) {
            // Turns the byte position from the ring into the final end, dropping a partial frame:
            // 4002 bytes of stereo give 1000 frames. A looped stream keeps its loop end, since the
            // loop goes on after the last data.
            s.nCurrentEnd.store(position / b, std::memory_order_release);
        }
        // Stored after the end, so a thread that sees the flag with an acquire load also sees the
        // lowered end.
        s.ring.blFinished.store(true, std::memory_order_release);
    }
    return size;
}

XARN_CODEC_INFO const g_xarnCoreCodecInfoPCM = {
    XARN_CODEC_PCM, 60, 16, xarnCoreCodecPCMInit, xarnCoreCodecPCMQuit, xarnCoreCodecPCMDecodeBE,
    xarnCoreCodecPCMGetWritableStreamDataSize, xarnCoreCodecPCMAddStreamData, nullptr, nullptr};
// Shares the init of the big-endian codec because the header fields are in host byte order in
// both; only the decode function differs.
XARN_CODEC_INFO const g_xarnCoreCodecInfoPCML = {
    XARN_CODEC_PCML, 60, 16, xarnCoreCodecPCMInit, xarnCoreCodecPCMQuit, xarnCoreCodecPCMDecodeLE,
    xarnCoreCodecPCMGetWritableStreamDataSize, xarnCoreCodecPCMAddStreamData, nullptr, nullptr};
XARN_CODEC_INFO const g_xarnCoreCodecInfoWAV = {
    XARN_CODEC_WAV, 60, 16, xarnCoreCodecWAVInit, xarnCoreCodecPCMQuit, xarnCoreCodecPCMDecodeLE,
    xarnCoreCodecPCMGetWritableStreamDataSize, xarnCoreCodecPCMAddStreamData, nullptr, nullptr};
XARN_CODEC_INFO const g_xarnCoreCodecInfoAIFF = {
    XARN_CODEC_AIFF, 60, 16, xarnCoreCodecAIFFInit, xarnCoreCodecPCMQuit, xarnCoreCodecPCMDecodeBE,
    xarnCoreCodecPCMGetWritableStreamDataSize, xarnCoreCodecPCMAddStreamData, nullptr, nullptr};
